#!/usr/bin/env bash
# Hosting under a window manager (openbox): the manager frames the emulator's
# window first; the launcher withdraws it, takes it once the manager has let
# go, and the manager does not take it back. Escape hides it on the desktop,
# where the manager leaves it hidden.
# Usage: hosting_wm_test.sh VORNFE STANDIN_WINDOW_PROGRAM
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"
export VORNFE_STANDIN_WINDOW="$2"
export XDG_CONFIG_HOME="$tmp/config"
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"

info() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
parent_of() { printf '%d' "$(xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')"; }
root_id() { printf '%d' "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"; }
managed_by_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$tmp"' EXIT
wait_until 30 managed_by_wm || fail "openbox did not start"  # slow on a loaded machine

emu="$tmp/emu"
make_emulator "$emu" 500000
printf '2\nVoRn 2002 0.9-beta (c) stand-in makers\n' > "$emu/standin-window.txt"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "Bezel=True"

"$vornfe" & pid=$!
main=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"
press "$main" Return
bezel=$(wait_for_window '^VoRn$' 10) || fail "the background window did not open"
bezel=$(printf '%d' "$bezel")

# The window is in the host box when its parent's parent is the background window.
win=""
standin_window() { win=$(xdotool search --name '^VoRn 2002 0\.9-beta' 2>/dev/null | head -n 1) && [ -n "$win" ]; }
wait_until 10 standin_window || fail "the stand-in's window never opened"
in_box() { [ "$(parent_of "$(parent_of "$win")")" = "$bezel" ]; }
wait_until 10 in_box || fail "the window was not taken from the window manager"

# The manager has let go for good: still in the box, shown, filling it, a while later.
sleep 1.5
in_box || fail "the window manager took the window back"
[ "$(info "$win" 'Map State')" = IsViewable ] || fail "the hosted window is not shown"
got="$(info "$win" 'Relative upper-left X') $(info "$win" 'Relative upper-left Y') $(info "$win" Width) $(info "$win" Height)"
[ "$got" = "0 0 640 480" ] || fail "emulator window at $got in the box, expected 0 0 640 480"
box=$(parent_of "$win")
[ "$(info "$box" Width)x$(info "$box" Height)" = 640x480 ] || fail "the host box is $(info "$box" Width)x$(info "$box" Height)"

# Escape: hidden on the desktop; the manager does not show it again.
press "$bezel" Escape
sleep 1
[ "$(parent_of "$win")" = "$(root_id)" ] || fail "the window was not given back to the desktop"
[ "$(info "$win" 'Map State')" = IsUnMapped ] || fail "the window manager showed the released window"
kill -0 "$(cat "$emu/standin-window.pid")" || fail "the emulator's program ended"
kill "$(cat "$emu/standin-window.pid")"
echo "PASS"
