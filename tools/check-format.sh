#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format; `make format` mends them all.
set -euo pipefail
cd "$(dirname "$0")/.."
# One version of the formatter, the one tools/install-deps.sh installs: another version lays some
# lines out differently, and the check would then fail on files nobody changed.
formatter=${CLANG_FORMAT:-clang-format-14}
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is missing (tools/install-deps.sh test)" >&2; exit 1; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
if ! "$formatter" --dry-run -Werror $files; then
  echo "check-format: the files above differ from .clang-format; run \`make format\`" >&2
  exit 1
fi
