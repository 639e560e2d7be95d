#!/usr/bin/env bash
# wine_exports.sh STATE_DIR OUT_DIR LINUX_VEXEL_XM XM_SONG... — the headless exports of vexel.exe and the
# offline modes of vexel-xm.exe under Wine against the Linux programs of the same build:
# --frame at moments across the acts (the same pixels, the same stdout lines to the byte), a
# --render stretch (every PNG and audio.wav byte-equal), and vexel-xm's --wav with
# --positions, --raw - and --info on each song (byte-equal).
set -u
state=$1 out=$2 xm=$3
shift 3
. "$state/env.sh"
win=$VEXEL_WINDOWS_DIR nat=$VEXEL_NATIVE_DIR
rm -rf "$out" && mkdir -p "$out"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
pixels() { ffmpeg -loglevel error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }

# Both programs read the same kwo.dat and kwo.xm. Moments across the acts, all found in one
# run of the show each (--frame A,B,... writes FILE-E-MS.png for each), the two programs side
# by side.
moments=4:500,9:700,17:2500,29:5000,56:3000,79:3000,87:2000
"$nat/vexel" --data "$nat" --frame "$moments" --out "$out/linux.png" >"$out/linux.txt" 2>"$out/linux.err" &
linux=$!
(cd "$win" && wine ./vexel.exe --data "$nat" --frame "$moments" --out "$out/windows.png") >"$out/windows.txt" 2>"$out/windows.err" ||
  fail "vexel.exe --frame: $(cat "$out/windows.err")"
wait $linux || fail "Linux --frame: $(cat "$out/linux.err")"
cmp -s "$out/linux.txt" "$out/windows.txt" || fail "--frame prints $(od -c "$out/windows.txt" | head -3) instead of $(cat "$out/linux.txt")"
for e in ${moments//,/ }; do
  name=${e/:/-}
  [ -s "$out/linux-$name.png" ] || fail "Linux --frame $e wrote no picture"
  [ "$(pixels "$out/linux-$name.png")" = "$(pixels "$out/windows-$name.png")" ] || fail "--frame $e: other pixels than on Linux"
done
[ "$(wc -l <"$out/windows.txt")" = 7 ] || fail "--frame printed $(wc -l <"$out/windows.txt") lines for 7 moments"
echo "frames $moments: the same pixels and lines as on Linux"; cat "$out/windows.txt"

"$nat/vexel" --data "$nat" --render "$out/linux" --from 9:0 --to 9:400 >/dev/null 2>&1 &
linux=$!
(cd "$win" && wine ./vexel.exe --data "$nat" --render "$out/windows" --from 9:0 --to 9:400) >"$out/render.log" 2>&1 ||
  fail "vexel.exe --render: $(cat "$out/render.log")"
wait $linux || fail "Linux --render"
n=$(ls "$out/linux" | wc -l)
[ "$n" -ge 20 ] || fail "the Linux stretch has only $n files"
for f in "$out"/linux/*; do
  cmp -s "$f" "$out/windows/$(basename "$f")" || fail "--render: $(basename "$f") differs"
done
[ "$(ls "$out/windows" | wc -l)" = "$n" ] || fail "--render: $(ls "$out/windows" | wc -l) files, not $n"
echo "render: $n files byte-equal"

for song in "$@"; do
  name=$(basename "$song" .xm)
  "$xm" --wav "$out/$name.l.wav" --positions "$out/$name.l.tsv" --seconds 30 "$song" >/dev/null 2>&1
  wine "$win/vexel-xm.exe" --wav "$out/$name.w.wav" --positions "$out/$name.w.tsv" --seconds 30 "$song" >/dev/null 2>&1 ||
    fail "vexel-xm.exe --wav $name"
  "$xm" --raw - --seconds 20 "$song" 2>/dev/null >"$out/$name.l.raw"
  wine "$win/vexel-xm.exe" --raw - --seconds 20 "$song" 2>/dev/null >"$out/$name.w.raw"
  "$xm" --info "$song" >"$out/$name.l.info" 2>&1
  wine "$win/vexel-xm.exe" --info "$song" >"$out/$name.w.info" 2>&1
  same=1
  for kind in wav tsv raw info; do
    [ -s "$out/$name.l.$kind" ] || { fail "$name: no Linux $kind to compare with"; same=0; continue; }
    cmp -s "$out/$name.l.$kind" "$out/$name.w.$kind" || { fail "$name: the $kind differs from Linux"; same=0; }
  done
  [ $same = 1 ] && echo "vexel-xm $name: wav ($(stat -c %s "$out/$name.w.wav") bytes), positions, raw and info equal"
done
exit $failed
