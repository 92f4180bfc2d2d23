#!/usr/bin/env bash
# A long slideshow on the main window, offscreen: 2,000 ticks over 500 pictures
# of mixed sizes up to 3840 x 2160. The resident memory after the last tick
# against that after the 50th, and the longest tick on the window's thread.
# Usage: measure_slideshow.sh BUILD
# Prints: name<TAB>measured<TAB>budget<TAB>ok|MISSED
set -euo pipefail
build=$(readlink -f "$1")
[ -x "$build/bench/bench_ui" ] || { echo "measure_slideshow: $build/bench/bench_ui is not built" >&2; exit 1; }
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
head -c 651264 /dev/zero >"$T/Vorn.exe"  # release 1.02: game 1 is "starglad"
export QT_QPA_PLATFORM=offscreen
"$build/bench/bench_ui" --slides "$T/"  # in a process of its own: drawing them takes memory
read -r longest p99 after50 after < <("$build/bench/bench_ui" --slideshow "$T/" 2000 2>/dev/null)
python3 - "$longest" "$p99" "$after50" "$after" <<'PY'
import sys
longest, p99, after50, after = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
growth = (after - after50) / 1024
print(f"SlideshowTickLongest\t{longest:.2f} ms (99% within {p99:.2f} ms)\t<= 16 ms\t{'ok' if longest <= 16 else 'MISSED'}")
print(f"SlideshowMemoryGrowth\t{growth:+.1f} MB ({after50 / 1024:.1f} -> {after / 1024:.1f} MB)\t<= 5 MB\t{'ok' if growth <= 5 else 'MISSED'}")
PY
