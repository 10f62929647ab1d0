#!/usr/bin/env bash
# Runs a command inside what the integration tests need: a virtual display (Xvfb) when none
# is given, a private D-Bus session bus, and an unlocked gnome-keyring Secret Service in it.
# Everything started here is stopped when the command ends.
set -euo pipefail

if [ -z "${BREVALON_IN_SESSION:-}" ]; then
  export BREVALON_IN_SESSION=1
  runtime=$(mktemp -d /tmp/brevalon-session-XXXXXX)
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  trap 'rm -rf "$runtime"' EXIT
  exec dbus-run-session -- "$0" "$@"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    export DISPLAY=":$n"
    break
  done
fi
export GDK_BACKEND=x11
export GSK_RENDERER=cairo
export LIBGL_ALWAYS_SOFTWARE=1
export NO_AT_BRIDGE=1

if command -v gnome-keyring-daemon >/dev/null; then
  # A throwaway login keyring below this session's runtime directory. An empty password
  # creates no login keyring at all, and every store would then wait on an unlock prompt
  # that nobody can answer.
  keyring_data="$XDG_RUNTIME_DIR/keyring-data"
  mkdir -p "$keyring_data"
  eval "$(printf 'brevalon-session' | XDG_DATA_HOME="$keyring_data" \
    gnome-keyring-daemon --unlock --components=secrets --daemonize 2>/dev/null)" || true
fi

"$@"
