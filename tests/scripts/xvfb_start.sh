# xvfb_start.sh — sourced by the Xvfb tests: `xvfb_start WxH DIR` starts a virtual screen of that
# size on a display number the server picks itself (no clash with another X server on the
# machine), exports DISPLAY once it takes connections, and on exit ends it together with the
# vexel whose process id the test keeps in $pid (woken first, in case the test stopped it).
xvfb_start() {
  local size=$1 dir=$2
  for tool in Xvfb xdotool xwd; do
    command -v $tool >/dev/null || { echo "missing $tool"; exit 1; }
  done
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  pid=
  trap 'kill $xvfb 2>/dev/null; [ -n "${pid:-}" ] && kill -CONT $pid 2>/dev/null && kill $pid 2>/dev/null' EXIT
  # The server writes its display number when it is ready for clients.
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start: $(cat "$dir/xvfb.log")"; exit 1; }
  export DISPLAY=:$(head -1 "$dir/display")
}
