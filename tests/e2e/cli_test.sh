#!/usr/bin/env bash
# The command line of the real program: its options in a table, "--launch"
# end to end with the stand-in emulator, the window without a display, and
# portable mode. None of it needs a display.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
vornfe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"

emu="$tmp/emu"
make_emulator "$emu" 651264   # release 1.02
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$tmp/elsewhere"

# options | exit status | a line the output must hold (stdout and stderr together)
cases=(
  "--help|0|--launch <N>"
  "--version|0|vornfe 2.03"
  "-v|0|vornfe 2.03"
  "--list --emulator-folder $emu|0|71 Heaven's Gate"
  "--list|0|1 Street Fighter EX (JP)"
  "--launch 5000 --emulator-folder $emu|1|Game 5000 is not in the game list"
  "--launch 3|1|$tmp/elsewhere/Vorn.exe does not exist."
  "--launch x|2|--launch needs a game number"
  "--launch|2|Missing value after '--launch'"
  "--no-such-option|2|Unknown option 'no-such-option'"
  "stray|2|unexpected argument 'stray'"
  "|1|vornfe: cannot open the window: no display"
)
for case in "${cases[@]}"; do
  IFS='|' read -r options status expected <<<"$case"
  set +e
  # shellcheck disable=SC2086
  out=$(cd "$tmp" && timeout 20 "$vornfe" $options 2>&1)
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "'$options' exited with $got, not $status: $out"
  grep -qF -- "$expected" <<<"$out" || fail "'$options' did not print '$expected': $out"
done
# Without a display: exactly one line, and no core dump left behind.
[ "$(cd "$tmp" && "$vornfe" 2>&1 | wc -l)" = 1 ] || fail "more than one line without a display"
[ -z "$(find "$tmp" -maxdepth 1 -name 'core*')" ] || fail "a core file was written"
# A display that is named but does not answer: one line too, and status 1.
set +e
out=$(cd "$tmp" && DISPLAY=:987 timeout 20 "$vornfe" 2>&1)
got=$?
set -e
[ "$got" = 1 ] || fail "an unreachable display exited with $got: $out"
[ "$(wc -l <<<"$out")" = 1 ] || fail "more than one line for an unreachable display: $out"
grep -qF "vornfe: cannot open the window: the display :987 cannot be opened" <<<"$out" || fail "unreachable display: $out"
[ -z "$(find "$tmp" -maxdepth 1 -name 'core*')" ] || fail "a core file was written"
# The command line's folder was not stored.
grep -qx "AppPath=$tmp/elsewhere" "$XDG_CONFIG_HOME/VornFE/VornFE.ini" || fail "--emulator-folder was stored"

# --launch as "Play" would: stored switches ("Game Setting" on), the stored
# renderer (OGL), per-game files, the working folder, the batch line printed.
game="49 Soul Edge (JP) SO3 Ver. A"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "GameSetting=1" "LastUsedRenderer=1"
mkdir -p "$emu/cfg"
echo "own controller" > "$emu/cfg/${game}_controller.cfg"
echo "own core options" > "$emu/cfg/${game}_vorn.cfg"
echo "global renderer" > "$emu/renderer.cfg"
echo "global controller" > "$emu/controller.cfg"
echo "OGL plug-in" > "$emu/ogl_renderer.vrn"
grep -qx "$game" <("$vornfe" --list) || fail "the list does not hold '$game'"
out=$(cd "$tmp" && "$vornfe" --launch 49) || fail "--launch 49 failed: $out"
wait_for_standin "$emu" || fail "the stand-in emulator did not run"
line="\"$emu/Vorn.exe\" 49 --use-config-file=\"$emu/cfg/${game}_vorn.cfg\" --use-renderer-cfg-file=\"$emu/renderer.cfg\" >output.txt"
grep -qxF "Batch line: $line" <<<"$out" || fail "the batch line was not printed: $out"
grep -qF "Started" <<<"$out" || fail "what was started was not printed: $out"
printf '%s\r\n' "$line" | cmp - "$emu/VornFE.bat" || fail "VornFE.bat differs: $(cat -A "$emu/VornFE.bat")"
printf '49\n--use-config-file=%s\n--use-renderer-cfg-file=%s\n' "$emu/cfg/${game}_vorn.cfg" "$emu/renderer.cfg" \
  | cmp - "$emu/standin-args.txt" || fail "arguments differ: $(cat "$emu/standin-args.txt")"
[ "$(cat "$emu/standin-cwd.txt")" = "$emu" ] || fail "working folder was $(cat "$emu/standin-cwd.txt")"
[ "$(cat "$emu/controller.cfg")" = "own controller" ] || fail "the per-game controller file was not copied"
cmp "$emu/ogl_renderer.vrn" "$emu/renderer.vrn" || fail "the stored renderer was not made active"

# An emulator that reports an error: printed, and the exit status says so.
rm -f "$emu/standin-args.txt"
echo "ERROR: rom set souledge not found" > "$emu/standin-says.txt"
set +e
out=$("$vornfe" --launch 49 2>&1)
got=$?
set -e
[ "$got" = 1 ] || fail "an ERROR output exited with $got"
grep -qx "ERROR: rom set souledge not found" <<<"$out" || fail "the ERROR output was not printed: $out"
rm -f "$emu/standin-says.txt"

# Portable mode: a VornFE.ini beside the program is the store.
mkdir -p "$tmp/stick"
cp "$vornfe" "$tmp/stick/vornfe"
printf '[Settings]\nAppPath=%s\nListAvailableGames=1\n' "$emu" > "$tmp/stick/VornFE.ini"
mkdir -p "$emu/roms" && echo rom > "$emu/roms/sfex.zip"
[ "$("$tmp/stick/vornfe" --list)" = "2 Street Fighter EX (US 961219)
3 Street Fighter EX (JP 961130)" ] || fail "portable mode did not use the file beside the program: $("$tmp/stick/vornfe" --list)"
echo "PASS"
