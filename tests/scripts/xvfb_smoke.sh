#!/usr/bin/env bash
# Starts vexel with no options under Xvfb, checks that the dialog's window shows the dialog as
# drawn at 1x (dialog_compare), unticks "Fullscreen", presses "You've been warned...",
# checks the demo window appears, keeps running and shows a picture of the show (screenshots
# of the screen and of the window stay in the output directory), then presses Alt+F4
# (nothing may happen) and Escape (the program must exit with status 0). A second run presses
# "eXit" in the dialog.
set -u
vexel=$1
out=$2
dialog_compare=$3
mkdir -p "$out"
. "$(dirname "$0")/xvfb_start.sh"
xvfb_start 1024x768 "$out"

fail() { echo "FAIL: $*"; exit 1; }

# Clicks at (x, y) inside the window with id $1.
click() {
  local geo
  geo=$(xdotool getwindowgeometry --shell "$1") || return 1
  eval "$geo"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

# --- run 1: window mode, Alt+F4 swallowed, Escape ends with status 0
"$vexel" >"$out/run1.log" 2>&1 &
pid=$!
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vexel$' | head -1) || fail "no dialog"
sleep 1
xwd -root -silent >"$out/dialog.xwd"
xwd -id "$dialog" -silent >"$out/dialog_window.xwd" || fail "no screenshot of the dialog"
"$dialog_compare" "$out/dialog_window.xwd" || fail "the dialog's window is not the dialog as drawn"
click "$dialog" 20 166 || fail "cannot click Fullscreen"
sleep 0.3
click "$dialog" 90 195 || fail "cannot click the start button"
win=$(timeout 20 xdotool search --sync --name 'Vexel.Grobbles.2' | head -1) || fail "no demo window"
sleep 4
kill -0 $pid 2>/dev/null || fail "vexel ended early: $(cat "$out/run1.log")"
xwd -root -silent >"$out/show.xwd"
# The window must show a picture of the show, not an empty or black client area: the show's
# pictures have dozens to hundreds of colours. The first second is black, so a slow start
# gets a few more tries.
eval "$(xdotool getwindowgeometry --shell "$win")"
colours=0
for _ in $(seq 10); do
  xwd -id "$win" -silent >"$out/window.xwd"
  colours=$(tail -c $((WIDTH * HEIGHT * 4)) "$out/window.xwd" | od -An -v -tx4 | tr -s ' ' '\n' | sort -u | wc -l)
  [ "$colours" -ge 16 ] && break
  sleep 1
done
[ "$colours" -ge 16 ] || fail "the demo window shows $colours colours, not a frame of the show"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null
xdotool mousemove --window "$win" 320 240
xdotool key --clearmodifiers alt+F4
sleep 1
kill -0 $pid 2>/dev/null || fail "Alt+F4 ended the show"
xdotool key Escape
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Escape did not end the show"
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status after Escape: $(cat "$out/run1.log")"
pid=

# --- run 2: "eXit" in the dialog
"$vexel" >"$out/run2.log" 2>&1 &
pid=$!
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vexel$' | head -1) || fail "no dialog (run 2)"
sleep 1
click "$dialog" 168 162 || fail "cannot click eXit"
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "eXit did not end the program"
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status after eXit"
pid=
echo "ok: screenshots in $out"
