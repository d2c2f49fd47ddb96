# The programs of a Linux cross build (cmake/linux-cross.cmake) run under
# qemu's user-mode emulation: the test programs and their discovery through
# CMAKE_CROSSCOMPILING_EMULATOR, and the real binary, which the
# whole-program tests start (also inside tmux, which runs natively), through
# a wrapper script that stands in for it (dorvane-under-qemu).
find_program(DORVANE_QEMU ${DORVANE_CROSS_QEMU})
if(NOT DORVANE_QEMU)
  message(FATAL_ERROR "${DORVANE_CROSS_QEMU} is not installed (qemu-user; tools/install-deps.sh installs it)")
endif()
set(dorvane_qemu ${DORVANE_QEMU})
if(DORVANE_CROSS_SYSROOT)
  # The sysroot is the emulated program's root: qemu looks there first for
  # every file it opens, so the target's C library loads its own locale
  # data (/usr/lib/locale/C.utf8, in the target's byte order) and gconv
  # modules, and the host's programs keep theirs.
  set(dorvane_qemu_root "-L '${DORVANE_CROSS_SYSROOT}'")
  set(dorvane_qemu_root_note "Its root is the build's sysroot.")
else()
  # The target's C library and the libraries beside it are multiarch
  # packages of this machine (/lib/TRIPLET); the locale data of the same
  # byte order is the host's own.
  set(dorvane_qemu_root "")
  set(dorvane_qemu_root_note "Its libraries are this machine's multiarch packages.")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-qemu.sh.in ${CMAKE_BINARY_DIR}/run-under-qemu
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# A host program that starts a program of the build under qemu: for the
# tests and scripts that are handed a program's path. Written once, however
# many folders ask for it.
function(dorvane_emulated_program target wrapper)
  get_property(written GLOBAL PROPERTY dorvane_emulated_programs)
  if(target IN_LIST written)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY dorvane_emulated_programs ${target})
  file(GENERATE OUTPUT ${wrapper}
    CONTENT "#!/bin/sh\nexec '${CMAKE_BINARY_DIR}/run-under-qemu' '$<TARGET_FILE:${target}>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
