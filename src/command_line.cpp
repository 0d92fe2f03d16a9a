#include "command_line.hpp"

#include <algorithm>
#include <string_view>

namespace tallix {

namespace {

bool has_flag(std::span<const char* const> args, std::string_view flag) {
    return std::any_of(args.begin(), args.end(), [&](const char* arg) { return arg && flag == arg; });
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> args) {
    return {has_flag(args, "--selftest"), has_flag(args, "--cli"), has_flag(args, "--queue")};
}

}  // namespace tallix
