#!/usr/bin/env bash
# Runs every benchmark against its floor and writes the table to bench/RESULTS.md.
# Expects the display and session bus of tools/with-session.sh (make bench provides them).
#   bench/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/bench.py" --build "$build" --source "$(dirname "$here")" --out "$here/RESULTS.md"
