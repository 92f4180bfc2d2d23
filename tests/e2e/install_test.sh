#!/usr/bin/env bash
# What a user does after the demo: the program alone is built (as the demo
# builds it), then `cmake --install` into a temporary prefix, each installed
# file accepted by its validator; then `cpack`'s .deb: relations that install
# on a 64-bit-only system, a stripped program, and lintian without an error.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"

# Generated files the install takes must come back with the program's build.
rm -f "$build/data/org.vornfe.VornFE.svg" "$build/data/changelog.Debian.gz"
cmake --build "$build" --target vornfe >/dev/null || fail "building the program alone failed"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install after building the program alone failed"

id=org.vornfe.VornFE
for f in bin/vornfe share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
         share/metainfo/$id.metainfo.xml share/doc/vornfe/copyright share/doc/vornfe/changelog.Debian.gz; do
  [ -s "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/vornfe" ] || fail "bin/vornfe is not executable"
"$prefix/bin/vornfe" --version | grep -qx 'vornfe 2.03' || fail "the installed program does not run"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate rejected the entry"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" \
  || fail "appstreamcli rejected the metainfo"
# The entry names the installed program and icon.
grep -qx 'Exec=vornfe' "$prefix/share/applications/$id.desktop" || fail "Exec is not the installed program"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "Icon is not the installed icon"
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the icon is not an SVG"

# The package.
(cd "$tmp" && cpack -G DEB -B "$tmp/pkg" --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack failed"
deb=$(ls "$tmp"/pkg/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# Wine without its 32-bit part (that pulls i386 packages), and SDL for pads, which is loaded at run time.
[ "$(dpkg-deb -f "$deb" Recommends)" = 'wine, libsdl2-2.0-0' ] || fail "Recommends is '$(dpkg-deb -f "$deb" Recommends)', not wine and SDL"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt libraries: $depends"
grep -q 'wine' <<<"$depends" && fail "Depends names Wine: $depends"
dpkg-deb -x "$deb" "$tmp/root"
program="$tmp/root/usr/bin/vornfe"
[ -x "$program" ] || fail "the package holds no usr/bin/vornfe"
readelf -S "$program" | grep -qE '\.debug_|\.symtab' && fail "the packaged program is not stripped"
"$program" --version | grep -qx 'vornfe 2.03' || fail "the packaged program does not run"
lintian --fail-on error --suppress-tags binary-without-manpage "$deb" >"$tmp/lintian.txt" 2>&1 \
  || fail "lintian found errors: $(cat "$tmp/lintian.txt")"
echo "PASS"
