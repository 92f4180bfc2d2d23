#!/usr/bin/env bash
# An emulator that prints "ERROR" shows its whole output in a message box; a
# missing emulator gives its message before the window and disables "Play".
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
vornfe="$1"

# 1. The error report.
emu="$tmp/emu"
make_emulator "$emu" 434176
printf 'Starting\nERROR: rom set not found\n' > "$emu/standin-says.txt"
export XDG_CONFIG_HOME="$tmp/config"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedVersion=0.5"
"$vornfe" & pid=$!
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"
[ -e "$emu/vorn.cfg" ] && fail "vorn.cfg was rewritten although the release did not change"
press "$win" Return
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
[ "$(head -n 1 "$emu/standin-args.txt")" = 1 ] || fail "game 1 was not started"
# Windows with the main window's title other than the main window itself.
other_windows() { xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' | grep -vx "$win" || true; }
box_open() { [ -n "$(other_windows)" ]; }
box_closed() { ! box_open; }
wait_until 6 box_open || fail "no message box for the error output"
press "$(other_windows | head -n 1)" Return
wait_until 5 box_closed || fail "the message box did not close"
exit_launcher "$win" "$pid" || fail "File > Exit did not close the launcher"
pid=""

# 1b. With "&Use Background Graphic" ticked, a launch that failed opens no
# background window over an emulator that is not there.
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedVersion=0.5" "Bezel=True"
rm -f "$emu/standin-cwd.txt"
"$vornfe" & pid=$!
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"
press "$win" Return
wait_until 6 box_open || fail "no message box for the error output"
press "$(other_windows | head -n 1)" Return
wait_until 5 box_closed || fail "the message box did not close"
bezel_open() { xdotool search --onlyvisible --name '^VoRn$' >/dev/null 2>&1; }
wait_until 1 bezel_open && fail "the background window opened after a failed launch"
exit_launcher "$win" "$pid" || fail "File > Exit did not close the launcher"
pid=""

# 2. The missing emulator: the message, then the folder chooser; cancelled,
# start-up goes on with "Play" disabled and writes nothing into the folder
# (not even the core options file the release change would rewrite).
empty="$tmp/empty"
mkdir -p "$empty"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$empty" "LastUsedVersion=0.5"
"$vornfe" & pid=$!
box=$(wait_for_window '^VoRn Front End$') || fail "no message for the missing emulator"
xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' >/dev/null && fail "the main window showed before the message"
press "$box" Return
chooser=$(wait_for_window '^Choose the folder that holds Vorn\.exe$') || fail "the folder chooser did not open"
press "$chooser" Escape
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open after the chooser was cancelled"
press "$win" Return
exit_launcher "$win" "$pid" || fail "File > Exit did not close the launcher"
pid=""
[ -e "$empty/VornFE.bat" ] && fail "Play was not disabled"
[ -z "$(ls -A "$empty")" ] || fail "start-up wrote into the folder without the emulator: $(ls -A "$empty")"
echo "PASS"
