#!/usr/bin/env bash
# cmake --install into a temporary prefix: the program, the desktop entry, the
# scalable icon and the AppStream metainfo, each accepted by its validator.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

id=org.vornfe.VornFE
for f in bin/vornfe share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
         share/metainfo/$id.metainfo.xml; do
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
echo "PASS"
