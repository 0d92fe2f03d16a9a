// The program's layers, read from its own source files:
//  - The pure layer (plumbing, the game, the controllers' formats, chime
//    synthesis, how consoles feed the game, the window's view model) includes
//    nothing of the IO layer and no header of an IO library, directly or,
//    since every pure header is checked too, through other headers. IO code
//    may include pure code, never the other way round.
//  - Operating-system code lives only in platform files, named for what
//    they need (..._linux.cpp, ..._posix.cpp, ..._windows.cpp): every other
//    file includes only the standard library, fmt, SDL, Dear ImGui, HIDAPI,
//    GL and the project's own headers, never a platform file's header, and
//    never asks which system it is built for. A ..._posix file uses nothing
//    that only Linux has.
// A wrong include fails here with the file and line that made it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/build_paths.hpp"

namespace tallix {
namespace {

namespace fs = std::filesystem;

enum class Layer { Plumbing, Pure, Io };

// Named for what they need: foo_linux.cpp, foo_posix.cpp, foo_windows.hpp.
bool is_platform_file(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    return stem.ends_with("_linux") || stem.ends_with("_posix") || stem.ends_with("_windows");
}

bool is_posix_file(const std::string& path) {
    return fs::path(path).stem().string().ends_with("_posix");
}

// What only Linux has: its own headers, ALSA, udev, raw system calls and
// the idle scheduling class. A file that uses them is a ..._linux file.
const std::regex LINUX_ONLY(
    R"(^\s*#\s*include\s*<(linux/|alsa/|libudev\.h|sys/syscall\.h)|\b(SCHED_IDLE|syscall\s*\(|SYS_\w+))");

// By path below src/. Plumbing is general (queues, threads) and stands below
// everything; the pure layer may use it.
Layer layer_of(const std::string& path) {
    if (path.starts_with("plumbing/")) return Layer::Plumbing;
    const bool pure_folder = path.starts_with("game/") ||
                             (path.starts_with("settings/") && !path.starts_with("settings/io/")) ||
                             (path.starts_with("phones/") && !path.starts_with("phones/io/")) ||
                             (path.starts_with("matches/") && !path.starts_with("matches/io/")) ||
                             (path.starts_with("controllers/") && !path.starts_with("controllers/io/")) ||
                             (path.starts_with("sound/") && !path.starts_with("sound/io/")) ||
                             path.starts_with("console/window/view/");
    const bool console_top = path.starts_with("console/") && path.find('/', 8) == std::string::npos;
    return pure_folder || console_top ? Layer::Pure : Layer::Io;
}

// The C++ standard library, fmt and toml++ (a file format, header-only): all
// the pure layer may include.
const std::set<std::string> STANDARD_HEADERS{
    "algorithm", "any", "array", "atomic", "bit", "bitset", "cassert", "cctype", "cerrno", "cfloat",
    "charconv", "chrono", "climits", "cmath", "compare", "concepts", "condition_variable", "cstddef",
    "cstdint", "cstdio", "cstdlib", "cstring", "deque", "exception", "filesystem", "fstream", "functional", "future",
    "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "iterator", "latch", "limits", "list", "map", "memory",
    "mutex", "new", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "set",
    "shared_mutex", "span", "sstream", "stdexcept", "stop_token", "string", "string_view",
    "system_error", "thread", "tuple", "type_traits", "typeinfo", "unordered_map", "unordered_set",
    "utility", "variant", "vector"};

// What IO code may include outside the platform files, beside the above:
// the libraries that are the same on every platform.
bool is_portable_library_header(const std::string& header) {
    static const std::set<std::string> headers{"hidapi/hidapi.h", "imgui.h", "SDL_opengl.h", "qrencode.h"};
    // SDL_syswm.h hands out each platform's own window types.
    return headers.contains(header) || header.starts_with("backends/imgui_impl_") || header.starts_with("boost/") ||
           (header.starts_with("SDL") && header.ends_with(".h") && header != "SDL_syswm.h");
}

// Macros that tell one operating system or compiler from another.
const std::regex PLATFORM_CONDITIONAL(
    R"(^\s*#\s*(if|ifdef|ifndef|elif)\b.*(\b(WIN32|_WIN32|_WIN64|__linux|__linux__|__unix|__unix__|__APPLE__|__CYGWIN__|__MINGW32__|__MINGW64__|_MSC_VER)\b|__has_include))");

struct Include {
    int line;
    std::string target;
    bool angled;
};

std::vector<Include> includes_in(std::istream& text) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, include)) found.push_back({number, match[2], match[1] == "<"});
    }
    return found;
}

// What is wrong with one include of the file at `path`; nothing when it is fine.
std::optional<std::string> wrong_way(const std::string& path, const Include& include) {
    if (is_platform_file(path)) return std::nullopt;
    if (!include.angled && is_platform_file(include.target)) {
        return "\"" + include.target + "\", a header of one platform";
    }
    const Layer layer = layer_of(path);
    if (layer == Layer::Io) {
        if (!include.angled || STANDARD_HEADERS.contains(include.target) || include.target.starts_with("fmt/") ||
            is_portable_library_header(include.target)) {
            return std::nullopt;
        }
        return "<" + include.target + ">, a header of one platform (only ..._linux, ..._posix and ..._windows files may)";
    }
    if (include.angled) {
        if (STANDARD_HEADERS.contains(include.target) || include.target.starts_with("fmt/") ||
            include.target.starts_with("toml++/")) {
            return std::nullopt;
        }
        return "<" + include.target + ">, a system or IO library header";
    }
    const Layer target = layer_of(include.target);
    if (target == Layer::Io) return "\"" + include.target + "\", a file of the IO layer";
    if (layer == Layer::Plumbing && target != Layer::Plumbing) {
        return "\"" + include.target + "\": plumbing stands below the game";
    }
    return std::nullopt;
}

