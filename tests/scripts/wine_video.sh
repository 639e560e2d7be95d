#!/usr/bin/env bash
# wine_video.sh STATE_DIR OUT_DIR LINUX_STANDIN_DIR — vexel.exe --render FILE.mp4 under Wine
# against the Linux vexel: each finds a stand-in of ours first on its PATH as ffmpeg(.exe),
# which reads the frames from standard input and the sound from its second input (descriptor 3
# on Linux, a named pipe on Windows) at the same time, as ffmpeg does, and writes their byte
# counts and hashes and its other arguments where the video would go: the two reports must be
# equal, line for line. The output path holds spaces, so it also shows the command line
# quoted right. Without ffmpeg.exe on PATH, vexel.exe says so and fails.
set -u
state=$1 out=$2 standin=$3
. "$state/env.sh"
win=$VEXEL_WINDOWS_DIR nat=$VEXEL_NATIVE_DIR
rm -rf "$out" && mkdir -p "$out/linux dir" "$out/windows dir"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
stretch=(--from 9:0 --to 9:1000)

PATH="$standin:$PATH" "$nat/vexel" --data "$nat" --render "$out/linux dir/clip one.mp4" "${stretch[@]}" \
  >"$out/linux.log" 2>&1 || fail "Linux --render: $(cat "$out/linux.log")"
# WINEPATH goes before the prefix's own PATH; Z: is the prefix's drive for /.
WINEPATH="Z:${win//\//\\}\\standin" wine "$win/vexel.exe" --data "$nat" --render "$out/windows dir/clip one.mp4" \
  "${stretch[@]}" >"$out/windows.log" 2>&1 || fail "vexel.exe --render: $(cat "$out/windows.log")"
report=$out/windows\ dir/clip\ one.mp4
if [ -s "$report" ]; then
  cat "$report" | head -2
  cmp -s "$out/linux dir/clip one.mp4" "$report" ||
    fail "the encoder got other input than on Linux: $(diff "$out/linux dir/clip one.mp4" "$report" | head -10)"
  # A second of 4:2:0 frames at 640x480 and of 16-bit stereo at 44100 Hz, give or take a frame.
  read -r _ vbytes _ < <(grep '^video' "$report")
  read -r _ abytes _ < <(grep '^audio' "$report")
  [ $((vbytes % 460800)) = 0 ] && [ "$vbytes" -ge $((59 * 460800)) ] && [ "$vbytes" -le $((62 * 460800)) ] ||
    fail "$vbytes bytes of frames, not about 60 frames of 460800"
  [ "$abytes" -ge 170000 ] && [ "$abytes" -le 184000 ] || fail "$abytes bytes of sound, not about a second's 176400"
else
  fail "no report where the video should be"
fi

wine "$win/vexel.exe" --data "$nat" --render "$out/none.mp4" "${stretch[@]}" >"$out/missing.log" 2>&1 &&
  fail "vexel.exe --render without ffmpeg.exe succeeded"
grep -q "needs ffmpeg" "$out/missing.log" || fail "without ffmpeg.exe: $(cat "$out/missing.log")"
[ -e "$out/none.mp4" ] && fail "without ffmpeg.exe, something was written"
[ $failed = 0 ] && echo "--render FILE.mp4: the same frames and sound reach ffmpeg.exe as on Linux; without it, a clear message"
exit $failed
