#include "support/exec_child.hpp"

#include <unistd.h>

#include <cstdlib>

namespace tallix::testing {

void exec_child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // putenv keeps the pointers; the strings live in the caller's copy of
    // memory until exec replaces it.
    for (const auto& entry : env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace tallix::testing
