#pragma once
// A user's folder as a school laptop may name it (several scripts, a dash
// and a space), made fresh per test, and a way to point the program's
// folders at it through the environment as a user's own would.

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tallix::testing {

inline const std::filesystem::path USER_FOLDER = std::filesystem::path(u8"Zoë Ström — 学校");

class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("tallix-user-" + std::to_string(random())) / USER_FOLDER;
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_.parent_path(), ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets one folder variable for the life of the object. Windows reads the
// variable as UTF-16, so the path is handed over in its own encoding there.
class FolderInEnvironment {
public:
#ifdef _WIN32
    FolderInEnvironment(const wchar_t* variable, const std::filesystem::path& folder) : variable_(variable) {
        if (const wchar_t* old = _wgetenv(variable_)) old_ = old;
        _wputenv_s(variable_, folder.c_str());
    }
    ~FolderInEnvironment() { _wputenv_s(variable_, old_.c_str()); }
#else
    FolderInEnvironment(const char* variable, const std::filesystem::path& folder) : variable_(variable) {
        if (const char* old = getenv(variable_)) old_ = old;
        setenv(variable_, folder.c_str(), 1);
    }
    ~FolderInEnvironment() { setenv(variable_, old_.c_str(), 1); }
#endif
    FolderInEnvironment(const FolderInEnvironment&) = delete;
    FolderInEnvironment& operator=(const FolderInEnvironment&) = delete;

private:
#ifdef _WIN32
    const wchar_t* variable_;
    std::wstring old_;
#else
    const char* variable_;
    std::string old_;
#endif
};

}  // namespace tallix::testing
