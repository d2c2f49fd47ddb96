#!/usr/bin/env bash
# install-deps.sh [--build | --test] [--list]
#
# The one place that knows which Debian packages the project needs. Installs
# only the packages that are missing, says which ones it installs, and fails
# with a clear message where it cannot (not root and no sudo, no apt-get, an
# apt-get failure, a package still missing afterwards).
#
#   --build  what building and installing the program needs (compiler, CMake)
#   --test   everything the whole test suite needs (the default)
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
)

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
[ "$set_name" = test ] && wanted+=("${test_packages[@]}")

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

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}

missing_of() {
  local p
  for p in "$@"; do
    installed "$p" || echo "$p"
  done
}

mapfile -t missing < <(missing_of "${wanted[@]}")
if [ "${#missing[@]}" -eq 0 ]; then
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
    say "missing packages: ${missing[*]}"
    say "not root and no sudo: run as root: apt-get install ${missing[*]}"
    exit 1
  fi
  # Without a terminal nobody can type a password: fail at once instead.
  if [ -t 0 ]; then as_root=(sudo); else as_root=(sudo -n); fi
fi

say "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt-get may hold the package lock: wait for it rather than fail.
apt=("${as_root[@]}" apt-get -q -o DPkg::Lock::Timeout=600)
if ! "${apt[@]}" update >&2; then
  say "apt-get update failed; cannot install: ${missing[*]}"
  exit 1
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
