#!/usr/bin/env bash
# How soon the background window takes the emulator's window once it is shown,
# end to end under Xvfb with the real launcher: the stand-in window program
# notes on its own clock when its window is mapped and when it is re-parented
# into the host box. Five "Play"s; prints the median and the worst against the
# budget, one line each: name<TAB>measured<TAB>budget<TAB>ok|MISSED. Exits
# non-zero when a budget is missed.
# Usage: bench/measure_hosting.sh BUILD_FOLDER   (holding vornfe and tests/standin_window)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${VORNFE_E2E_INNER:-}" ]; then
  build="$(cd "${1:?usage: measure_hosting.sh BUILD_FOLDER}" && pwd)"
  VORNFE_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build"
fi
build="$1"
source "$here/tests/e2e/lib.sh"
tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
budget=50
runs=5

export VORNFE_STANDIN_WINDOW="$build/tests/standin_window"
export XDG_CONFIG_HOME="$tmp/config"
export VORNFE_STANDIN_TIMES="$tmp/times.txt"
[ -x "$build/vornfe" ] && [ -x "$VORNFE_STANDIN_WINDOW" ] || fail "no vornfe or tests/standin_window in $build"
emu="$tmp/emu"
make_emulator "$emu" 500000
# Shown three seconds after "Play": the background window is up by then (the
# launch waits up to two seconds for the output check before it opens it).
printf '3\nVoRn 2002 0.9-beta (c) stand-in makers\n' > "$emu/standin-window.txt"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "Bezel=True"

"$build/vornfe" & pid=$!
main=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"
taken() { grep -q '^reparented ' "$VORNFE_STANDIN_TIMES" 2>/dev/null; }
figures=()
for _ in $(seq 1 "$runs"); do
  rm -f "$VORNFE_STANDIN_TIMES"
  press "$main" Return
  bezel=$(wait_for_window '^VoRn$' 10) || fail "the background window did not open"
  wait_until 10 taken || fail "the emulator's window was never hosted"
  mapped=$(sed -n 's/^mapped //p' "$VORNFE_STANDIN_TIMES")
  reparented=$(sed -n 's/^reparented //p' "$VORNFE_STANDIN_TIMES")
  figures+=($((reparented - mapped)))
  press "$bezel" Escape
  kill "$(cat "$emu/standin-window.pid")" 2>/dev/null || true
  sleep 0.3
done

sorted=($(printf '%s\n' "${figures[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
worst=${sorted[$((runs - 1))]}
missed=0
line() {
  local verdict=ok
  [ "$2" -le "$budget" ] || { verdict=MISSED; missed=1; }
  printf '%s\t%s ms\t<= %s ms\t%s\n' "$1" "$2" "$budget" "$verdict"
}
line "hosting: mapped to re-parented, median of $runs" "$median"
line "hosting: mapped to re-parented, worst of $runs" "$worst"
exit "$missed"
