#include "startup.hpp"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "build_info.hpp"
#include "command_line.hpp"
#include "console/terminal/stdout_status.hpp"
#include "console/terminal/terminal_console.hpp"
#include "console/window/window_console.hpp"
#include "controllers/io/hid_context.hpp"
#include "controllers/io/unit_reader.hpp"
#include "controllers/io/unit_scanner.hpp"
#include "game/steady_clock.hpp"
#include "platform_help_texts.hpp"
#include "process/standard_streams.hpp"
#include "process/termination_requests.hpp"
#include "self_test.hpp"
#include "matches/io/match_files.hpp"
#include "phones/io/phone_page.hpp"
#include "phones/io/phone_server.hpp"
#include "settings/io/judging_log_file.hpp"
#include "settings/io/settings_location.hpp"
#include "settings/io/settings_store.hpp"
#include "sound/io/audio_output.hpp"
#include "sound/io/speech.hpp"

namespace tallix {

namespace {

std::unique_ptr<ChimePlayer> open_audio_or_report() {
    AudioOpenResult audio = open_audio_output();
    if (!audio.output) write_standard_error(fmt::format("Audio unavailable ({}); continuing silently.\n", audio.error));
    return std::move(audio.output);
}

// The moderator's settings and where they are kept; the self-test neither
// reads nor writes them.
struct SettingsAtStart {
    LoadedSettings loaded;
    std::shared_ptr<SettingsWriter> writer;
    std::shared_ptr<JudgingLogFile> judging_log;
    std::shared_ptr<MatchFiles> matches;
    std::optional<SavedMatch> unfinished;  // the last run's match, offered with `o`
};

SettingsAtStart open_settings(bool self_test, const Sender<AppEvent>& failures) {
    SettingsAtStart start;
    if (self_test) return start;
    const auto path = settings_file_path();
    if (!path) return start;
    start.loaded = load_settings(*path);
    for (const std::string& problem : start.loaded.problems) write_standard_error(problem + "\n");
    start.writer = std::make_shared<SettingsWriter>(*path, start.loaded, failures);
    start.judging_log = std::make_shared<JudgingLogFile>(judging_log_path(*path));
    if (const auto folder = matches_folder_path()) {
        start.matches = std::make_shared<MatchFiles>(*folder, failures);
        start.unfinished = find_unfinished_match(*folder);
    }
    return start;
}

}  // namespace

int run_tallix(std::span<const char* const> args) {
    const CommandLine flags = parse_command_line(args);
    // Before anything starts: no device, audio or window is touched.
    if (flags.help || flags.version) {
        const std::string text =
            flags.help ? usage_text(platform_help_texts()) : fmt::format("Tallix {}\n", APP_VERSION);
        write_standard_output(text);
        return 0;
    }

    // Before the first line: a window program run as the terminal console
    // opens its console now, so that no line goes where nobody sees it.
    if (flags.terminal && !flags.self_test) open_console_for_terminal();

    HidDeviceList devices;
    if (const auto failure = init_hid(devices)) {
        report_fatal(fmt::format("Failed to initialize HID: {}\n", *failure));
        return 1;
    }

    // Before the first thread, so every thread inherits how they are held.
    hold_termination_requests();

    auto [sender, receiver] = make_channel<AppEvent>();
    auto open_paths = std::make_shared<OpenPaths>();
    start_unit_scanner(ScannerArgs{sender, std::move(devices), open_paths});

    SettingsAtStart settings = open_settings(flags.self_test, sender);
    auto status = std::make_shared<StdoutStatusSink>();
    GameServices services{status,
                          open_audio_or_report(),
                          std::make_shared<SystemSpeech>(sender),
                          std::make_shared<SteadyClock>(),
                          std::make_shared<ThreadReaderStarter>(),
                          platform_help_texts(),
                          settings.writer,
                          flags.self_test ? nullptr
                                          : std::make_shared<PhoneServer>(sender, settings.loaded.settings.phones,
                                                                          std::string(phone_page())),
                          settings.judging_log,
                          settings.matches};
    Game game(sender, open_paths, std::move(services), flags.queue_start ? Mode::Queue : Mode::Lockout,
              settings.loaded.settings);
    game.set_settings_notices(std::move(settings.loaded.problems));
    game.set_unfinished_match(std::move(settings.unfinished));

    if (flags.self_test) {
        release_termination_requests();
        return run_self_test(game, receiver);
    }
    watch_termination_requests(sender);
    if (flags.terminal) {
        run_cli(std::move(game), std::move(sender), std::move(receiver), *status);
        return 0;
    }
    // The sending end kept here keeps the queue connected while the window is open.
    if (const auto error = run_window(std::move(game), std::move(receiver))) {
        report_fatal(fmt::format("Error: {}\n", *error));
        return 1;
    }
    return 0;
}

}  // namespace tallix
