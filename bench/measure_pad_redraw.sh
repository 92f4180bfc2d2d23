#!/usr/bin/env bash
# Arcade mode's pad press to redraw: bench_padredraw presses a virtual pad
# Down and Up in turn and times each press to the end of the paint showing
# it, with a 3840 x 2160 picture, on an X server of 1920 x 1080 and of
# 3840 x 2160. Prints the median (and the worst) against the budget.
# Usage: bench/measure_pad_redraw.sh BUILD_DIR [PRESSES]
# Prints: name<TAB>measured<TAB>budget<TAB>ok|MISSED
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR [PRESSES]}" && pwd)"
presses="${2:-41}"
budget_ms=16
tool="$build/bench/bench_padredraw"
[ -x "$tool" ] || { echo "measure_pad_redraw: $tool is not built" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 3840x2160 plasma:fractal -quality 92 "$tmp/4k.jpg"
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"

measure() {  # NAME WIDTH HEIGHT
  local name="$1" size="$2x$3"
  xvfb-run -a -s "-screen 0 ${size}x24" "$tool" "$tmp/4k.jpg" "$presses" >"$tmp/$name.txt" || return 1
  python3 - "$name" "$tmp/$name.txt" "$budget_ms" <<'PY'
import statistics, sys
name, path, budget = sys.argv[1], sys.argv[2], float(sys.argv[3])
times = [float(l) for l in open(path) if l.strip()]
if not times:
    sys.exit(1)
median = statistics.median(times)
print(f"{name}\t{median:.1f} ms median (worst {max(times):.1f}, {len(times)} presses)"
      f"\t<= {budget:g} ms\t{'ok' if median <= budget else 'MISSED'}")
PY
}

measure ArcadePadToRedraw1080p 1920 1080
measure ArcadePadToRedraw4k 3840 2160
