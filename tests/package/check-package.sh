#!/usr/bin/env bash
# Checks the Debian package as a user gets it: builds it from BUILD_DIR with CPack (or takes
# DEB), lets lintian and the desktop and AppStream validators judge it, unpacks it into a
# throwaway directory and starts the app from there with --screenshot. The app must find its
# board page below the unpacked prefix: with that page removed it must not start ready, though
# the source tree's page is still on this machine. Its provisioning file is found there too.
#   check-package.sh --build BUILD_DIR    (the ctest entry "package")
#   check-package.sh DEB                  (`make deb`, after CPack)
# Needs a display for the start; tools/with-session.sh gives one.
set -euo pipefail

work=$(mktemp -d /tmp/brevalon-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

if [ "${1:-}" = "--build" ]; then
  build=$(cd "$2" && pwd)
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  deb=$(ls "$work"/out/*.deb)
else
  deb=$(realpath "$1")
fi
echo "package: $(basename "$deb")"

# Dependencies are read off the binaries by dpkg-shlibdeps, never written by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkitgtk-6.0-4 libadwaita-1-0 libgtk-4-1 libsecret-1-0; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# Lintian notes missing hardening (hardening-no-bindnow, hardening-no-fortify-functions, …) only
# as information, which it shows when asked (-I). Every binary is built with Debian's hardening
# (CMakeLists.txt), so one of those notes fails the package as an error does.
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 \
  || { cat "$work/lintian.txt" >&2; fail "lintian reports errors"; }
hardening=$(grep -E '^[EWIPX]: [^ ]+: hardening-' "$work/lintian.txt" || true)
[ -z "$hardening" ] || { echo "$hardening" >&2; fail "lintian notes binaries without Debian's hardening"; }
echo "lintian: no errors, no binary without hardening$(grep -q '^[WIPX]: ' "$work/lintian.txt" && echo '; its other findings:')"
grep '^[WIPX]: ' "$work/lintian.txt" | sed 's/^/  /' || true

root="$work/root"
dpkg-deb -x "$deb" "$root"
id=com.brevalon.Brevalon
hicolor="$root/usr/share/icons/hicolor"
expected=(
  usr/bin/brevalon usr/bin/brevalon-pack usr/bin/brevalon-pack-send usr/bin/brevalon-publish
  usr/share/brevalon/web/board.html usr/share/brevalon/web/config.json
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/symbolic/apps/$id-symbolic.svg"
  usr/share/doc/brevalon/copyright usr/share/doc/brevalon/changelog.gz
  usr/share/man/man1/brevalon.1.gz usr/share/man/man1/brevalon-pack.1.gz
  usr/share/man/man1/brevalon-pack-send.1.gz usr/share/man/man1/brevalon-publish.1.gz
)
for size in 16 24 32 48 64 128 256 512; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do [ -s "$root/$file" ] || fail "the package lacks /$file"; done
for size in 16 128 512; do
  file "$hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" || fail "the ${size}px icon has another size"
done

desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
grep -q '^MimeType=.*x-scheme-handler/brevalon;' "$desktop" || fail "the desktop entry does not handle brevalon: URLs"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 \
  || { cat "$work/appstream.txt" >&2; fail "appstreamcli refuses the metainfo"; }

# Start the unpacked app in a profile of its own, away from the user's files and from any
# provisioning file the environment points at. The installation's provisioning file is the
# one below the unpacked prefix: with it, the app has a signing secret and does not say it lacks one.
start() {
  env -u BREVALON_PROVISIONING "$root/usr/bin/brevalon" --profile "$work/profile" --screenshot "$1"
}
printf '{"updateBaseURL": "https://127.0.0.1:9/", "packSigningSecret": "%s"}\n' "$(openssl rand -hex 32)" \
  >"$root/usr/share/brevalon/provisioning.json"
start "$work/installed.png" >"$work/start.log" 2>&1 || { cat "$work/start.log" >&2; fail "the installed app did not start"; }
if grep -q 'no pack-signing secret' "$work/start.log"; then
  fail "the installed app did not read the provisioning file of its own prefix"
fi
[ "$(head -c 8 "$work/installed.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
  || fail "the installed app's screenshot is not a PNG"
echo "the installed app started and saved its window"
[ -n "${BREVALON_PACKAGE_SCREENSHOT:-}" ] && cp "$work/installed.png" "$BREVALON_PACKAGE_SCREENSHOT"

rm "$root/usr/share/brevalon/web/board.html"
if start "$work/without-page.png" >"$work/start.log" 2>&1; then
  fail "the installed app started ready without its own board page: it reads another one"
fi
echo "without its installed board page it does not start ready: it reads its own"
