#!/usr/bin/env bash
# Runs a game folder: in a window when a display is available, otherwise
# headless with the virtual clock, so the run is quick and prints its log.
set -euo pipefail
engine=$1 game=$2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$engine" --game "$game"
fi
exec "$engine" --game "$game" --headless --virtual-clock --frames 600
