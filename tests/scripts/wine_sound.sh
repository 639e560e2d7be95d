#!/usr/bin/env bash
# wine_sound.sh STATE_DIR OUT_DIR LINUX_VEXEL_XM SONG — vexel-xm.exe plays SONG for 13 s through
# waveOut under Wine into the private PulseAudio's null sink, which keeps real time (an
# unclocked sink plays faster than real time and would show the mixing thread falling behind);
# the sink's monitor is recorded and compared in 20 ms blocks with the Linux player's offline
# rendering of its first 12 s.
set -u
state=$1 out=$2 xm=$3 song=$4
. "$state/env.sh"
rm -rf "$out" && mkdir -p "$out"
"$xm" --raw - --seconds 12 "$song" >"$out/reference.raw" 2>/dev/null
parecord --device=vexel.monitor --raw --format=s16le --rate=44100 --channels=2 "$out/recorded.raw" &
rec=$!
trap 'kill $rec 2>/dev/null' EXIT
sleep 0.5
# Wine hands the sound to PulseAudio in small pieces from a thread of its own; on a busy
# machine that thread is late now and then, PulseAudio runs dry and plays silence in between
# (every sample still comes, later). Half a second of PulseAudio's own buffer takes those
# stalls up; the player's ring and its mixing thread are the same as ever. The buffer delays
# the sound by as much, and closing the device drops what it still holds: the player plays a
# second longer than the reference lasts.
PULSE_LATENCY_MSEC=500 wine "$VEXEL_WINDOWS_DIR/vexel-xm.exe" --seconds 13 "$song" </dev/null >"$out/play.log" 2>&1 ||
  { echo "FAIL: vexel-xm.exe did not play: $(cat "$out/play.log")"; exit 1; }
sleep 1
kill $rec
wait $rec 2>/dev/null
echo "recorded $(stat -c %s "$out/recorded.raw") bytes"
python3 "$(dirname "$0")/wine_sound_compare.py" "$out/reference.raw" "$out/recorded.raw"
