#pragma once
// Windows ends a process that crashed with the exception's code, but not
// every host reads that as a failure: under Wine a crashed program does not
// reliably exit non-zero, and may wait behind a dialog when a display is
// set. Neither may look like success to whoever started the program: the
// guard ends the process at once with CRASH_EXIT_STATUS and one line on
// standard error instead, for a fault as for a C++ exception nobody caught.

namespace tallix {

// BSD's EX_SOFTWARE, "internal software error".
inline constexpr int CRASH_EXIT_STATUS = 70;

// For the rest of the process's life.
void install_crash_guard();

}  // namespace tallix
