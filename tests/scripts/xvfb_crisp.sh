#!/usr/bin/env bash
# Plays the show under a 1920x1080 Xvfb screen, full screen and in windows of several sizes,
# stops it right after a chosen frame (VEXEL_TEST_SNAPSHOT hook: SIGUSR1, then the program
# stops itself once that frame is on the screen), and compares a screenshot of the window with
# that frame scaled in software by the same rule (crisp_compare).
set -u
vexel=$1
compare=$2
out=$3
mkdir -p "$out"
. "$(dirname "$0")/xvfb_start.sh"
xvfb_start 1920x1080 "$out"

fail() { echo "FAIL: $*"; exit 1; }

# start ARGS...: runs vexel and waits for its window ($win).
start() {
  VEXEL_TEST_SNAPSHOT="$out/snap.raw" "$vexel" --silent "$@" >"$out/vexel.log" 2>&1 &
  pid=$!
  win=$(timeout 20 xdotool search --sync --name 'Vexel.Grobbles.2' | head -1)
  [ -n "$win" ] || fail "no demo window ($*)"
}

# shot NAME MODE exact|close: stops the show after its next frame, screenshots the window and
# compares; the show goes on afterwards.
shot() {
  rm -f "$out/snap.raw"
  kill -USR1 $pid
  for _ in $(seq 100); do
    [ -f "$out/snap.raw" ] && [ "$(awk '{print $3}' /proc/$pid/stat 2>/dev/null)" = T ] && break
    sleep 0.05
  done
  [ -f "$out/snap.raw" ] || fail "$1: no snapshot: $(cat "$out/vexel.log")"
  xwd -id "$win" -silent >"$out/$1.xwd" || fail "$1: no screenshot"
  cp "$out/snap.raw" "$out/$1.raw"
  kill -CONT $pid
  echo "$1: $("$compare" "$out/$1.raw" "$out/$1.xwd" "$2" "$3")" || true
  "$compare" "$out/$1.raw" "$out/$1.xwd" "$2" "$3" >/dev/null || fail "$1 does not match the $2 rule"
}

# stop: Escape, and the program must end with status 0.
stop() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" Escape 2>/dev/null
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "Escape did not end the show"
  wait $pid || fail "exit status $? after Escape"
  pid=
  # The next run must not find this run's window while it is still going away.
  for _ in $(seq 50); do xdotool search --name 'Vexel.Grobbles.2' >/dev/null 2>&1 || break; sleep 0.1; done
}

# fill_screen: without a window manager nobody carries out the full-screen request, so the test
# does what the window manager would: the window covers the screen.
fill_screen() {
  xdotool windowmove "$win" 0 0 windowsize "$win" 1920 1080
  sleep 1
}

# Full screen at 1920x1080: 2x blocks, then a smooth step to 1440x1080 between bars.
start --fullscreen
fill_screen
sleep 2
shot fullscreen_sharp sharp close
stop
start --fullscreen --scaling nearest
fill_screen
sleep 2
shot fullscreen_nearest nearest exact
stop

# A window resized by the user: 1300x1000 (2x, then smooth to 1300x975), and 1280x960 where the
# whole multiple is the whole story and every pixel must be exact.
start --window
# At the top-left corner, so that all of it is on the screen (a screenshot shows only that part).
xdotool windowmove "$win" 0 0 windowsize "$win" 1300 1000
sleep 3
shot window_1300x1000 sharp close
xdotool windowsize "$win" 1280 960
sleep 1
shot window_1280x960 sharp exact
stop
echo "ok: screenshots in $out"
