#!/usr/bin/env bash
# Arcade mode's key to redraw on the real launcher, on an X server of the
# size measured: Down and Up in turn through XTEST, each timed from the key
# to the window's damage (bench_keydamage), with a 3840 x 2160 picture for
# every game. Prints, for 1920 x 1080 and 3840 x 2160, the median (and the
# worst, and how much of the screen a move repaints) against its budget:
# 16 ms at 1920 x 1080, 8 ms at 3840 x 2160.
# Usage: bench/measure_arcade_redraw.sh BUILD_DIR [PRESSES]
# Prints: name<TAB>measured<TAB>budget<TAB>ok|MISSED
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR [PRESSES]}" && pwd)"
presses="${2:-41}"
here="$(cd "$(dirname "$0")/.." && pwd)"
for tool in "$build/vornfe" "$build/bench/bench_keydamage"; do
  [ -x "$tool" ] || { echo "measure_arcade_redraw: $tool is not built" >&2; exit 1; }
done
source "$here/tests/e2e/lib.sh"
tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT

# Release 1.02; every rom set the catalogue knows shows the same large picture.
emu="$tmp/emu"
make_emulator "$emu" 651264
mkdir -p "$emu/shots"
convert -size 3840x2160 plasma:fractal -quality 92 "$tmp/4k.jpg"
for set in $(grep -oP '^\s*\{"[^"]*", "\K[A-Za-z0-9_]+(?=")' "$here/src/launcher/catalogue.cpp" | sort -u); do
  ln -s "$tmp/4k.jpg" "$emu/shots/$set.jpg"
done
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"

measure() {  # NAME WIDTH HEIGHT BUDGET_MS
  local name="$1" size="$2x$3" budget_ms="$4"
  store_ini "$XDG_CONFIG_HOME" "[Settings]" "AppPath=$emu" "LastUsedVersion=1.02" "LastUsedGame=10"
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    set -euo pipefail
    source "$1/tests/e2e/lib.sh"
    "$2/vornfe" --arcade & pid=$!
    trap "kill $pid 2>/dev/null" EXIT
    win=$(wait_for_window "^VornFE Arcade Mode$" 30) || { echo "no arcade window" >&2; exit 1; }
    sleep 1
    "$2/bench/bench_keydamage" "$win" "$3" Down Up
  ' _ "$here" "$build" "$presses" >"$tmp/$name.txt" || return 1
  python3 - "$name" "$tmp/$name.txt" "$budget_ms" <<'PY'
import statistics, sys
name, path, budget = sys.argv[1], sys.argv[2], float(sys.argv[3])
rows = [tuple(map(float, l.split())) for l in open(path) if l.strip()]
if not rows:
    sys.exit(1)
first = [r[0] for r in rows]
share = statistics.median(r[2] for r in rows)
median = statistics.median(first)
print(f"{name}\t{median:.1f} ms median (worst {max(first):.1f}, {len(rows)} moves, {share:.0%} of the screen redrawn)"
      f"\t<= {budget:g} ms\t{'ok' if median <= budget else 'MISSED'}")
PY
}

measure ArcadeKeyToRedraw1080p 1920 1080 16
measure ArcadeKeyToRedraw4k 3840 2160 8
