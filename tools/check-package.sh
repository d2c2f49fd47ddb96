#!/usr/bin/env bash
# check-package.sh BUILD_DIR: builds the Debian package of a configured
# build directory and has lintian check it; fails on any lintian error, and
# when lintian is missing (tools/install-deps.sh installs it).
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
if ! command -v lintian >/dev/null 2>&1; then
  echo "check-package.sh: lintian is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
cmake --build "$build" --target package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# A cross build's package is its target's (cmake/linux-cross.cmake).
arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$build/dorvane_${version}_${arch:-$(dpkg --print-architecture)}.deb"
[ -f "$deb" ] || { echo "check-package.sh: no package at $deb" >&2; exit 1; }
# lintian warns when run as root, which CI is; its findings are what count.
lintian --fail-on error --info "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "check-package.sh: lintian found no errors in $deb"
