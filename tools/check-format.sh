#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format; `make format` mends them all.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run -Werror $files; then
  echo "check-format: the files above differ from .clang-format; run \`make format\`" >&2
  exit 1
fi
