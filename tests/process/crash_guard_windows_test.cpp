// A crash never looks like success: under Wine a crashed program otherwise
// exits 0 in most runs (or waits behind a dialog when a display is set).

#include "process/crash_guard.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tallix {
namespace {

std::filesystem::path beside_this_test(const wchar_t* name) {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::filesystem::path(std::wstring(path.data(), length)).parent_path() / name;
}

TEST(CrashGuard, ACrashEndsTheProcessWithTheCrashStatus) {
    std::wstring command = L"\"" + beside_this_test(L"crashing_program.exe").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process))
        << "error " << GetLastError();
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60'000), WAIT_OBJECT_0);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(status, static_cast<DWORD>(CRASH_EXIT_STATUS));
}

}  // namespace
}  // namespace tallix
