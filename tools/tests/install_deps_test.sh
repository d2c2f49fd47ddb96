#!/bin/sh
# install_deps_test.sh SCRIPT [README]
#
# Runs the dependency installer against stand-ins for dpkg, dpkg-query,
# apt-get, id and sudo on a PATH that has nothing else of the package tools, and checks
# what it asks apt-get to do, what it says and how it exits. Given the
# README, checks that its installation section names every package.
set -u
script=${1:?usage: install_deps_test.sh SCRIPT [README]}
readme=${2-}
work=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

# A directory of links to every ordinary command except the package tools
# and sudo, so that only the stand-ins below can answer for them.
base="$work/base"
mkdir "$base"
for dir in /usr/local/bin /usr/bin /bin; do
  [ -d "$dir" ] || continue
  for tool in "$dir"/*; do
    name=${tool##*/}
    case "$name" in
      dpkg | dpkg-query | apt-get | sudo | id) continue ;;
    esac
    [ -e "$base/$name" ] || ln -s "$tool" "$base/$name"
  done
done

# The stand-ins keep their state in $STATE: "installed" lists the installed
# packages, "architectures" dpkg's foreign architectures, "calls" logs every
# apt-get call and every architecture added, "uid" is what id -u says, and
# "apt_fails" (when present) names the apt-get step that fails.
stubs="$work/stubs"
mkdir "$stubs"
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/sh
for last in "$@"; do :; done
grep -qx -- "$last" "$STATE/installed" && printf 'ii |all\n' && exit 0
exit 1
EOF
cat >"$stubs/dpkg" <<'EOF'
#!/bin/sh
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$STATE/architectures" ;;
  --add-architecture) echo "dpkg $*" >>"$STATE/calls"; echo "$2" >>"$STATE/architectures" ;;
  *) exit 2 ;;
esac
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$STATE/calls"
step=
for arg in "$@"; do
  case "$arg" in update | install) step=$arg ;; esac
done
if [ -f "$STATE/apt_fails" ] && [ "$(cat "$STATE/apt_fails")" = "$step" ]; then
  exit 100
fi
if [ "$step" = install ] && [ ! -f "$STATE/apt_installs_nothing" ]; then
  for arg in "$@"; do
    case "$arg" in -*|install) ;; *) echo "$arg" >>"$STATE/installed" ;; esac
  done
fi
exit 0
EOF
cat >"$stubs/id" <<'EOF'
#!/bin/sh
cat "$STATE/uid"
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$STATE/calls"
[ "$1" = -n ] && shift
exec "$@"
EOF
chmod +x "$stubs"/*

everything=$(bash "$script" --list)
build_only=$(bash "$script" --build --list)

# run NAME UID [ARGS...]: one installer run with a fresh state; the state's
# files are set up by the caller through $STATE before calling check.
new_case() {
  case_name=$1
  STATE="$work/state.$1"
  export STATE
  mkdir "$STATE"
  : >"$STATE/installed"
  : >"$STATE/calls"
  printf '%s\n' arm64 armhf s390x >"$STATE/architectures"
  echo 0 >"$STATE/uid"
  with_sudo=no
}

run() {
  path="$stubs:$base"
  if [ "$with_sudo" = no ]; then
    mkdir -p "$work/nosudo.$case_name"
    for tool in "$stubs"/*; do
      [ "${tool##*/}" = sudo ] || ln -sf "$tool" "$work/nosudo.$case_name/"
    done
    path="$work/nosudo.$case_name:$base"
  fi
  PATH=$path bash "$script" "$@" >"$STATE/out" 2>"$STATE/err" </dev/null
  status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1; said: $(cat "$STATE/err")"
}
expect_said() {
  grep -qF -- "$1" "$STATE/err" || fail "did not say '$1'; said: $(cat "$STATE/err")"
}
expect_no_apt() {
  [ ! -s "$STATE/calls" ] || fail "apt-get was called: $(cat "$STATE/calls")"
}
# The packages handed to apt-get install, sorted, one a line.
installed_by_apt() {
  grep -E '(^| )install ' "$STATE/calls" | sed 's/.* install //' | tr ' ' '\n' |
    grep -v '^-' | sort
}

# The lists: --build is the compiler, CMake and terminfo, the default adds the rest.
case_name=lists
[ "$(printf '%s\n' "$build_only" | sort | tr '\n' ' ')" = "cmake g++ libncurses-dev pkg-config " ] ||
  fail "--build lists: $build_only"
