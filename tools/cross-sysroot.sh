#!/usr/bin/env bash
# cross-sysroot.sh ARCH DIR: unpacks the target's run-time and the libraries
# that the build links into DIR, from the Debian packages of architecture
# ARCH (downloaded with apt-get download, unpacked with dpkg -x; nothing is
# installed on this machine). The build of that architecture then compiles
# against DIR and qemu runs its programs with DIR as their root, so that
# they load the target's own C library, locale data and gconv modules.
#
# Used where multiarch cannot install the target's packages beside the
# host's: Debian's package lists can hold the target's C library at another
# version than the host's (s390x lagging an update behind), and multiarch
# then refuses. Needs the architecture in dpkg's list and its package lists
# (tools/install-deps.sh adds both). DIR/.complete marks a finished sysroot.
set -euo pipefail
arch=${1:?usage: cross-sysroot.sh ARCH DIR}
dir=${2:?usage: cross-sysroot.sh ARCH DIR}
say() { echo "cross-sysroot: $*" >&2; }

packages=(
  libc6 libc-bin        # the C library, its locale data (C.utf8) and gconv modules
  libgcc-s1 libstdc++6  # the C++ run-time
  libtinfo6 libncurses-dev libncurses6 libncursesw6  # terminfo
  libgtest-dev          # the unit tests
)

if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  say "dpkg does not know the architecture $arch: run tools/install-deps.sh (dpkg --add-architecture $arch; apt-get update)"
  exit 1
fi

rm -rf "$dir"
mkdir -p "$dir/debs"
# apt-get download works as any user; as root it warns that its sandbox
# user cannot write here, which is harmless.
if ! (cd "$dir/debs" && apt-get download -q "${packages[@]/%/:$arch}" 2> >(grep -v 'unsandboxed as root' >&2)); then
  say "apt-get download of the $arch packages failed: ${packages[*]}"
  exit 1
fi
for deb in "$dir"/debs/*.deb; do
  dpkg -x "$deb" "$dir"
done
rm -rf "$dir/debs"
# Absolute symbolic links (libtinfo.so -> /lib/...) point into the host's
# root; the linker needs them inside the sysroot.
find "$dir" -type l -lname '/*' | while read -r link; do
  ln -sfn "$dir$(readlink "$link")" "$link"
done
touch "$dir/.complete"
say "unpacked ${#packages[@]} $arch packages into $dir"
