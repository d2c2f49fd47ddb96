# Cross build for 64-bit ARM Linux (Debian's arm64: a Raspberry Pi 3, 4 or 5
# under a 64-bit system), with Debian's cross compiler and the target's
# libraries from multiarch packages; programs of the build run under qemu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(dorvane_cross_triplet aarch64-linux-gnu)
set(dorvane_cross_qemu qemu-aarch64)
set(dorvane_cross_deb arm64)
set(dorvane_cross_sysroot OFF)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
