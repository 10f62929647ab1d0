#!/usr/bin/env bash
# Succeeds when clang can link a libFuzzer target with the sanitizers the fuzz build uses.
set -u
cxx=${1:-clang++}
command -v "$cxx" >/dev/null 2>&1 || exit 1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$out/t.cpp"
"$cxx" -fsanitize=fuzzer,address,undefined "$out/t.cpp" -o "$out/t" >/dev/null 2>&1
