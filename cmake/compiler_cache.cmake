# ccache in front of every compiler of every tree (the plain and sanitizer
# trees, the fuzzers' clang tree, the mingw-w64 tree), when it is installed:
# a commit this machine has built compiles from the cache, in this clone or
# in a fresh one elsewhere.
#
# A clone's path must not reach the cache's keys, or another folder misses
# every time: base_dir turns the absolute paths under the checkout into
# paths relative to the build folder, and the prefix map takes the checkout's
# path out of the debug information and __FILE__ (with it, ccache leaves the
# working folder out of the key). The tests find the files of their tree at
# run time (tests/support/build_paths), never through -D definitions that
# would hold a path.
#
# The cache is Tallix's own, beside its other caches, so that its size does
# not decide anyone else's: five trees of objects fit in it.

option(TALLIX_COMPILER_CACHE "Compile through ccache when it is installed" ON)
find_program(TALLIX_CCACHE ccache)
if(NOT TALLIX_COMPILER_CACHE OR NOT TALLIX_CCACHE)
  return()
endif()

if(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
  set(cache_home "$ENV{XDG_CACHE_HOME}")
else()
  set(cache_home "$ENV{HOME}/.cache")
endif()
set(TALLIX_CCACHE_DIR "${cache_home}/tallix/ccache" CACHE PATH "Where the compiler cache keeps its objects")
set(TALLIX_CCACHE_SIZE "12G" CACHE STRING "The compiler cache's largest size")

# The inode cache keeps each file's hash while the file is unchanged: the
# headers every file includes are hashed once, not once per file.
set(launcher
  ${CMAKE_COMMAND} -E env
  "CCACHE_DIR=${TALLIX_CCACHE_DIR}"
  "CCACHE_MAXSIZE=${TALLIX_CCACHE_SIZE}"
  "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
  "CCACHE_INODECACHE=true"
  ${TALLIX_CCACHE})
set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>")
