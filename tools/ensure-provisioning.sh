#!/usr/bin/env bash
# Creates the development provisioning file FILE when it does not exist: a random pack-signing
# secret and a placeholder update server. `make run` keeps it in the build directory and hands
# it to the app with BREVALON_PROVISIONING, so it never shadows an installation's own file.
# Never prints the secret.
set -euo pipefail
file="${1:?usage: $0 FILE}"
[ -e "$file" ] && exit 0
mkdir -p "$(dirname "$file")"
umask 077
secret=$(openssl rand -hex 32)
printf '{\n  "updateBaseURL": "https://updates.brevalon.invalid/",\n  "packSigningSecret": "%s"\n}\n' "$secret" > "$file"
echo "Created a development provisioning file at $file"
