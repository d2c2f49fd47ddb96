# What the three Linux cross builds (aarch64-linux-gnu.cmake,
# arm-linux-gnueabihf.cmake, s390x-linux-gnu.cmake) share. The file that
# includes this sets:
#   dorvane_cross_triplet  the GNU triplet of Debian's cross compilers
#   dorvane_cross_qemu     the qemu user-mode emulator that runs its programs
#   dorvane_cross_deb      the Debian architecture of its package
#   dorvane_cross_sysroot  ON where the target's libraries are unpacked into
#                          a directory of the build's own instead of coming
#                          from the system's multiarch packages
# The test programs run under qemu through a wrapper that the build writes
# (cmake/qemu-tests.cmake); tmux and the other tools of the tests are the
# host's own.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${dorvane_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${dorvane_cross_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${dorvane_cross_triplet})

set(DORVANE_CROSS_TRIPLET ${dorvane_cross_triplet})
set(DORVANE_CROSS_QEMU ${dorvane_cross_qemu})
set(DORVANE_DEB_ARCHITECTURE ${dorvane_cross_deb})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DORVANE_CROSS_SYSROOT)

# The C library and the C++ runtime come from the cross compiler's own
# directory; the other libraries from the target's packages, in the
# multiarch directories (/usr/lib/TRIPLET) or in the build's sysroot.
set(CMAKE_FIND_ROOT_PATH /usr/${dorvane_cross_triplet})
if(dorvane_cross_sysroot)
  if(NOT DORVANE_CROSS_SYSROOT)
    set(DORVANE_CROSS_SYSROOT ${CMAKE_BINARY_DIR}/sysroot)
  endif()
  # Unpacked once per build directory, before the first search for a
  # library (tools/cross-sysroot.sh downloads the target's packages).
  if(NOT EXISTS ${DORVANE_CROSS_SYSROOT}/.complete)
    cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH dorvane_cross_source)
    execute_process(
      COMMAND bash ${dorvane_cross_source}/tools/cross-sysroot.sh ${dorvane_cross_deb} ${DORVANE_CROSS_SYSROOT}
      RESULT_VARIABLE dorvane_cross_sysroot_result)
    if(NOT dorvane_cross_sysroot_result EQUAL 0)
      message(FATAL_ERROR "tools/cross-sysroot.sh could not make ${DORVANE_CROSS_SYSROOT}")
    endif()
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${DORVANE_CROSS_SYSROOT})
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${DORVANE_CROSS_SYSROOT})
  set(ENV{PKG_CONFIG_LIBDIR}
    "${DORVANE_CROSS_SYSROOT}/usr/lib/${dorvane_cross_triplet}/pkgconfig:${DORVANE_CROSS_SYSROOT}/usr/share/pkgconfig")
  # The headers of the sysroot's libraries, and its libraries for the
  # linker (also those that they need in turn).
  set(dorvane_cross_flags "-isystem ${DORVANE_CROSS_SYSROOT}/usr/include")
  set(dorvane_cross_link
    "-L${DORVANE_CROSS_SYSROOT}/usr/lib/${dorvane_cross_triplet} -Wl,-rpath-link,${DORVANE_CROSS_SYSROOT}/usr/lib/${dorvane_cross_triplet} -Wl,-rpath-link,${DORVANE_CROSS_SYSROOT}/lib/${dorvane_cross_triplet}")
  set(CMAKE_CXX_FLAGS_INIT "${dorvane_cross_flags}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "${dorvane_cross_link}")
else()
  list(APPEND CMAKE_FIND_ROOT_PATH /)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${dorvane_cross_triplet}/pkgconfig:/usr/share/pkgconfig")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs of the build (the tests, the test discovery) run under qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/run-under-qemu")
