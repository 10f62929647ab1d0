#!/usr/bin/env bash
# Creates a local provisioning file for development when none exists: a random pack-signing
# secret and a placeholder update server. Never prints the secret.
set -euo pipefail
file="${BREVALON_PROVISIONING:-${XDG_CONFIG_HOME:-$HOME/.config}/brevalon/provisioning.json}"
[ -e "$file" ] && exit 0
mkdir -p "$(dirname "$file")"
umask 077
secret=$(openssl rand -hex 32)
printf '{\n  "updateBaseURL": "https://updates.brevalon.invalid/",\n  "packSigningSecret": "%s"\n}\n' "$secret" > "$file"
echo "Created a development provisioning file at $file"
