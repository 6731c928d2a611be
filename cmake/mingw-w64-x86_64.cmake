# Cross-building the 64-bit Windows plug-ins on Debian with MinGW-w64.
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The POSIX-thread flavour of the compiler is the one whose C++ library has
# std::thread and std::mutex. Everything is linked statically, so that a
# built module needs nothing beyond the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OMBRIX_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Target triple of the MinGW-w64 tools")
set(CMAKE_C_COMPILER ${OMBRIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OMBRIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${OMBRIX_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${OMBRIX_MINGW_PREFIX}-objdump)

# Libraries and headers for the target come from the MinGW-w64 tree only.
# Header-only libraries are the exception: the build machine's copy serves
# any target, and is reached through a folder that holds just them, so that
# no other header of the build machine can be picked up by mistake.
set(OMBRIX_HOST_HEADER_LIBRARIES boost CLI CACHE STRING
    "Header-only libraries (folders of /usr/include) the cross build takes from the build machine")
set(_ombrix_headers_root ${CMAKE_BINARY_DIR}/build-machine-headers)
foreach(_lib ${OMBRIX_HOST_HEADER_LIBRARIES})
  if(EXISTS /usr/include/${_lib} AND NOT EXISTS ${_ombrix_headers_root}/include/${_lib})
    file(MAKE_DIRECTORY ${_ombrix_headers_root}/include)
    file(CREATE_LINK /usr/include/${_lib} ${_ombrix_headers_root}/include/${_lib} SYMBOLIC)
  endif()
endforeach()
set(CMAKE_FIND_ROOT_PATH /usr/${OMBRIX_MINGW_PREFIX} ${_ombrix_headers_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Boost's CMake package files describe the build machine's libraries; its
# headers are found through the folder above instead.
set(Boost_NO_BOOST_CMAKE ON)

set(CMAKE_C_FLAGS_INIT "-static")
set(CMAKE_CXX_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Built programs (tests, tools) run under Wine.
find_program(OMBRIX_WINE NAMES wine wine64)
if(OMBRIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OMBRIX_WINE})
endif()
