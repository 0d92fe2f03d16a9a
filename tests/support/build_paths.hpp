#pragma once
// Where this build tree put what the tests start and read: the program, the
// simulated HID layer, helper programs, the checkout and the Windows build.
// Written by the build into one small file of its own (build_paths.cpp.in),
// so that no other file's compiled form holds a path of this checkout and a
// clone elsewhere compiles them from the cache.

#include <string>

namespace tallix::testing {

// The shipped program of this tree.
std::string tallix_binary();
// The top of the checkout this tree was built from.
std::string source_root();
// The Windows build whose programs the Windows tests run under Wine.
std::string windows_build_dir();
// The simulated HID layer as a library to preload.
std::string sim_hid_preload_library();
// A minimal HIDAPI user linked against the real library.
std::string sim_hid_probe();
// A stand-in for the programs Tallix starts that reports its signal state.
std::string signal_report();

}  // namespace tallix::testing
