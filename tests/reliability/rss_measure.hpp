#pragma once
// Whether this build can judge a program's memory by its RSS.
//
// Under AddressSanitizer it cannot: freed blocks wait in a quarantine (up to
// 256 MB) to catch late uses, and every block carries redzones, so a long
// run's RSS grows with the sanitizer's bookkeeping. The plain tree measures
// memory; the ASan tree runs the same presses for the errors it finds.

namespace tallix::testing {

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool RSS_TELLS_LEAKS = false;
#else
inline constexpr bool RSS_TELLS_LEAKS = true;
#endif

}  // namespace tallix::testing
