// A crash never looks like success: under Wine a crashed program otherwise
// does not reliably exit non-zero (or waits behind a dialog when a display
// is set).

#include "process/crash_guard.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_contents.hpp"

namespace tallix {
namespace {

std::filesystem::path beside_this_test(const wchar_t* name) {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::filesystem::path(std::wstring(path.data(), length)).parent_path() / name;
}

struct Ending {
    DWORD status = 0;
    std::string errors;
};

// Runs the crashing program with `way` and its standard error in a file.
Ending run_crashing_program(const std::wstring& way) {
    const std::filesystem::path errors = std::filesystem::temp_directory_path() /
                                         ("tallix-crash-" + std::to_string(GetCurrentProcessId()) + ".txt");
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE error_file = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(error_file, INVALID_HANDLE_VALUE);
    std::wstring command = L"\"" + beside_this_test(L"crashing_program.exe").wstring() + L"\" " + way;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = error_file;
    PROCESS_INFORMATION process{};
    Ending ending;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 60'000), WAIT_OBJECT_0);
        GetExitCodeProcess(process.hProcess, &ending.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "cannot start the crashing program: error " << GetLastError();
    }
    CloseHandle(error_file);
    ending.errors = testing::file_contents(errors);
    std::filesystem::remove(errors);
    return ending;
}

TEST(CrashGuard, AFaultEndsTheProcessWithTheCrashStatusAndSaysSo) {
    const Ending ending = run_crashing_program(L"fault");
    EXPECT_EQ(ending.status, static_cast<DWORD>(CRASH_EXIT_STATUS));
    EXPECT_EQ(ending.errors, "Tallix stopped after an internal error (0xC0000005).\r\n");
}

TEST(CrashGuard, AnUncaughtExceptionEndsTheSameWayWithWhatWasThrown) {
    const Ending ending = run_crashing_program(L"throw");
    EXPECT_EQ(ending.status, static_cast<DWORD>(CRASH_EXIT_STATUS));
    EXPECT_EQ(ending.errors, "Tallix stopped after an internal error: thrown on purpose\r\n");
}

}  // namespace
}  // namespace tallix