std::vector<std::string> violations_in(const std::string& path, std::istream& text) {
    std::stringstream copy;
    copy << text.rdbuf();
    std::vector<std::string> found;
    for (const Include& include : includes_in(copy)) {
        if (auto reason = wrong_way(path, include)) {
            found.push_back("src/" + path + ":" + std::to_string(include.line) + " includes " + *reason);
        }
    }
    if (is_platform_file(path) && !is_posix_file(path)) return found;
    copy.clear();
    copy.seekg(0);
    std::string line;
    for (int number = 1; std::getline(copy, line); ++number) {
        const std::string at = "src/" + path + ":" + std::to_string(number);
        if (is_posix_file(path)) {
            if (std::regex_search(line, LINUX_ONLY)) found.push_back(at + " uses what only Linux has (a ..._linux file)");
        } else if (std::regex_search(line, PLATFORM_CONDITIONAL)) {
            found.push_back(at + " asks which platform it is on");
        }
    }
    return found;
}

// The checker itself, on files made up for it.
TEST(Layering, TheCheckFindsWrongWayIncludes) {
    struct Case {
        const char* path;
        const char* text;
        std::size_t violations;
    };
    const Case cases[] = {
        {"game/game.cpp", "#include \"controllers/io/unit_reader.hpp\"\n", 1},
        {"game/game.hpp", "#include <hidapi/hidapi.h>\n#include <vector>\n", 1},
        {"controllers/reports.hpp", "#include <SDL.h>\n#include <termios.h>\n", 2},
        {"console/window/view/view_model.cpp", "#include \"console/window/gui_app.hpp\"\n", 1},
        {"console/event_loops.cpp", "#include \"console/terminal/moderator_terminal.hpp\"\n", 1},
        {"plumbing/channel.hpp", "#include \"game/app_event.hpp\"\n", 1},
        {"sound/chime.cpp", "  #  include <fmt/format.h>\n#include \"plumbing/channel.hpp\"\n", 0},
        {"controllers/io/unit_reader.cpp", "#include <hidapi/hidapi.h>\n#include \"game/game.hpp\"\n", 0},
        {"console/window/panels/banner.cpp", "#include <imgui.h>\n", 0},
        {"console/terminal/moderator_terminal_posix.cpp", "#include <termios.h>\n#include <poll.h>\n", 0},
        {"process/crash_guard_windows.cpp", "#include <windows.h>\n", 0},
        {"console/terminal/key_reader.cpp", "#include <unistd.h>\n#include <SDL.h>\n", 1},
        {"startup.cpp", "#include <csignal>\n#include <windows.h>\n#include <fontconfig/fontconfig.h>\n", 3},
        {"console/terminal/moderator_terminal.hpp",
         "#include \"console/terminal/console_key_records_windows.hpp\"\n", 1},
        {"console/terminal/stdout_status.hpp", "#ifdef _WIN32\n#endif\n#if defined(__linux__)\n#endif\n", 2},
        {"sound/io/audio_output.cpp", "#if __has_include(<windows.h>)\n#endif\n#include <SDL_syswm.h>\n", 2},
        {"console/terminal/stdout_status_windows.cpp", "#ifdef _WIN32\n#endif\n", 0},
        {"sound/io/speech.hpp", "#ifdef SPEECH_WINDOWS_ONLY\n#endif\n", 0},
        {"launcher/program_launcher_posix.cpp",
         "#include <sys/syscall.h>\n#include <sched.h>\nsched_setscheduler(0, SCHED_IDLE, &none);\n", 2},
        {"sound/io/quiet_audio_libraries_posix.cpp", "#include <alsa/asoundlib.h>\n", 1},
        {"launcher/program_launcher_linux.cpp", "#include <sys/syscall.h>\nsyscall(SYS_rt_sigaction, 1);\n", 0},
    };
    for (const Case& c : cases) {
        std::istringstream text(c.text);
        EXPECT_EQ(violations_in(c.path, text).size(), c.violations) << c.path;
    }
}

TEST(Layering, EveryIncludeGoesTheRightWay) {
    const fs::path root = fs::path(testing::source_root()) / "src";
    std::vector<std::string> violations;
    std::size_t pure_files = 0;
    std::size_t platform_files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".hpp" && extension != ".cpp")) continue;
        const std::string path = fs::relative(entry.path(), root).generic_string();
        if (layer_of(path) != Layer::Io) ++pure_files;
        if (is_platform_file(path)) ++platform_files;
        std::ifstream text(entry.path());
        for (std::string& violation : violations_in(path, text)) violations.push_back(std::move(violation));
    }
    EXPECT_GT(pure_files, 20u) << "the source tree was not found at " << root;
    EXPECT_GT(platform_files, 10u) << "the platform files are no longer named for their platform";
    EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

}  // namespace
}  // namespace tallix
