# The libraries of the Windows build, built from Debian's source packages
# into TALLIX_WINDOWS_PREFIX by scripts/windows/build-libraries. Each is
# wrapped in one interface target, named as on every platform. Everything is
# linked statically but HIDAPI, which ships as hidapi.dll beside the
# programs (as HIDAPI's own Windows releases do), so that the tests can put
# the simulated layer in its place.
set(prefix ${TALLIX_WINDOWS_PREFIX})

# Every Windows file of the project sees the same Windows: <windows.h>
# without its rarely used parts (which the files that need them include
# themselves) and without the min and max macros that break std::min, and
# the API of Windows 10, the oldest Windows that Tallix runs on.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000000)

find_package(SDL2 REQUIRED CONFIG)

add_library(tallix_fmt INTERFACE)
target_include_directories(tallix_fmt INTERFACE ${prefix}/include)
target_link_libraries(tallix_fmt INTERFACE ${prefix}/lib/libfmt.a)

# toml++ and Boost (Beast, Asio) are header-only: the Linux side's installed
# headers serve, through a folder that holds nothing else (the cross compiler
# never sees /usr/include).
set(header_links ${CMAKE_BINARY_DIR}/third-party-headers)
file(MAKE_DIRECTORY ${header_links})
foreach(headers IN ITEMS "toml++|toml.h|libtomlplusplus-dev" "boost|beast.hpp|libboost1.74-dev")
  string(REPLACE "|" ";" fields "${headers}")
  list(GET fields 0 folder)
  list(GET fields 1 probe)
  list(GET fields 2 package)
  if(NOT EXISTS /usr/include/${folder}/${probe})
    message(FATAL_ERROR "/usr/include/${folder} is missing: install Debian's ${package} (scripts/install-deps windows)")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${header_links}/${folder} SYMBOLIC)
endforeach()
add_library(tallix_toml INTERFACE)
target_include_directories(tallix_toml SYSTEM INTERFACE ${header_links})
add_library(tallix_boost INTERFACE)
target_include_directories(tallix_boost SYSTEM INTERFACE ${header_links})
target_link_libraries(tallix_boost INTERFACE ws2_32 mswsock)

# libqrencode is LGPL: it ships as libqrencode.dll beside the programs, which a
# user may replace with a build of their own.
set(TALLIX_QRENCODE_DLL ${prefix}/bin/libqrencode.dll)
add_library(tallix_qrencode SHARED IMPORTED)
set_target_properties(tallix_qrencode PROPERTIES
  IMPORTED_IMPLIB ${prefix}/lib/libqrencode.dll.a
  IMPORTED_LOCATION ${TALLIX_QRENCODE_DLL}
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include)

# The program has its own main and starts SDL itself.
add_library(tallix_sdl INTERFACE)
target_link_libraries(tallix_sdl INTERFACE SDL2::SDL2-static)
target_compile_definitions(tallix_sdl INTERFACE SDL_MAIN_HANDLED)

add_library(tallix_imgui STATIC IMPORTED)
set_target_properties(tallix_imgui PROPERTIES
  IMPORTED_LOCATION ${prefix}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include/imgui
  INTERFACE_LINK_LIBRARIES "tallix_sdl;opengl32")

add_library(tallix_gl INTERFACE)
target_link_libraries(tallix_gl INTERFACE opengl32)

set(TALLIX_HIDAPI_INCLUDE_DIRS ${prefix}/include)
set(TALLIX_HIDAPI_DLL ${prefix}/bin/hidapi.dll)
add_library(tallix_hidapi SHARED IMPORTED)
set_target_properties(tallix_hidapi PROPERTIES
  IMPORTED_IMPLIB ${prefix}/lib/libhidapi.dll.a
  IMPORTED_LOCATION ${TALLIX_HIDAPI_DLL}
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include)

# Windows has no fontconfig, and not every Windows (nor Wine) has a font with
# every character the window draws: DejaVu Sans, from Debian's
# fonts-dejavu-core, ships beside the programs.
set(TALLIX_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(TALLIX_FONT_FILES ${TALLIX_FONT_DIR}/DejaVuSans.ttf ${TALLIX_FONT_DIR}/DejaVuSans-Bold.ttf)
foreach(font IN LISTS TALLIX_FONT_FILES)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install Debian's fonts-dejavu-core (scripts/install-deps windows)")
  endif()
endforeach()

# Puts the fonts beside the program `target` after each build of it.
function(tallix_fonts_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TALLIX_FONT_FILES} $<TARGET_FILE_DIR:${target}>)
endfunction()
