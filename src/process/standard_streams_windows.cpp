#include "process/standard_streams.hpp"

#include <windows.h>

#include <string>

#include "plumbing/utf8.hpp"

namespace tallix {

namespace {

std::string with_crlf_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) out.push_back('\r');
        out.push_back(text[at]);
    }
    return out;
}

// Straight to the handle, past the C library's stream: its text mode would
// turn a CR LF into CR CR LF, and it hands a console the bytes in the
// console's code page (mangling UTF-8 wherever that is not 65001).
void write_to(DWORD which, std::string_view text) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    const std::string lines = with_crlf_line_ends(text);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = to_wide(lines);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    for (std::size_t at = 0; at < lines.size(); at += written) {
        if (!WriteFile(handle, lines.data() + at, static_cast<DWORD>(lines.size() - at), &written, nullptr) ||
            written == 0) {
            return;
        }
    }
}

}  // namespace

void write_standard_output(std::string_view text) {
    write_to(STD_OUTPUT_HANDLE, text);
}

void write_standard_error(std::string_view text) {
    write_to(STD_ERROR_HANDLE, text);
}

}  // namespace tallix
