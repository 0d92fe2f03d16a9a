#pragma once
// Whether this build can judge a program's memory by its RSS.
//
// Under the sanitizers it cannot. AddressSanitizer holds freed blocks in a
// quarantine (up to 256 MB) to catch late uses and gives every block
// redzones; ThreadSanitizer keeps shadow memory several times the size of
// every byte the program touches. Either way a long run's RSS grows with the
// sanitizer's bookkeeping (several hundred bytes a press was measured, most
// of it for the simulated layer's own growing records). The plain tree
// measures memory; the sanitizer trees run the same presses for the errors
// they find.

namespace tallix::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool RSS_TELLS_LEAKS = false;
#else
inline constexpr bool RSS_TELLS_LEAKS = true;
#endif

}  // namespace tallix::testing
