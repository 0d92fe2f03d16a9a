// Ctrl+C, Ctrl+Break and a closing console end the console the way q does:
// as a Quit event, with the process left alive until the console has shut
// the game down.

#include "process/termination_requests.hpp"
#include "process/termination_requests_windows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tallix {
namespace {

using namespace std::chrono_literals;

bool quit_arrives(Receiver<AppEvent>& receiver) {
    Received<AppEvent> received = receiver.recv_timeout(5s);
    return received.value && is_quit(*received.value);
}

// One walk through the process's life: the handler is process-wide.
TEST(ConsoleControl, EveryRequestBecomesQuitAndAClosingConsoleWaitsForTheEnd) {
    hold_termination_requests();
    // Still starting up: Ctrl+C is held back for the console; a closing
    // console cannot wait and is left to the system.
    EXPECT_TRUE(on_console_control(CTRL_C_EVENT));
    EXPECT_FALSE(on_console_control(CTRL_CLOSE_EVENT));

    auto [sender, receiver] = make_channel<AppEvent>();
    watch_termination_requests(sender);
    EXPECT_TRUE(quit_arrives(receiver)) << "the Ctrl+C held at start-up";

    EXPECT_TRUE(on_console_control(CTRL_BREAK_EVENT));
    EXPECT_TRUE(quit_arrives(receiver)) << "Ctrl+Break";

    // The process ends as soon as the handler returns from a close, so it
    // does not return: the console thread ends the process after shutdown.
    static std::atomic<bool> close_returned{false};
    std::thread([] {
        on_console_control(CTRL_CLOSE_EVENT);
        close_returned = true;
    }).detach();
    EXPECT_TRUE(quit_arrives(receiver)) << "closing the console";
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(close_returned);

    // Nobody receives any more: the system's default ends the process.
    { [[maybe_unused]] auto gone = std::move(receiver); }
    EXPECT_FALSE(on_console_control(CTRL_C_EVENT));
}

}  // namespace
}  // namespace tallix
