#pragma once
// A failed invariant in a fuzz target: say which, then abort so that
// libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

namespace tallix::fuzz {

inline void require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

}  // namespace tallix::fuzz
