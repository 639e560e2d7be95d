#!/usr/bin/env bash
# wine_keys.sh STATE_DIR OUT_DIR SONG — vexel-xm.exe's live play with keys from its console
# under Wine: wine_console.exe makes a console, starts the player on it (--null: a device that
# keeps time, no sound card needed) and types as a person would. The right arrow moves on an
# order, n goes on to the next song, q and Escape end play, and Ctrl-C ends it too; each time
# the program ends at once with status 0, long before its songs would have. SONG is played
# twice for n to have a song to go on to; its first order should last some seconds.
set -u
state=$1 out=$2 song=$3
. "$state/env.sh"
win=$VEXEL_WINDOWS_DIR
rm -rf "$out" && mkdir -p "$out"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# press NAME STEPS ARGS...: the steps typed on the console; the program must end, with status 0
# (Ctrl-C: ended by the interrupt, as the C runtime's default for SIGINT ends a program).
press() {
  local name=$1 steps=$2
  shift 2
  wine "$win/wine_console.exe" "$out/$name.log" "$steps" "$win/vexel-xm.exe" --null "$@" >"$out/$name.txt" 2>&1
  local result=$(tr -d '\r' <"$out/$name.txt")
  case $name:$result in
    ctrl-c:exit\ 0) fail "$name: status 0, as if it had played to the end" ;;
    ctrl-c:exit\ *) echo "$name: ended ($result)" ;;
    *:exit\ 0) echo "$name: ended with status 0" ;;
    *) fail "$name: $result" ;;
  esac
}
# The right arrow went on to the second order long before the first was over: its first row
# came in the first half of the time it takes without a key (the offline walk). Not sooner:
# the player renders ahead of what is heard, and a busy machine is slow to type.
press right-q "wait:playing 1 of 1,right,sleep:1000,q" --positions "$out/positions.tsv" "$song"
"$VEXEL_NATIVE_DIR/tools/vexel_xm/vexel-xm" --wav "$out/plain.wav" --positions "$out/plain.tsv" --seconds 30 "$song" >/dev/null 2>&1
natural=$(awk -F'\t' '$2 == 1 { print $1; exit }' "$out/plain.tsv")
jumped=$(awk -F'\t' '$2 == 1 { print $1; exit }' "$out/positions.tsv" 2>/dev/null)
if [ -z "$natural" ] || [ "$natural" -lt 176400 ]; then
  fail "the song's second order begins at frame ${natural:-none}: too soon to tell a jump"
elif [ -z "$jumped" ] || [ "$jumped" -gt $((natural / 2)) ]; then
  fail "the right arrow did not move on an order: order 1 began at frame ${jumped:-none} (without it at $natural)"
else
  echo "right arrow: order 1 at frame $jumped instead of $natural"
fi
press n-escape "wait:playing 1 of 2,n,wait:playing 2 of 2,esc" "$song" "$song"
press ctrl-c "wait:playing 1 of 2,ctrl-c" "$song" "$song"
exit $failed
