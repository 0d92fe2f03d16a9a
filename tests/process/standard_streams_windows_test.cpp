// The bytes of the program's text on Windows when standard output is a file
// or a pipe: UTF-8 as given, every line ending in CR LF exactly once.

#include "process/standard_streams.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "console/terminal/stdout_status.hpp"
#include "support/file_contents.hpp"

namespace tallix {
namespace {

// Standard output redirected to a file of its own for the life of the object.
class OutputToFile {
public:
    OutputToFile()
        : path_(std::filesystem::temp_directory_path() /
                ("tallix-output-" + std::to_string(GetCurrentProcessId()) + ".txt")) {
        file_ = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, file_);
    }
    ~OutputToFile() {
        SetStdHandle(STD_OUTPUT_HANDLE, saved_);
        CloseHandle(file_);
        std::filesystem::remove(path_);
    }
    OutputToFile(const OutputToFile&) = delete;
    OutputToFile& operator=(const OutputToFile&) = delete;

    bool opened() const { return file_ != INVALID_HANDLE_VALUE; }

    std::string bytes() const { return testing::file_contents(path_); }

private:
    std::filesystem::path path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE saved_ = INVALID_HANDLE_VALUE;
};

TEST(StandardStreams, LinesEndInOneCrLfAndKeepTheirUtf8) {
    OutputToFile output;
    ASSERT_TRUE(output.opened());
    StdoutStatusSink status;
    status.line(">>> PLAYER 2 buzzed in! <<<   (others locked out \xE2\x80\x94 SPACE to reset)");
    write_standard_output("Self-test: scanning for Buzz units (3s)...\n");
    write_standard_output("Usage: tallix [--cli]\n\n  --cli\r\n");
    EXPECT_EQ(output.bytes(),
              ">>> PLAYER 2 buzzed in! <<<   (others locked out \xE2\x80\x94 SPACE to reset)\r\n"
              "Self-test: scanning for Buzz units (3s)...\r\n"
              "Usage: tallix [--cli]\r\n\r\n  --cli\r\n");
}

}  // namespace
}  // namespace tallix
