#pragma once
// The program's text for the user on standard output and standard error:
// UTF-8, written and flushed at once; a failed write is ignored.
//  - Linux: the bytes go out as they are.
//  - Windows: every line ends in CR LF (a line feed alone becomes CR LF, a
//    CR LF stays one), and a console gets the text as UTF-16, which shows
//    the em dashes whatever the console's code page; a file or a pipe gets
//    the UTF-8 bytes. A program without a console (tallixw.exe) writes
//    nowhere, unless it was started with its output redirected.

#include <string_view>

namespace tallix {

void write_standard_output(std::string_view text);
void write_standard_error(std::string_view text);

}  // namespace tallix
