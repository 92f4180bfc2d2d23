#!/usr/bin/env bash
# The first "Play" of a Windows emulator on Linux, with real Wine and a new
# prefix, under a window manager: no window of Wine's appears while Wine
# makes its prefix, nothing of Wine's reaches the launcher's terminal, and
# the game starts once Wine is ready. Prints how long that first Play waited.
# Usage: wine_first_run_test.sh VORNFE WINDOWS_PROGRAM WINE
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1" program="$2" wine="$3"
export XDG_CONFIG_HOME="$tmp/config"
unset WINEPREFIX WINEDLLOVERRIDES WINEDEBUG
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup --tests installs it)"
managed_by_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null || true
      WINEPREFIX="$tmp/prefix" "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
wait_until 30 managed_by_wm || fail "openbox did not start"

emu="$tmp/emu"
mkdir -p "$emu"
cp "$program" "$emu/Vorn.exe"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "WineCommand=$wine" "WinePrefix=$tmp/prefix"

# Any visible window of Wine's (its classes are the Windows programs' names),
# or any named window but the launcher's and the manager's.
foreign_windows() {
  local w name
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    case "$name" in "" | "Vorn Front-End 2.03" | Openbox) ;; *) echo "window \"$name\"" ;; esac
  done
  xdotool search --onlyvisible --class '\.exe$' 2>/dev/null | sed 's/^/a window of class .exe: /' || true
}

"$vornfe" 2>"$tmp/terminal.txt" & pid=$!
main=$(wait_for_window '^Vorn Front-End 2\.03$' 60) || fail "the main window did not open"
started=$SECONDS
press "$main" Return
seen=""
ran() { grep -q "the Windows program ran" "$emu/output.txt" 2>/dev/null; }
until ran; do
  seen+=$(foreign_windows)
  [ $((SECONDS - started)) -lt 300 ] || fail "the game had not started 300 s after Play"
  sleep 0.3
done
echo "The first Play waited $((SECONDS - started)) s for Wine's new prefix and the game's start"
[ -z "$seen" ] || fail "a window of Wine's appeared: $(sort -u <<<"$seen")"
[ -f "$tmp/prefix/.update-timestamp" ] || fail "Wine did not make its prefix"
echo "Wine's prefix: $(du -sh "$tmp/prefix" | cut -f1)"
exit_launcher "$main" "$pid" || fail "the launcher did not exit"
pid=""
if grep -E '^(wine:|[0-9a-f]{4}:(err|fixme|warn):)|wine32 is missing' "$tmp/terminal.txt"; then
  fail "Wine's words reached the launcher's terminal"
fi
echo "PASS"
