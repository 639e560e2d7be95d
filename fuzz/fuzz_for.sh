#!/usr/bin/env bash
# Replays a fuzzer's seeds, then fuzzes for a bounded time:
#
#   fuzz_for.sh FUZZER SECONDS MAX_LEN WORK_DIR SEED...
#
# A SEED is a directory of inputs or a single file. New inputs go to WORK_DIR/corpus (so a
# later run starts from them and the committed corpus is never written) and a finding to
# WORK_DIR/ with the input that shows it; the status is the fuzzer's.
set -u
fuzzer=$1 seconds=$2 max_len=$3 work=$4
shift 4
mkdir -p "$work/corpus" "$work/seeds"
rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
dirs=()
for seed in "$@"; do
  if [ -d "$seed" ]; then
    dirs+=("$seed")
  elif [ -f "$seed" ]; then
    cp "$seed" "$work/seeds/"
  else
    echo "FAIL: no seed $seed"
    exit 1
  fi
done

"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=25 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$work/seeds" "${dirs[@]}" \
  >"$work/fuzz.log" 2>&1
status=$?
if [ "$status" != 0 ]; then
  tail -n 80 "$work/fuzz.log"
  echo "FAIL: $(basename "$fuzzer") found something (status $status); the input is in $work/"
else
  grep -E '^#[0-9]+ +DONE|^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$work/fuzz.log"
fi
exit "$status"
