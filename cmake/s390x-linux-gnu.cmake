# Cross build for 64-bit IBM Z Linux (Debian's s390x), the big-endian
# target: it runs the byte-order branches that no little-endian build
# compiles. Its libraries are unpacked into a sysroot of the build's own
# (tools/cross-sysroot.sh): Debian's s390x package lists may lag the host's
# C library by an update, and multiarch then refuses to install them beside
# it. The same sysroot is the emulator's root, so that the emulated C
# library reads the target's own (big-endian) locale data.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(dorvane_cross_triplet s390x-linux-gnu)
set(dorvane_cross_qemu qemu-s390x)
set(dorvane_cross_deb s390x)
set(dorvane_cross_sysroot ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
