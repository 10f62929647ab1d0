#!/usr/bin/env bash
# Starts the app. With no display, runs it on a virtual one, saves a screenshot and says where.
set -euo pipefail
app="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
tools/ensure-provisioning.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi
shot="$here/build/brevalon-screenshot.png"
echo "No display found: running Brevalon on a virtual display."
tools/with-session.sh "$app" --screenshot "$shot"
echo "Screenshot of the window saved to $shot"
