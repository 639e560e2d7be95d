#!/usr/bin/env bash
# wine_setup.sh BUILD_DIR STATE_DIR — readies the Windows checks: cross-builds the programs and
# the test programs (the windows and windows_tests targets) and starts, detached from the
# test run's output (Wine's background services would otherwise keep ctest waiting on its
# pipes), one Xvfb screen, one private PulseAudio with a null sink that plays at real time, and
# the wineserver of a Wine prefix made once in STATE_DIR (without Mono and Gecko) and warmed up.
# STATE_DIR/env.sh then holds what each check sources; wine_cleanup.sh stops it all.
set -euo pipefail
build=$1 state=$2
mkdir -p "$state"
state=$(cd "$state" && pwd)
log=$state/services.log
: >"$log"
"$(dirname "$0")/wine_cleanup.sh" "$state" 2>/dev/null || true

: >"$state/display"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" </dev/null >>"$log" 2>&1 &
echo $! >"$state/xvfb.pid"
for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
[ -s "$state/display" ] || { echo "Xvfb did not start: $(cat "$log")"; exit 1; }

mkdir -p "$state/pulse"
setsid env HOME="$state/pulse" XDG_RUNTIME_DIR="$state/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --disable-shm=yes --log-target=stderr \
  --load="module-native-protocol-unix socket=$state/pulse/native auth-anonymous=1" \
  --load="module-null-sink sink_name=vexel rate=44100 channels=2" </dev/null >>"$log" 2>&1 &
echo $! >"$state/pulse.pid"

cat >"$state/env.sh" <<ENV
export WINEPREFIX="$state/prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
export DISPLAY=:$(head -1 "$state/display") PULSE_SERVER="unix:$state/pulse/native"
export VEXEL_WINDOWS_DIR="$build/windows" VEXEL_NATIVE_DIR="$build"
ENV
. "$state/env.sh"
# Making the prefix is mostly waiting on Wine's own start-up and the disk: it goes on while
# the programs are compiled.
boot=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix in $WINEPREFIX"
  setsid wineboot -i </dev/null >>"$log" 2>&1 &
  boot=$!
fi
cmake --build "$build" --target windows_tests
[ -z "$boot" ] || wait $boot || { echo "wineboot failed: $(tail -5 "$log")"; exit 1; }
setsid wineserver -p </dev/null >>"$log" 2>&1 &
# The first program starts Wine's own services (explorer, services, plug and play): let that
# happen once here, not inside a timed check.
setsid wine cmd /c exit </dev/null >>"$log" 2>&1
for _ in $(seq 50); do [ -S "$state/pulse/native" ] && break; sleep 0.1; done
[ -S "$state/pulse/native" ] || { echo "PulseAudio did not start: $(tail -5 "$log")"; exit 1; }
echo "Wine ready: prefix $WINEPREFIX, display $DISPLAY"