for p in cmake g++ libgtest-dev googletest tmux mandoc lintian g++-aarch64-linux-gnu qemu-user libgtest-dev:armhf; do
  printf '%s\n' "$everything" | grep -qx -- "$p" || fail "the full list lacks $p"
done

# Everything present: apt-get is never called, and the run says so.
new_case all_present
printf '%s\n' "$everything" >"$STATE/installed"
run
expect_status 0
expect_no_apt
expect_said "packages of the test list are installed"

# As root, only the missing packages are installed, after an update, and named.
new_case root_installs_missing
printf '%s\n' "$everything" | grep -vx -e tmux -e mandoc >"$STATE/installed"
run
expect_status 0
expect_said "installing: tmux mandoc"
head -n 1 "$STATE/calls" | grep -q ' update$' || fail "no update first: $(cat "$STATE/calls")"
[ "$(installed_by_apt | tr '\n' ' ')" = "mandoc tmux " ] ||
  fail "apt-get installed: $(installed_by_apt | tr '\n' ' ')"

# --build asks for the build list only, whatever else is missing.
new_case build_only
run --build
expect_status 0
[ "$(installed_by_apt | tr '\n' ' ')" = "cmake g++ libncurses-dev pkg-config " ] ||
  fail "apt-get installed: $(installed_by_apt | tr '\n' ' ')"

# The cross builds' architectures that dpkg lacks are added, then the
# package lists updated, also when every package is there; --build needs
# none of them.
new_case architectures_added
printf '%s\n' "$everything" >"$STATE/installed"
echo armhf >"$STATE/architectures"
run
expect_status 0
expect_said "adding the architecture s390x"
[ "$(grep -c '^dpkg --add-architecture' "$STATE/calls")" -eq 2 ] &&
  grep -qx 'dpkg --add-architecture arm64' "$STATE/calls" && grep -qx 'dpkg --add-architecture s390x' "$STATE/calls" ||
  fail "architectures added: $(cat "$STATE/calls")"
tail -n 1 "$STATE/calls" | grep -q ' update$' || fail "no update after them: $(cat "$STATE/calls")"
[ -z "$(installed_by_apt)" ] || fail "apt-get installed: $(installed_by_apt | tr '\n' ' ')"
new_case build_needs_no_architecture
printf '%s\n' "$everything" >"$STATE/installed"
: >"$STATE/architectures"
run --build
expect_status 0
expect_no_apt

# Not root and no sudo: a clear failure naming what to install, no apt-get.
new_case not_root_no_sudo
echo 1000 >"$STATE/uid"
echo g++ >"$STATE/installed"
run --build
expect_status 1
expect_said "not root and no sudo"
expect_said "apt-get install cmake"
expect_no_apt
new_case not_root_no_sudo_architectures
echo 1000 >"$STATE/uid"
printf '%s\n' "$everything" >"$STATE/installed"
: >"$STATE/architectures"
run
expect_status 1
expect_said "dpkg lacks the architectures: arm64 armhf s390x"
expect_no_apt

# Not root with sudo: apt-get runs through sudo, which may not ask for a
# password without a terminal.
new_case not_root_sudo
echo 1000 >"$STATE/uid"
with_sudo=yes
run --build
expect_status 0
grep -q '^sudo -n apt-get .* install .*cmake' "$STATE/calls" ||
  fail "apt-get install not through sudo -n: $(cat "$STATE/calls")"

# A failing apt-get step fails the whole run, saying which step.
for step in update install; do
  new_case "apt_${step}_fails"
  echo "$step" >"$STATE/apt_fails"
  run --build
  expect_status 1
  expect_said "apt-get $step failed"
done

# apt-get that says yes but leaves a package out is caught.
new_case apt_installs_nothing
touch "$STATE/apt_installs_nothing"
run --build
expect_status 1
expect_said "still missing after apt-get install: cmake g++ pkg-config libncurses-dev"

# A wrong argument shows the usage and changes nothing.
new_case bad_argument
run --frobnicate
expect_status 2
expect_said "usage: install-deps.sh"
expect_no_apt

# The README's installation section names the same list.
if [ -n "$readme" ]; then
  case_name=readme
  words=$(sed -n '/^## Installation/,/^## /p' "$readme" | tr -s ' `(),' '\n\n\n\n\n')
  for p in $everything; do
    printf '%s\n' "$words" | grep -qxF -- "$p" || fail "the README's installation section lacks $p"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install-deps.sh: all cases passed"
