#pragma once
// What the platform's own HIDAPI backend says in the same situations (and,
// on Linux, leaves in errno), so that the program's messages read as they
// would with real hardware.

#include <string>

namespace simhid::detail {

extern const wchar_t* const NO_DEVICES;
extern const wchar_t* const ENUMERATION_FAILED;
extern const wchar_t* const NOT_FOUND_BY_ID;
extern const wchar_t* const DISCONNECTED;
extern const wchar_t* const NO_SUCH_DEVICE;
extern const wchar_t* const OUTPUT_REJECTED;

// A unit at `path` that the system refuses to open, and a path nothing is at.
std::wstring open_refused(const std::string& path);
// The system's reason in open_refused's words, as the program passes it on.
extern const char* const REFUSED_REASON;
std::wstring open_missing(const std::string& path);

}  // namespace simhid::detail
