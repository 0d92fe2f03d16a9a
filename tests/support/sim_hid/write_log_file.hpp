#pragma once

#include <cstdio>
#include <string>

namespace simhid::detail {

// Opens the write log for appending, closed on exec (the speech programs the
// program under test starts must not hold it); null when it cannot.
std::FILE* open_write_log(const std::string& path);

}  // namespace simhid::detail
