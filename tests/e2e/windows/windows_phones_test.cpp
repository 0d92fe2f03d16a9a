// Phones with the Windows program under Wine: tallix.exe serves the same
// page and speaks the same protocol to the same WebSocket client as on
// Linux (tests/support/browser/phone_client.py), and tells it "closed" when
// the moderator quits.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/build_paths.hpp"
#include "support/detached_program.hpp"
#include "support/temp_dir.hpp"
#include "support/wine_program.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::WineProgram;

constexpr auto WAIT = 30s;

// Wine sets %APPDATA% from its own profile, whatever the environment says:
// the settings are the prefix's, which the tests of this label share. Hence
// one test at a time, and the file removed again.
class PrefixSettings {
public:
    explicit PrefixSettings(const std::string& text) {
        const passwd* user = getpwuid(getuid());
        path_ = testing::windows_build().wine_prefix / "drive_c" / "users" / (user ? user->pw_name : "root") /
                "AppData" / "Roaming" / "Tallix" / "settings.toml";
        std::filesystem::create_directories(path_.parent_path());
        std::ofstream(path_) << text;
    }
    ~PrefixSettings() {
        std::error_code ignored;
        std::filesystem::remove_all(path_.parent_path(), ignored);
    }

private:
    std::filesystem::path path_;
};

int free_port() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// The client's side, in Python (Debian's own, which has websockets): the
// page, then a phone that joins, buzzes and is told "closed".
constexpr const char* PHONE = R"(
import asyncio, sys, urllib.request
sys.path.insert(0, sys.argv[1])
from phone_client import Phone
url = sys.argv[2]
page = urllib.request.urlopen(url, timeout=20).read()
assert page.startswith(b"<!doctype html>"), page[:40]
host, rest = url[len("http://"):].split(":")
port, code = rest.split("/?k=")
async def main():
    phone = await Phone.connect(host, int(port), code)
    welcome = await phone.join(name="Wine")
    print("player", welcome["player"], flush=True)
    await phone.wait_state("ready")
    await phone.tap()
    await phone.wait_state("turn")
    print("turn", flush=True)
    await phone.next("closed", timeout=60)
    print("closed", flush=True)
asyncio.run(main())
)";

TEST(WindowsPhones, TheProgramServesThePageAndAPhoneBuzzes) {
    const int port = free_port();
    PrefixSettings settings("[phones]\naddress = \"127.0.0.1\"\nport = " + std::to_string(port) + "\n");
    WineProgram console("tallix.exe", {"--cli"}, "buzz:\\\\?\\HID#VID_054C&PID_1000#1");
    ASSERT_TRUE(console.wait_for("players 1-4 ready.\r\n", WAIT)) << console.terminal_output();
    console.type("p");
    ASSERT_TRUE(console.wait_for("Phones on \xE2\x80\x94 players join at http://127.0.0.1:", WAIT))
        << console.output() << console.terminal_output();
    std::smatch found;
    const std::string output = console.output();
    ASSERT_TRUE(std::regex_search(output, found, std::regex(R"(http://127\.0\.0\.1:\d+/\?k=[0-9a-f]{32})")));

    testing::TempDir scratch;
    testing::DetachedProgram phone({"/usr/bin/python3", "-c", PHONE, testing::source_root() + "/tests/support/browser", found.str()}, {}, {},
                                   scratch.path());
    ASSERT_TRUE(phone.wait_for_output("turn\n", WAIT)) << phone.output() << phone.errors();
    EXPECT_TRUE(console.wait_for("[+] Phone connected \xE2\x80\x94 player 5 (Wine) ready.\r\n", WAIT));
    EXPECT_TRUE(console.wait_for(
        ">>> PLAYER 5 buzzed in! <<<   (others locked out \xE2\x80\x94 SPACE to reset)\r\n", WAIT));
    console.type("q");
    EXPECT_TRUE(phone.wait_for_output("closed\n", WAIT)) << phone.output() << phone.errors();
    EXPECT_EQ(console.wait_exit(WAIT), 0);
    EXPECT_EQ(phone.wait_exit(WAIT), 0) << phone.errors();
}

}  // namespace
}  // namespace tallix
