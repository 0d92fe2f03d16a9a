// The program's text in a Windows console: it gets characters, not bytes,
// so the em dash shows whatever the console's code page. Run in a console
// (Wine makes one from the pseudo-terminal the test is started in).

#include "process/standard_streams.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "console/terminal/stdout_status.hpp"

namespace tallix {
namespace {

// A console gets the text as characters, the em dash included, whatever its
// code page, and each line ends at the start of the next row.
TEST(StandardStreams, AConsoleShowsTheTextWhateverItsCodePage) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    SetConsoleOutputCP(437);  // a code page without the em dash
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    StdoutStatusSink status;
    status.line("READY \xE2\x80\x94 waiting for a buzz...");
    SetStdHandle(STD_OUTPUT_HANDLE, saved);

    CONSOLE_SCREEN_BUFFER_INFO screen{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &screen));
    EXPECT_EQ(screen.dwCursorPosition.X, 0);
    const std::wstring expected = L"READY \u2014 waiting for a buzz...";
    std::wstring row(expected.size(), L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()),
                                            COORD{0, static_cast<SHORT>(screen.dwCursorPosition.Y - 1)}, &read));
    EXPECT_EQ(row, expected);
    CloseHandle(console);
}

}  // namespace
}  // namespace tallix
