#!/usr/bin/env bash
# Configures, builds and tests the project a second time, in its own build directory, with
# other options: the sanitizer builds run as one test of the ordinary run, so a plain `ctest`
# covers them too. A later run only rebuilds what changed.
#
#   check_build.sh SOURCE_DIR BUILD_DIR TARGETS [CTEST_ARGS...] -- CMAKE_OPTIONS...
#
# TARGETS is a comma-separated list of targets to build ("all" for everything); CTEST_ARGS
# choose the tests (-R, -E).
set -u
src=$1 bin=$2 targets=$3
shift 3
ctest_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift

for option in "$@"; do
  case $option in
    -DCMAKE_CXX_COMPILER=*)
      compiler=${option#*=}
      command -v "$compiler" >/dev/null || {
        echo "FAIL: $compiler is not installed (it is in .ci/packages); or configure with -DVEXEL_CHECK_BUILDS=OFF"
        exit 1
      } ;;
  esac
done

mkdir -p "$bin"
log=$bin/check_build.log
: >"$log"
step() {
  echo "== $*" >>"$log"
  "$@" >>"$log" 2>&1 || { tail -n 60 "$log"; echo "FAIL: $*  (whole log: $log)"; exit 1; }
}

step cmake -S "$src" -B "$bin" "$@"
build_targets=()
if [ "$targets" != all ]; then
  IFS=, read -ra names <<<"$targets"
  for name in "${names[@]}"; do build_targets+=(--target "$name"); done
fi
step cmake --build "$bin" -j2 "${build_targets[@]}"

# Failures and the summary get through; the lines of passing tests only go to the log.
ctest --test-dir "$bin" -j2 --output-on-failure --no-tests=error --timeout 600 "${ctest_args[@]}" 2>&1 |
  tee -a "$log" | grep -v -E '^ *Start +[0-9]+:|Passed +[0-9.]+ sec$'
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || echo "FAIL: tests of $bin (build log: $log)"
exit "$status"
