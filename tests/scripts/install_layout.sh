#!/usr/bin/env bash
# install_layout.sh CMAKE BUILD_DIR WORK_DIR — installs the build into WORK_DIR/prefix and checks
# the desktop layout: programs in bin, data in share/vexel, desktop entry and icons; then runs
# the installed vexel from elsewhere, so that it has to find its data through its own path; the
# installed vexel-assets writes the build's data bytes from there, with no source tree to lean on,
# and the installed vexel-xm reaches the sound card through the installed vexel-xm-live.
set -euo pipefail
cmake_bin=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
"$cmake_bin" --install "$build" --prefix "$prefix" > "$work/install.log"

fail=0
for f in bin/vexel bin/vexel-xm bin/vexel-assets share/vexel/kwo.dat share/vexel/kwo.xm \
         share/applications/vexel.desktop share/icons/hicolor/16x16/apps/vexel.png \
         share/icons/hicolor/32x32/apps/vexel.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; fail=1; }
done
for f in bin/vexel bin/vexel-xm bin/vexel-assets; do
  [ -x "$prefix/$f" ] || { echo "not executable: $f"; fail=1; }
done
grep -qx 'Exec=vexel' "$prefix/share/applications/vexel.desktop" || { echo "desktop entry does not run vexel"; fail=1; }
grep -qx 'Icon=vexel' "$prefix/share/applications/vexel.desktop" || { echo "desktop entry has no icon"; fail=1; }
# The icons are real PNGs of their size.
for size in 16 32; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x${size}/apps/vexel.png" | od -An -tx1 | tr -d ' \n' > "$work/head"
  want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
  [ "$(cat "$work/head")" = "$want" ] || { echo "icon ${size}: not a ${size}x${size} PNG"; fail=1; }
done
# vexel-xm's player for the sound card, wherever the library folder is, where the build made one
# (a build without SDL has none).
live=0
if [ -e "$build/tools/vexel_xm/vexel-xm-live" ]; then
  live=1
  [ -n "$(find "$prefix" -path '*/vexel/vexel-xm-live' -perm -u+x)" ] || { echo "missing after install: vexel-xm-live"; fail=1; }
fi
[ $fail = 0 ] || exit 1

# From an unrelated directory, without --data: the data must come from ../share/vexel.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
"$prefix/bin/vexel" --frame 3:500 --out "$work/frame.png" > "$work/frame.txt"
grep -q '^entry=3 ' "$work/frame.txt" || { echo "installed vexel did not render: $(cat "$work/frame.txt")"; exit 1; }
"$prefix/bin/vexel-assets" generate --out "$work/generated"
for f in kwo.dat kwo.xm; do
  cmp "$work/generated/$f" "$build/$f" || { echo "installed vexel-assets wrote another $f than the build's"; exit 1; }
done
# The installed vexel-xm plays aloud by becoming the installed vexel-xm-live: SDL's disk driver
# stands in for the sound card and must receive the song.
if [ $live = 1 ]; then
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/card.raw" \
    "$prefix/bin/vexel-xm" --seconds 0.5 "$prefix/share/vexel/kwo.xm" </dev/null >"$work/live.txt" 2>&1 ||
    { echo "installed vexel-xm did not play: $(cat "$work/live.txt")"; exit 1; }
  if grep -q "no audio backend" "$work/live.txt" || [ ! -s "$work/card.raw" ]; then
    echo "installed vexel-xm did not reach the sound card: $(cat "$work/live.txt")"; exit 1
  fi
fi
echo "install layout ok"
