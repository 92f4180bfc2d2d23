#!/usr/bin/env bash
# What a user does after the demo: the program alone is built (as the demo
# builds it), then `cmake --install` into a temporary prefix, each installed
# file accepted by its validator; then `cpack`'s .deb: relations that install
# on a 64-bit-only system, a stripped program, and lintian without an error.
# Both ways of removing (the README's commands, dpkg -r) leave nothing.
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

# The README's uninstall leaves nothing of ours, and what was there before
# (another program's file, the prefix's own bin and share) stays.
mkdir -p "$prefix/share/doc/other"
echo keep > "$prefix/share/doc/other/keep.txt"
readme="$(dirname "$0")/../../README.md"
uninstall=$(awk '/so this removes it again/ { found = 1 } found && /^    / { print substr($0, 5); go = 1; next }
                 go { exit }' "$readme")
[ -n "$uninstall" ] || fail "the README's uninstall commands were not found"
(cd "$build/.." && bash -euo pipefail -c "${uninstall//build-demo/$build}") || fail "the README's uninstall failed"
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./bin ./share ./share/doc ./share/doc/other ./share/doc/other/keep.txt " ] \
  || fail "the README's uninstall left: $left"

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
# Installed and removed by dpkg in a root of its own: nothing is left but
# dpkg's records and another program's file that was there before.
dpkgroot="$tmp/dpkgroot"
mkdir -p "$dpkgroot/var/lib/dpkg/info" "$dpkgroot/var/lib/dpkg/updates" "$dpkgroot/usr/share/doc/other"
touch "$dpkgroot/var/lib/dpkg/status"
echo keep > "$dpkgroot/usr/share/doc/other/keep.txt"
dpkg --root="$dpkgroot" --force-depends --force-script-chrootless --force-not-root -i "$deb" >/dev/null 2>&1 \
  || fail "dpkg could not install the package into a private root"
[ -x "$dpkgroot/usr/bin/vornfe" ] || fail "dpkg -i installed no usr/bin/vornfe"
dpkg --root="$dpkgroot" --force-script-chrootless --force-not-root -r vornfe >/dev/null 2>&1 || fail "dpkg -r failed"
left=$(cd "$dpkgroot" && find . -mindepth 1 -not -path './var/*' | sort | tr '\n' ' ')
[ "$left" = "./usr ./usr/share ./usr/share/doc ./usr/share/doc/other ./usr/share/doc/other/keep.txt ./var " ] \
  || fail "dpkg -r left: $left"
lintian --fail-on error --suppress-tags binary-without-manpage "$deb" >"$tmp/lintian.txt" 2>&1 \
  || fail "lintian found errors: $(cat "$tmp/lintian.txt")"
echo "PASS"
