#pragma once
// Windows ends a process that crashed with the exception's code, but under
// Wine a crashing program exits 0 in most runs, or opens a dialog that waits
// for a click when a display is set. Neither may look like success to
// whoever started the program: the guard ends the process at once with
// CRASH_EXIT_STATUS and one line on standard error instead.

namespace tallix {

// BSD's EX_SOFTWARE, "internal software error".
inline constexpr int CRASH_EXIT_STATUS = 70;

// For the rest of the process's life.
void install_crash_guard();

}  // namespace tallix
