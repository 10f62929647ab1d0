#!/usr/bin/env bash
# Starts the app built in a build directory, with the development provisioning file of that
# directory (created on first use). With no display, runs it on a virtual one, saves a
# screenshot and says where.
set -euo pipefail
app="$(realpath "$1")"
build="$(dirname "$app")"
here="$(cd "$(dirname "$0")/.." && pwd)"

export BREVALON_PROVISIONING="${BREVALON_PROVISIONING:-$build/provisioning.json}"
"$here/tools/ensure-provisioning.sh" "$BREVALON_PROVISIONING"
# Earlier builds wrote their development file into the user's configuration, where it would
# shadow an installed app's provisioning. Say so once per start; never touch it.
user_file="${XDG_CONFIG_HOME:-$HOME/.config}/brevalon/provisioning.json"
if [ -f "$user_file" ] && grep -q 'updates\.brevalon\.invalid' "$user_file"; then
  echo "Note: $user_file is a development provisioning file from an earlier build; an installed" \
       "Brevalon would refuse genuine theme packs while it is there. Remove it if you did not make it yourself."
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi
shot="$build/brevalon-screenshot.png"
echo "No display found: running Brevalon on a virtual display."
"$here/tools/with-session.sh" "$app" --screenshot "$shot"
echo "Screenshot of the window saved to $shot"
