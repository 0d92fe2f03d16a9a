// `tallix --selftest` with no, one and two simulated units.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/program_env.hpp"
#include "support/pty_program.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using simhid::Bytes;
using testing::PtyProgram;

// Runs the built program with --selftest against simulated units and checks its lines, exit
// status, lamp reports and duration. run_self_test starts the program, connects to the simulated
// layer over the control socket, plugs further units if asked, and gathers the results in a
// SelfTestRun for the tests to compare. expect_sweep checks the order and pace of the lamp
// reports. The two-unit test also sends the audio to a file and finds the chimes in its samples.
constexpr auto WAIT = 30s;

// Results of one finished run. An empty status equals no number, so comparing it with an expected
// exit code fails when there is none.
struct SelfTestRun {
    std::vector<std::string> lines;
    std::optional<int> status;
    std::chrono::steady_clock::duration took;
    std::vector<std::vector<simhid::TimedReport>> lamp_writes;  // per pre-plugged unit
};

// `plug_later` plugs units once the program runs, for the scanner's next pass.
SelfTestRun run_self_test(const std::string& units, std::size_t unit_count, std::vector<std::string> extra = {},
                          const std::function<void(simhid::Client&)>& plug_later = {}) {
    const std::string socket = testing::control_socket_path();
    // Taken before the program starts, so the duration includes start-up and connecting; the tests
    // therefore set only lower bounds on it.
    const auto started = std::chrono::steady_clock::now();
    PtyProgram program({testing::tallix_binary(), "--selftest", "--cli"}, testing::program_env(socket, units, extra));
    auto hid = simhid::Client::connect(socket);
    if (plug_later) plug_later(hid);
    // Any of the three closing messages will do. The last two are tried only after the first wait
    // has failed, so they need just a moment to look at what is already printed.
    EXPECT_TRUE(program.wait_for("Self-test complete", WAIT) || program.wait_for("No Buzz!", 1ms) ||
                program.wait_for("cannot be opened", 1ms));
    SelfTestRun run;
    // Units are numbered from 1, so unit 1 lands in lamp_writes[0]. This must come before
    // wait_exit, because the simulated layer is preloaded into the program and ends with it.
    for (std::size_t unit = 1; unit <= unit_count; ++unit) run.lamp_writes.push_back(hid.lamp_writes(unit));
    run.status = program.wait_exit(WAIT);
    run.took = std::chrono::steady_clock::now() - started;
    run.lines = program.lines();
    std::filesystem::remove(socket);
    return run;
}

// The first lamp's byte is at index 2 for a Buzz unit and at index 1 otherwise, so lamp 4 is byte
// 5 or byte 4. Lamp 0 leaves all eight bytes zero, the dark report.
Bytes lamp_report(bool buzz, int lit_lamp) {
    Bytes bytes(8, 0);
    if (lit_lamp > 0) bytes[static_cast<std::size_t>((buzz ? 1 : 0) + lit_lamp)] = 0xFF;
    return bytes;
}

// After the greeting (all lit, all dark): one lamp at a time, 120 ms each, then dark.
void expect_sweep(const std::vector<simhid::TimedReport>& writes, bool buzz) {
    // Two greeting reports, four lamps and the final dark one. Lamp 1 is thus writes[2], lamp 4 is
    // writes[5] and the dark report is writes[6]. A failed ASSERT leaves only this helper, not the
    // calling test.
    ASSERT_EQ(writes.size(), 7u);
    for (int lamp = 1; lamp <= 4; ++lamp) {
        EXPECT_EQ(writes[static_cast<std::size_t>(1 + lamp)].bytes, lamp_report(buzz, lamp)) << "lamp " << lamp;
    }
    EXPECT_EQ(writes[6].bytes, lamp_report(buzz, 0));
    // Step 3 measures how long lamp 1 stayed lit and step 6 how long lamp 4 did; 110 ms leaves 10
    // ms of slack below the nominal 120.
    for (std::size_t step = 3; step <= 6; ++step) {
        EXPECT_GE(writes[step].time - writes[step - 1].time, 110ms) << "step " << step;
    }
}

TEST(SelfTestEndToEnd, WithoutUnitsFailsAfterTheScan) {
    const SelfTestRun run = run_self_test("", 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Self-test: scanning for Buzz units (3s)...",
                             "No Buzz! controllers found. Plug in the USB receiver and try again.",
                         }));
    EXPECT_GE(run.took, 3s);
}

TEST(SelfTestEndToEnd, NeitherReadsNorWritesTheSettings) {
    testing::TempDir config;
    const auto settings = config.path() / "tallix" / "settings.toml";
    std::filesystem::create_directories(settings.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts. The console reports "pairs" as an unknown layout, so reading these
    // settings could show up as an extra line.
    std::ofstream(settings) << "[teams]\nlayout = \"pairs\"\n";
    const SelfTestRun run = run_self_test("", 0, {"XDG_CONFIG_HOME=" + config.path().string()});
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Self-test: scanning for Buzz units (3s)...",
                             "No Buzz! controllers found. Plug in the USB receiver and try again.",
                         }));
    // A default-constructed directory_iterator is the end, so this counts the entries:
    // settings.toml alone gives 1.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing was written beside the settings";
}

