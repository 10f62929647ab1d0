#!/usr/bin/env bash
# Installs the Debian packages the project needs, in two sets:
#   tools/install-deps.sh run    what building and running the app needs (`make run`)
#   tools/install-deps.sh test   that and what the tests, benchmarks and the package need
#                                (`make test`, `make deb`; the default)
# Idempotent and quiet when everything is already there.
set -euo pipefail

# Building the app and its tools, and running it (on a virtual display when there is none).
run_packages=(
  build-essential cmake pkg-config
  libgtk-4-dev libadwaita-1-dev libwebkitgtk-6.0-dev libsoup-3.0-dev libsecret-1-dev
  libfeedback-dev libglib2.0-dev
  nlohmann-json3-dev libicu-dev libssl-dev liburiparser-dev
  openssl xvfb dbus
  fonts-noto-cjk adwaita-icon-theme
)
# The tests (with sanitizers and fuzzing), the benchmarks, and the Debian package with its
# validators; Node and esbuild for the board page's bundle check and its logic tests (running the
# app needs neither: it loads the committed bundle, web/board.html).
test_packages=(
  git clang-format-14 clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xauth dbus-x11 gnome-keyring at-spi2-core libxtst6
  nginx-light python3 curl
  nodejs esbuild
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin locales
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# A comma-decimal locale for the test that byte counts read the same under any locale.
make_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  command -v localedef >/dev/null || return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then [ "${1:-test}" = run ] || make_locale; exit 0; fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# nginx-light's package starts a system nginx on port 80; the tests run their own.
if command -v systemctl >/dev/null && systemctl is-active --quiet nginx 2>/dev/null; then
  $sudo systemctl disable --now nginx >/dev/null 2>&1 || true
fi
[ "${1:-test}" = run ] || make_locale
