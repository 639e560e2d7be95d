#!/usr/bin/env bash
# wine_cleanup.sh STATE_DIR — stops what wine_setup.sh started: the wineserver (and with it
# every Wine process of the prefix), the private PulseAudio and the Xvfb screen.
state=$1
if [ -f "$state/env.sh" ]; then
  . "$state/env.sh"
  wineserver -k 2>/dev/null
fi
for service in pulse xvfb; do
  if [ -f "$state/$service.pid" ]; then
    kill "$(cat "$state/$service.pid")" 2>/dev/null
    rm -f "$state/$service.pid"
  fi
done
exit 0
