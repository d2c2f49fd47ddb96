#!/usr/bin/env bash
# install-deps.sh [--build | --test] [--list]
#
# The one place that knows which Debian packages the project needs. Installs
# only the packages that are missing, says which ones it installs, and fails
# with a clear message where it cannot (not root and no sudo, no apt-get, an
# apt-get failure, a package still missing afterwards).
#
#   --build  what building and installing the program needs (compiler, CMake)
#   --test   everything the whole test suite needs (the default), with the
#            cross builds for arm64, armhf and s390x: dpkg's foreign
#            architectures are added for them first (then apt-get update)
#   --list   print the chosen list, one package a line, and change nothing
#
# Used by .ci/run, tools/build-and-run.sh (--build) and
# tools/build-and-test.sh (--test). A new dependency goes into one of the two
# lists below, and into the README's installation section.
set -euo pipefail

# Building and installing the program.
build_packages=(
  cmake
  g++
  pkg-config libncurses-dev  # terminfo for the terminal's sequences
)

# The whole test suite, on top of the build list.
test_packages=(
  libgtest-dev googletest    # unit tests (CMake finds GoogleTest through both)
  libbenchmark-dev           # the benchmarks
  clang                      # the suite built with a second compiler, the fuzz targets
  clang-tidy                 # the checks of .clang-tidy in tools/build-and-test.sh
  tmux                       # the whole program on a real terminal
  groff-base mandoc          # the manual page's linters
  g++-mingw-w64-x86-64-posix # the Windows build
  wine wine64                # running the Windows tests
  lintian                    # the Debian package's checks
  strace                     # a file system without locks, played under the real binary
  valgrind                   # bench/instructions.sh: instructions per record
  # The cross builds (the arm64, armhf and s390x presets): Debian's cross
  # compilers, qemu to run their programs, and the ARM targets' libraries as
  # multiarch packages beside the host's.
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu
  qemu-user
  libncurses-dev:arm64 libgtest-dev:arm64 libstdc++6:arm64
  libncurses-dev:armhf libgtest-dev:armhf libstdc++6:armhf
)

# The foreign architectures of the test list. s390x's libraries are not
# installed: multiarch refuses them whenever its package lists lag the
# host's C library by an update, so the s390x build downloads its own into
# build-s390x/sysroot (tools/cross-sysroot.sh), which needs the architecture
# in dpkg's list and its package lists all the same.
test_architectures=(arm64 armhf s390x)

say() { echo "install-deps: $*" >&2; }
usage() { echo "usage: install-deps.sh [--build | --test] [--list]" >&2; }

set_name=test
list_only=no
for arg in "$@"; do
  case "$arg" in
    --build) set_name=build ;;
    --test) set_name=test ;;
    --list) list_only=yes ;;
    -h | --help) usage; exit 0 ;;
    *) say "unknown argument: $arg"; usage; exit 2 ;;
  esac
done

wanted=("${build_packages[@]}")
architectures=()
if [ "$set_name" = test ]; then
  wanted+=("${test_packages[@]}")
  architectures=("${test_architectures[@]}")
fi

if [ "$list_only" = yes ]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  # Not a Debian system: nothing here can be checked or installed. The build
  # itself says what it lacks.
  say "no dpkg-query: not checking packages; this needs: ${wanted[*]}"
  exit 0
fi

# A name with an architecture (libgtest-dev:arm64) is that package; one
# without is the host's own or an architecture-independent one, also where
# multiarch has installed the same package for other architectures beside it.
native_architecture=$(dpkg --print-architecture 2>/dev/null || true)
installed() {
  local statuses
  statuses=$(dpkg-query -W -f='${db:Status-Abbrev}|${Architecture}\n' "$1" 2>/dev/null) || return 1
  case "$1" in
    *:*) grep -q '^ii |' <<<"$statuses" ;;
    *) grep -qE "^ii \|(${native_architecture}|all)\$" <<<"$statuses" ;;
  esac
}

missing_of() {
  local p
  for p in "$@"; do
    installed "$p" || echo "$p"
  done
}

# The architectures dpkg does not know yet: without them apt-get knows none
# of their packages.
unknown_architectures=()
if [ "${#architectures[@]}" -gt 0 ]; then
  known=" $(dpkg --print-foreign-architectures 2>/dev/null | tr '\n' ' ') "
  for a in "${architectures[@]}"; do
    case "$known" in *" $a "*) ;; *) unknown_architectures+=("$a") ;; esac
  done
fi

mapfile -t missing < <(missing_of "${wanted[@]}")
if [ "${#missing[@]}" -eq 0 ] && [ "${#unknown_architectures[@]}" -eq 0 ]; then
  say "all ${#wanted[@]} packages of the $set_name list are installed"
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  say "missing packages: ${missing[*]}; no apt-get here to install them"
  exit 1
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    if [ "${#unknown_architectures[@]}" -gt 0 ]; then
      say "dpkg lacks the architectures: ${unknown_architectures[*]}"
      say "not root and no sudo: run as root: dpkg --add-architecture ARCH for each, then apt-get update"
    fi
    if [ "${#missing[@]}" -gt 0 ]; then
      say "missing packages: ${missing[*]}"
      say "not root and no sudo: run as root: apt-get install ${missing[*]}"
    fi
    exit 1
  fi
  # Without a terminal nobody can type a password: fail at once instead.
  if [ -t 0 ]; then as_root=(sudo); else as_root=(sudo -n); fi
fi

for a in "${unknown_architectures[@]}"; do
  say "adding the architecture $a (dpkg --add-architecture $a) for the cross builds"
  if ! "${as_root[@]}" dpkg --add-architecture "$a"; then
    say "dpkg --add-architecture $a failed"
    exit 1
  fi
done

[ "${#missing[@]}" -gt 0 ] && say "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt-get may hold the package lock: wait for it rather than fail.
apt=("${as_root[@]}" apt-get -q -o DPkg::Lock::Timeout=600)
if ! "${apt[@]}" update >&2; then
  say "apt-get update failed; cannot install: ${missing[*]}"
  exit 1
fi
if [ "${#missing[@]}" -eq 0 ]; then
  say "package lists updated for the architectures: ${unknown_architectures[*]}"
  exit 0
fi
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >&2; then
  say "apt-get install failed for: ${missing[*]}"
  exit 1
fi

mapfile -t still < <(missing_of "${missing[@]}")
if [ "${#still[@]}" -gt 0 ]; then
  say "still missing after apt-get install: ${still[*]}"
  exit 1
fi
say "installed: ${missing[*]}"
