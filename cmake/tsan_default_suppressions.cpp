// Compiled into every executable of a ThreadSanitizer build.
//
// Mesa's software OpenGL (llvmpipe, in swrast_dri.so) is not instrumented and
// orders its fences with its own atomics, so ThreadSanitizer reports races
// between its threads when a fence's mutex is destroyed. They are not ours
// and say nothing about our code; without this every window test would fail
// at random, whenever a frame's fence happens to be reported.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\n"
           "mutex:swrast_dri.so\n"
           "deadlock:swrast_dri.so\n";
}
