#!/usr/bin/env bash
# Plays a song with vexel-xm on the null device in a terminal under tmux and works its keys:
# space pauses (the status says so and the time stands still) and resumes, the arrows move to
# the next and previous order, + and - change the volume, n goes on to a file that cannot be
# played (an error while the terminal is in raw mode). Then q, Escape, Ctrl-C and SIGTERM end
# one run each (the clock follows order jumps in one), Ctrl-Z stops one and fg takes it up again,
# Ctrl-Z and bg, and a start with &, play on in the background without drawing, and --start
# begins at an order with the status line fitted to 60 and 40 columns. After every run, and
# while the player is stopped, the terminal's settings must be what they were before it.
# Usage: xm_terminal_test.sh VEXEL_XM SONG.xm OUTDIR. Exits 77 (skipped) without tmux.
set -u
xm=$1
song=$2
out=$3
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
[ -f "$song" ] || { echo "FAIL: no song at $song"; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.txt

# A tmux server of our own, so that no other session on the machine is touched.
sock="$out/tmux.sock"
T() { tmux -f /dev/null -S "$sock" "$@"; }
trap 'T kill-server 2>/dev/null' EXIT
T new-session -d -s xm -x 160 -y 40 "env PS1='$ ' bash --norc --noprofile" || { echo "FAIL: tmux"; exit 1; }

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  T capture-pane -p -t xm
  exit 1
}

