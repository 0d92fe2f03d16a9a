#pragma once
// Why the system refused to open a unit, in words that read in the middle
// of a sentence ("permission denied"). Each platform's HIDAPI leaves the
// reason in its own place.

#include <string>

namespace tallix {

// Call right before the open, and open_failure_reason() right after it
// failed, on the same thread.
void forget_open_failure();
std::string open_failure_reason();

}  // namespace tallix
