#!/usr/bin/env bash
# wine_show.sh STATE_DIR OUT_DIR — the real vexel.exe under Wine and Xvfb, looked at from inside
# Wine by wine_probe.exe and from the X server by xdotool and xwd:
#  1. the dialog is a Win32 dialog with its four controls, their kinds, texts and ids; "eXit"
#     ends the program with status 0;
#  2. with "Fullscreen" unticked, "You've been warned..." opens a window of class VEXEL with the
#     show's title and a 640x480 client, which shows a scene within 5 s (at least 16 colours in
#     the client, where the dialog's picture is gone and a black client has one); Alt+F4 and
#     F10 leave it open; Escape ends the program with status 0;
#  3. without kwo.dat, a box captioned "Zorvek !" says so, and the program ends after OK.
set -u
state=$1 out=$2
. "$state/env.sh"
win=$VEXEL_WINDOWS_DIR
rm -rf "$out" && mkdir -p "$out"
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null' EXIT
fail() { echo "FAIL: $*"; exit 1; }
probe() { wine "$win/wine_probe.exe" "$@"; }
# Waits up to 15 s for the program to end and gives its status.
ended() {
  for _ in $(seq 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && return 99
  wait $pid
  local status=$?
  pid=
  return $status
}
# Starts the vexel.exe of folder $1 (where it looks for its data first).
start() {
  (cd "$1" && exec wine ./vexel.exe) >"$out/$2.log" 2>&1 &
  pid=$!
}

# --- 1: the dialog, then eXit
start "$win" dialog
probe dialog >"$out/dialog.txt" || fail "$(cat "$out/dialog.txt")"
cat "$out/dialog.txt"
expect_line() { grep -q "$1" "$out/dialog.txt" || fail "the dialog lacks: $1"; }
expect_line '^dialog caption=0 sysmenu=0 popup=1 modalframe=1$'
expect_line '^control 1010 bitmap ""'
expect_line '^control 1001 autocheckbox "Fullscreen" tabstop=1'
expect_line '^control 1011 pushbutton "eXit" tabstop=1'
expect_line "^control 1000 defpushbutton \"You've been warned...\" tabstop=1"
[ "$(grep -c '^control' "$out/dialog.txt")" = 4 ] || fail "the dialog has other than four controls"
probe click 1011 || fail "cannot press eXit"
ended
status=$?
[ $status = 0 ] || fail "eXit: status $status"
echo "eXit: status 0"

# --- 2: window mode, a scene, swallowed system keys, Escape
start "$win" show
probe click 1001 >/dev/null || fail "cannot untick Fullscreen"
probe click 1000 >/dev/null || fail "cannot press You've been warned..."
probe window >"$out/window.txt" || fail "$(cat "$out/window.txt") ($(cat "$out/show.log"))"
cat "$out/window.txt"
grep -q '^class=VEXEL title="Vexel.Grobbles.2 - The Ozone Fiasco !" client=640x480$' "$out/window.txt" ||
  fail "not the show's window"
xwin=$(xdotool search --name 'Vexel.Grobbles.2' | head -1)
[ -n "$xwin" ] || fail "no X window for the show"
colours=0
for _ in $(seq 10); do
  xwd -id "$xwin" -silent >"$out/window.xwd"
  colours=$(tail -c $((640 * 480 * 4)) "$out/window.xwd" | od -An -v -tx4 | tr -s ' ' '\n' | sort -u | wc -l)
  [ "$colours" -ge 16 ] && break
  sleep 0.5
done
[ "$colours" -ge 16 ] || fail "the window shows $colours colours after 5 s, not a scene"
echo "scene: $colours colours in the client"
xdotool windowfocus "$xwin" 2>/dev/null
xdotool mousemove --window "$xwin" 320 240
xdotool key --clearmodifiers alt+F4
xdotool key F10
sleep 1
kill -0 $pid 2>/dev/null || fail "Alt+F4 or F10 ended the show"
probe window >/dev/null || fail "Alt+F4 or F10 closed the window"
echo "Alt+F4, F10: the window stays"
xdotool key Escape
ended
status=$?
[ $status = 0 ] || fail "Escape: status $status ($(cat "$out/show.log"))"
echo "Escape: status 0"

# --- 3: no kwo.dat beside the program
mkdir -p "$out/bare"
cp "$win/vexel.exe" "$out/bare/"
start "$out/bare" bare
probe click 1000 >/dev/null || fail "no dialog without kwo.dat"
probe box >"$out/box.txt" || fail "$(cat "$out/box.txt")"
cat "$out/box.txt"
grep -q '^box "Zorvek !"$' "$out/box.txt" || fail "no box captioned Zorvek !"
ended
status=$?
[ $status != 99 ] || fail "the program did not end after OK"
echo "missing kwo.dat: box, then the program ended (status $status)"