# The status line leads with position and total: "0:07/3:19  order 2/24  row 5/64 ...".
status_re='^[0-9]+:[0-9][0-9]/[0-9]+:[0-9][0-9]'
status() { T capture-pane -p -t xm | grep -E "$status_re" | tail -1; }
clock() { status | grep -oE '^[0-9]+:[0-9][0-9]'; }
order() { status | sed -n 's/.*  order \([0-9]*\)\/.*/\1/p'; }
seconds() { local t=$1; echo $(( 10#${t%%:*} * 60 + 10#${t#*:} )); }
# The player's process state: T while stopped.
state() { ps -o stat= -p "$(cat "$out/pid$1.txt")" 2>/dev/null; }

# Waits up to 30 s for the shell command in $1 to succeed: the test run builds and tests other
# things on the same cores at the same time, and a starved player answers late, not wrongly.
wait_for() {
  for _ in $(seq 300); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts vexel-xm in the pane with the arguments given, through a runner that notes its pid,
# the terminal's settings before and after, and its exit status. The runner traps SIGINT so that
# it goes on to note them after Ctrl-C (an interactive shell would abandon the line).
cat >"$out/run.sh" <<EOF
trap true INT
n=\$1
shift
stty -a >"$out/before\$n.txt"
bash -c 'echo \$\$ >"$out/pid'\$n'.txt"; exec "\$0" --null "\$@"' "$xm" "\$@"
echo \$? >"$out/exit\$n.txt"
stty -a >"$out/after\$n.txt"
EOF
start() {
  T send-keys -t xm -l "clear; bash '$out/run.sh' $*"
  T send-keys -t xm Enter
  wait_for '[ -n "$(status)" ]' || fail "run $1: no status line"
}

# Waits for run $1 to end with status $2 and checks the terminal is as it was.
finish() {
  wait_for "[ -s '$out/after$1.txt' ]" || fail "run $1 did not end"
  [ "$(cat "$out/exit$1.txt")" = "$2" ] || fail "run $1 ended with status $(cat "$out/exit$1.txt"), not $2"
  # The window's size is the test's own doing (run 9 resizes it), not the player's to restore.
  local size='s/rows [0-9]*; columns [0-9]*;//'
  diff <(sed "$size" "$out/before$1.txt") <(sed "$size" "$out/after$1.txt") || fail "run $1 left the terminal changed"
  # A run in the background sees the terminal as the shell's line editor keeps it, unechoed.
  if [ "${3:-}" != background ]; then
    grep -qw -- -echo "$out/after$1.txt" && fail "run $1 left echo off"
    grep -qw -- -icanon "$out/after$1.txt" && fail "run $1 left line editing off"
  fi
  echo "run $1: status $2, terminal restored"
}

# --- run 1: the keys, then on to a file that is not there
start 1 "'$song'" "'$out/missing.xm'"
wait_for '[ "$(seconds "$(clock)")" -ge 1 ]' || fail "the time does not advance"

T send-keys -t xm Space
wait_for 'status | grep -q "\[paused\]"' || fail "space did not pause"
paused=$(clock)
sleep 1.5
[ "$(clock)" = "$paused" ] || fail "the time went on while paused ($paused, then $(clock))"
status | grep -q "\[paused\]" || fail "no longer paused"

# Order jumps while paused: the order moves only by the keys, however slowly the machine plays
# (a jump takes effect at once, and the paused song does not move on by itself).
before=$(order)
T send-keys -t xm Right
wait_for '[ "$(order)" = "$((before + 1))" ]' || fail "right arrow: order $(order), not $((before + 1))"
T send-keys -t xm Right
wait_for '[ "$(order)" = "$((before + 2))" ]' || fail "second right arrow: order $(order), not $((before + 2))"
T send-keys -t xm Left
wait_for '[ "$(order)" = "$((before + 1))" ]' || fail "left arrow: order $(order), not $((before + 1))"
echo "skip: order $before, then $((before + 2)) and back to $((before + 1))"
status | grep -q "\[paused\]" || fail "the jumps ended the pause"

T send-keys -t xm Space
wait_for '! status | grep -q "\[paused\]" && [ "$(seconds "$(clock)")" -gt "$(seconds "$paused")" ]' ||
  fail "space did not resume"
echo "pause: time stood at $paused"

T send-keys -t xm +
wait_for 'status | grep -q "volume 110%"' || fail "+ did not raise the volume"
T send-keys -t xm - -
wait_for 'status | grep -q "volume 90%"' || fail "- did not lower the volume"

T send-keys -t xm n
wait_for "T capture-pane -p -t xm | grep -q 'cannot open $out/missing.xm'" || fail "n: no error for the missing file"
finish 1 1

# --- runs 2 to 5: each way out
# The clock follows jumps: three orders on, it reads where they lie in the song.
start 2 "'$song'"
T send-keys -t xm Right Right Right
wait_for '[ "$(seconds "$(clock)")" -ge 10 ]' || fail "the clock did not follow the order jumps: $(status)"
T send-keys -t xm q
finish 2 0

start 3 "'$song'"
T send-keys -t xm Escape
finish 3 0

start 4 "'$song'"
T send-keys -t xm C-c
finish 4 130

start 5 "'$song'"
kill -TERM "$(cat "$out/pid5.txt")"
finish 5 143

# Ctrl-Z stops the player with the terminal given back; fg takes raw mode up again.
start 6 "'$song'"
T send-keys -t xm C-z
wait_for "T capture-pane -p -t xm | grep -q Stopped" || fail "Ctrl-Z did not stop the player"
T send-keys -t xm -l "stty -a > '$out/stopped6.txt'; fg"
T send-keys -t xm Enter
wait_for "[ -s '$out/stopped6.txt' ]" || fail "no shell prompt while stopped"
diff "$out/before6.txt" "$out/stopped6.txt" || fail "the terminal was left raw while the player was stopped"
# Keys typed before the player has taken raw mode up again would be read as a line; wait for
# its status line to come back below the fg first.
wait_for "T capture-pane -p -t xm | sed -n '/; fg\$/,\$p' | grep -qE '$status_re'" || fail "the player did not come back after fg"
sleep 0.5
T send-keys -t xm Space
wait_for 'status | grep -q "\[paused\]"' || fail "no keys after fg"
T send-keys -t xm q
finish 6 0

# Ctrl-Z then bg: it plays on, and leaves the shell's screen alone until fg.
start 7 "'$song'"
T send-keys -t xm C-z
wait_for "T capture-pane -p -t xm | grep -q Stopped" || fail "Ctrl-Z did not stop the player"
T send-keys -t xm -l "clear; bg"
T send-keys -t xm Enter
wait_for '[ -n "$(state 7)" ] && ! state 7 | grep -q T' || fail "bg: the player is still stopped"
sleep 1
state 7 | grep -q T && fail "the player stopped in the background ($(state 7))"
[ -z "$(status)" ] || fail "the player drew in the background: $(status)"
T send-keys -t xm -l "fg"
T send-keys -t xm Enter
wait_for '[ -n "$(status)" ]' || fail "no status line after fg"
sleep 0.5
T send-keys -t xm q
finish 7 0

# Started with &: it plays without drawing or taking the terminal; SIGTERM ends it.
T send-keys -t xm -l "clear; bash '$out/run.sh' 8 '$song' &"
T send-keys -t xm Enter
wait_for "[ -s '$out/pid8.txt' ]" || fail "run 8 did not start"
sleep 1.5
state 8 | grep -q T && fail "the player started with & stopped ($(state 8))"
[ -z "$(status)" ] || fail "the player started with & drew: $(status)"
kill -TERM "$(cat "$out/pid8.txt")"
finish 8 143 background

# --start: the first order shown is the one asked for; the status fits 60 and 40 columns,
# position and total first.
start 9 --start 3 "'$song'"
wait_for '[ "$(order)" = 3 ]' || fail "--start 3 began at order $(order)"
for width in 60 40; do
  T resize-window -t xm -x $width
  wait_for '[ -n "$(status)" ] && [ "$(status | awk "{ print length }")" -lt '$width' ] && status | grep -q "  order"' ||
    fail "the status line does not fit $width columns: $(status)"
  echo "$width columns: $(status)"
done
T resize-window -t xm -x 160
T send-keys -t xm q
finish 9 0

echo "PASS"
