#!/usr/bin/env bash
# cross-test.sh [TARGET...]: the Linux cross builds, as CI runs them. For
# each target (arm64, armhf and s390x by default), its workflow preset:
# configure and build in build-TARGET/ with Debian's cross compiler, then the
# whole suite under qemu; for the two ARM targets then the Debian package,
# checked by lintian (build-TARGET/dorvane_<version>_TARGET.deb).
# Needs the test packages (tools/install-deps.sh). JOBS sets the parallel
# jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-$(nproc)}" CTEST_PARALLEL_LEVEL="${JOBS:-$(nproc)}"

targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(arm64 armhf s390x)
for target in "${targets[@]}"; do
  case "$target" in
    arm64 | armhf | s390x) ;;
    *) echo "cross-test.sh: no cross build named $target (arm64, armhf, s390x)" >&2; exit 2 ;;
  esac
done

for target in "${targets[@]}"; do
  start=$SECONDS
  echo "== cross-test: $target: build and the suite under qemu (build-$target/)"
  cmake --workflow --preset "$target"
  case "$target" in
    arm64 | armhf)
      echo "== cross-test: $target: the Debian package and lintian"
      bash tools/check-package.sh "build-$target"
      ;;
  esac
  echo "== cross-test: $target passed in $((SECONDS - start)) s"
done
