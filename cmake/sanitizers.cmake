# Sanitizer builds: TALLIX_SANITIZE is "address" (AddressSanitizer with
# UndefinedBehaviorSanitizer) or "thread".

set(TALLIX_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")

# The sanitizer trees exist to run the tests: -O1 compiles faster than -O2
# and keeps their reports' stacks whole (with the frame pointers), and line
# tables (-g1) are all a report needs. NDEBUG stays, so that they test the
# code that ships.
if(NOT TALLIX_SANITIZE STREQUAL "")
  foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endforeach()
endif()

if(TALLIX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # GCC's flow analysis through the sanitizers' checks warns of values "used
  # uninitialized" inside the standard library's own <regex>; the plain tree
  # keeps the warning for our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
elseif(TALLIX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # Asio's headers use std::atomic_thread_fence, which ThreadSanitizer does
  # not model, and GCC says so at each use in every file that includes them.
  # Were a fence all that ordered two threads, the run would report a race,
  # not miss one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=thread)
endif()

# Every executable under `directory`, its subdirectories included.
function(tallix_executables_in directory result)
  set(found "")
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tallix_executables_in("${subdirectory}" nested)
    list(APPEND found ${nested})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Called once every target exists: the suppressions are a function the
# ThreadSanitizer runtime looks up in the executable itself, so each one,
# the program and every test binary that starts it or a window, carries them.
function(tallix_add_sanitizer_defaults)
  if(NOT TALLIX_SANITIZE STREQUAL "thread")
    return()
  endif()
  tallix_executables_in("${CMAKE_SOURCE_DIR}" executables)
  foreach(executable IN LISTS executables)
    target_sources(${executable} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/tsan_default_suppressions.cpp")
  endforeach()
endfunction()
