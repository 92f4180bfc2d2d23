#!/usr/bin/env bash
# How long after the emulator's exit its error appears: "Play" on a stand-in
# that prints "ERROR" and exits at once, under Xvfb; the moment the stand-in
# ends against the moment the message box is mapped (seen by xev on the
# root window). Prints name, measured, budget and ok|MISSED, one line each.
# Usage: bench/measure_error_latency.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-7}"
budget_ms=100
if [ -z "${VORNFE_BENCH_INNER:-}" ]; then
  VORNFE_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/lib.sh"
tmp=$(mktemp -d)
pid="" xev_pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null; rm -rf "$tmp"' EXIT

# The stand-in: its last act is to note the moment it ends (bash's clock, as the log's).
emu="$tmp/emu"
mkdir -p "$emu"
cat >"$emu/Vorn.exe" <<'EOF'
#!/bin/bash
echo "ERROR: cannot open roms"
echo "$EPOCHREALTIME" >exited.tmp && mv exited.tmp exited.txt
exit 0
EOF
size=$(stat -c %s "$emu/Vorn.exe")
head -c $((434176 - size - 1)) /dev/zero | tr '\0' '#' >>"$emu/Vorn.exe"   # release 0.5
printf '\n' >>"$emu/Vorn.exe"
chmod +x "$emu/Vorn.exe"
export XDG_CONFIG_HOME="$tmp/config"
store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedVersion=0.5"

# Every window mapped at the top level, stamped as it comes.
stdbuf -oL xev -root -event substructure 2>/dev/null |
  while IFS= read -r line; do
    [[ "$line" == MapNotify* ]] && { IFS= read -r detail; printf '%s %s\n' "$EPOCHREALTIME" "$detail"; }
  done >"$tmp/maps.log" &
xev_pid=$!

"$build/vornfe" & pid=$!
win=$(wait_for_window '^Vorn Front-End 2\.03$') || fail "the main window did not open"
boxes() { xdotool search --onlyvisible --name '^Vorn Front-End 2\.03$' | grep -vx "$win" || true; }
box_open() { [ -n "$(boxes)" ]; }
box_closed() { ! box_open; }

measured=()
for _ in $(seq 1 "$runs"); do
  rm -f "$emu/exited.txt"
  press "$win" Return
  wait_until 10 box_open || fail "no message box for the error"
  box=$(boxes | head -n 1)
  exited=$(cat "$emu/exited.txt")
  hex=$(printf '0x%x' "$box")
  mapped=$(grep -F "window $hex," "$tmp/maps.log" | tail -n 1 | cut -d' ' -f1)
  [ -n "$mapped" ] || fail "the box's map was not seen"
  measured+=("$(awk -v a="$exited" -v b="$mapped" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
  press "$box" Return
  wait_until 5 box_closed || fail "the message box did not close"
done
exit_launcher "$win" "$pid" || true
pid=""

sorted=$(printf '%s\n' "${measured[@]}" | sort -n)
median=$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")
worst=$(tail -n 1 <<<"$sorted")
for row in "error box after exit (median of $runs)|$median" "error box after exit (worst of $runs)|$worst"; do
  name=${row%|*} value=${row#*|}
  verdict=$(awk -v v="$value" -v b="$budget_ms" 'BEGIN { print (v <= b ? "ok" : "MISSED") }')
  printf '%s\t%s ms\t<= %s ms\t%s\n' "$name" "$value" "$budget_ms" "$verdict"
done
