#!/usr/bin/env bash
# wine_units.sh STATE_DIR OUT_DIR — the unit tests that need no SDL and no display, cross-built
# with GoogleTest from source into two programs (tests/windows/cross_tests.cmake), each run
# under Wine; fails when any test fails or a program does not run to its end.
set -u
state=$1 out=$2
. "$state/env.sh"
rm -rf "$out" && mkdir -p "$out"
cd "$VEXEL_WINDOWS_DIR" || exit 1
failed=0 programs=0 passed=0
while read -r name; do
  [ -n "$name" ] || continue
  programs=$((programs + 1))
  if wine "./$name.exe" --gtest_brief=1 >"$out/$name.log" 2>&1; then
    n=$(grep -o '\[  PASSED  \] [0-9]* test' "$out/$name.log" | grep -o '[0-9]*')
    passed=$((passed + ${n:-0}))
  else
    echo "FAIL: $name"
    grep -E '^\[  FAILED  \]|Failure|error' "$out/$name.log" | head -20
    failed=1
  fi
done <unit_tests.txt
echo "$programs test programs, $passed tests passed under Wine"
exit $failed