// A receiver plugged in but refused (no udev rule) is no "not found".
void plug_refused_receiver(simhid::Client& hid) {
    // Hidden from the scanner until it refuses, so no pass can open it first.
    hid.set_enumerate_fails(true);
    hid.set_refuse_open(hid.plug(simhid::buzz_unit("/dev/hidraw5")), true);
    // From here a scan can list the unit, and its attempt to open it is refused.
    hid.set_enumerate_fails(false);
}

// The trailing CR is the program's own, as in the connection line; REFUSED_REPORT ends in a plain
// LF and so has none.
const std::string REFUSED_LINE =
    "[!] Buzz unit found but not accessible (permission denied). Install the udev rule: see man tallix, HARDWARE "
    "SETUP.\r";
const std::string REFUSED_REPORT =
    "Found 1 Buzz! unit(s) that cannot be opened (permission denied). Install the udev rule: see man tallix, "
    "HARDWARE SETUP.";

// The unit count is 0 because the refused unit is plugged in later and its lamp writes are not
// collected.
TEST(SelfTestEndToEnd, OnlyARefusedUnitSaysWhyAndFails) {
    const SelfTestRun run = run_self_test("", 0, {}, plug_refused_receiver);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Self-test: scanning for Buzz units (3s)...",
                             REFUSED_LINE,
                             REFUSED_REPORT,
                         }));
}

TEST(SelfTestEndToEnd, RefusedUnitIsReportedBeforeTheUnitsThatOpened) {
    const SelfTestRun run = run_self_test("buzz:/dev/hidraw0", 1, {}, plug_refused_receiver);
    // One unit that opened is enough for status 0, even with another refused. Each "Found 1" line
    // counts its own kind.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Self-test: scanning for Buzz units (3s)...",
                             "[+] Buzz unit connected — players 1-4 ready.\r",
                             REFUSED_LINE,
                             REFUSED_REPORT,
                             "Found 1 Buzz! unit(s) — players 1..4.",
                             "Self-test complete: LEDs swept, chime(s) played.",
                         }));
}

TEST(SelfTestEndToEnd, OneReceiverIsSweptAndChimed) {
    const SelfTestRun run = run_self_test("buzz:/dev/hidraw0", 1);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Self-test: scanning for Buzz units (3s)...",
                             // The connection line keeps the game's CR LF; the
                             // terminal adds its own CR to the self-test's LF.
                             "[+] Buzz unit connected — players 1-4 ready.\r",
                             "Found 1 Buzz! unit(s) — players 1..4.",
                             "Self-test complete: LEDs swept, chime(s) played.",
                         }));
    expect_sweep(run.lamp_writes[0], true);
    // Scan, sweep, one chime and the closing pause.
    EXPECT_GE(run.took, 3s + 480ms + 900ms + 400ms);
}

// Reads headerless samples in the machine's own float format. A partial sample at the end fails
// the read and is dropped, and a missing file gives an empty vector, which the test reports as no
// chime.
std::vector<float> read_floats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

TEST(SelfTestEndToEnd, TwoUnitsReportTheirRealPlayerRangeAndChimeInTurn) {
    // Borrows the socket helper only for a path not yet used in this process.
    const std::string audio = testing::control_socket_path() + ".raw";
    // program_env appends these after its own dummy driver entry, so the test relies on the later
    // SDL_AUDIODRIVER taking effect.
    const SelfTestRun run = run_self_test("buzz:/dev/hidraw0,arcade:/dev/hidraw1", 2,
                                          {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
    EXPECT_EQ(run.status, 0);
    // An arcade encoder serves twelve players: the range is the real one.
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "Found 2 Buzz! unit(s) — players 1..16."),
              run.lines.end());
    expect_sweep(run.lamp_writes[0], true);
    expect_sweep(run.lamp_writes[1], false);

    // Two chimes in the audio output, the second about 900 ms after the first.
    const std::vector<float> samples = read_floats(audio);
    std::filesystem::remove(audio);
    // The wave swings both ways around zero, so its size is compared, not its sign.
    const auto loud = [](float s) { return std::fabs(s) > 0.3f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    ASSERT_NE(first, samples.end()) << "no chime in the output";
    // The first chime has decayed well below the threshold 0.5 s after its onset.
    const auto after = first + std::min<std::ptrdiff_t>(samples.end() - first, 22050);
    // The search resumes 22050 samples, half a second at 44100 Hz, after the first onset. If fewer
    // remain it starts at the end and finds nothing, which the next check reports.
    const auto second = std::find_if(after, samples.end(), loud);
    ASSERT_NE(second, samples.end()) << "no second chime";
    const double gap_s = static_cast<double>(second - first) / 44100.0;
    // Counted in samples, not wall-clock time: 0.85 s is 37485 samples, 50 ms less than the
    // nominal 900 ms.
    EXPECT_GE(gap_s, 0.85);
}

}  // namespace
}  // namespace tallix
