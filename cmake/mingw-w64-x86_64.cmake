# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the
# POSIX threads flavour, whose C++ library has std::thread and friends).
# Everything is linked statically, so that dorvane.exe needs no DLL beside
# it. Programs of the build run under wine, when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(dorvane_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${dorvane_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${dorvane_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${dorvane_mingw_prefix}-windres)

# Headers and libraries only from the cross sysroot; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${dorvane_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs and build-time helpers run under wine through a wrapper that
# gives them a wine prefix of their own inside the build directory (see
# cmake/windows-tests.cmake).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/run-under-wine")
