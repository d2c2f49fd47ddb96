# Cross build for 32-bit ARM Linux with hardware floating point (Debian's
# armhf, as a 32-bit Raspberry Pi system runs it: 32-bit size_t, long and
# pointers), with Debian's cross compiler and the target's libraries from
# multiarch packages; programs of the build run under qemu.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(dorvane_cross_triplet arm-linux-gnueabihf)
set(dorvane_cross_qemu qemu-arm)
set(dorvane_cross_deb armhf)
set(dorvane_cross_sysroot OFF)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
