#include "launcher/executable_search.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace tallix {

namespace {

// What glibc's exec functions search when PATH is not set.
constexpr const char* DEFAULT_PATH = "/bin:/usr/bin";

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& name) {
    const char* path_variable = std::getenv("PATH");
    std::string_view directories = path_variable ? path_variable : DEFAULT_PATH;
    for (;;) {
        const auto colon = directories.find(':');
        std::string_view directory = directories.substr(0, colon);
        // An empty entry means the current directory.
        const std::string candidate = std::string(directory.empty() ? "." : directory) + "/" + name;
        if (is_executable_file(candidate)) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        directories.remove_prefix(colon + 1);
    }
}

}  // namespace tallix
