#!/usr/bin/env bash
# Start-up of BUILD/vornfe against a bare Qt window (bench_bare), alternating in
# one Xvfb: the time from the start to the mapped main window and the peak
# resident memory then, as medians of the ratios. Three emulator folders: a
# 640 x 480 first picture, a 3840 x 2160 one, and a 640 x 480 one with
# "ListAvailableGames" on and 100,000 files in roms/ (a shared romset folder).
# Usage: measure_startup.sh BUILD   (VORNFE_BENCH_PAIRS pairs each, 9 unless set)
# Prints: name<TAB>measured<TAB>budget<TAB>ok|MISSED
set -euo pipefail
build=$(readlink -f "$1")
pairs=${VORNFE_BENCH_PAIRS:-9}
bin=$build/vornfe bare=$build/bench/bench_bare waitmap=$build/bench/bench_waitmap
for p in "$bin" "$bare" "$waitmap"; do [ -x "$p" ] || { echo "measure_startup: $p is not built" >&2; exit 1; }; done
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT

# emulator NAME PICTURE_SIZE FILTER: a folder of release 1.02 whose first game has a picture.
emulator() {
  local e=$T/$1
  mkdir -p "$e/emu/shots" "$e/emu/roms" "$e/config/VornFE" "$e/run"; chmod 700 "$e/run"
  printf '#!/bin/sh\nexit 0\n' >"$e/emu/Vorn.exe"
  head -c $((651264 - $(stat -c %s "$e/emu/Vorn.exe"))) /dev/zero | tr '\0' '#' >>"$e/emu/Vorn.exe"
  chmod +x "$e/emu/Vorn.exe"
  convert -size "$2" plasma:fractal -quality 92 "$e/emu/shots/starglad.jpg"
  printf '[Settings]\nAppPath=%s/\nLastUsedVersion=1.02\nListAvailableGames=%s\n' "$e/emu" "$3" \
    >"$e/config/VornFE/VornFE.ini"
}
emulator small 640x480 0
emulator large 3840x2160 0
emulator roms 640x480 1
# 100,000 archives, a few of them the catalogue's, as links to two files (a
# file holds at most 65,000 links): quick to make, each one non-empty.
python3 - "$T/roms/emu/roms" <<'PY'
import os, random, sys
folder = sys.argv[1]
r = random.Random(7)
names = {"starglad", "tekken", "souledge", "xevi3dg", "ehrgeiz", "mrdrillr"}
while len(names) < 100000:
    names.add("".join(r.choice("abcdefghijklmnopqrstuvwxyz0123456789_") for _ in range(r.randint(4, 10))))
sources = [os.path.join(folder, ".one"), os.path.join(folder, ".two")]
for s in sources:
    with open(s, "wb") as f:
        f.write(b"PK\x03\x04")
for i, name in enumerate(sorted(names)):
    os.link(sources[i // 60000], os.path.join(folder, name + ".zip"))
for s in sources:
    os.unlink(s)
PY

{
  echo "set -u"
  for i in $(seq "$pairs"); do
    for kind in small large roms; do
      echo "export XDG_CONFIG_HOME=$T/$kind/config XDG_RUNTIME_DIR=$T/$kind/run"
      echo "echo \"$kind bare \$($waitmap 'Vorn Front-End 2.03' $bare)\""
      echo "echo \"$kind vornfe \$($waitmap 'Vorn Front-End 2.03' $bin)\""
    done
  done
} >"$T/run.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$T/run.sh" 2>/dev/null >"$T/out.txt" || true

python3 - "$T/out.txt" <<'PY'
import statistics as st, sys
rows = [l.split() for l in open(sys.argv[1]) if len(l.split()) == 4]
names = {"small": "640x480", "large": "3840x2160", "roms": "Roms100k"}
for kind, label in names.items():
    runs = {w: [(float(r[2]), float(r[3])) for r in rows if r[0] == kind and r[1] == w] for w in ("bare", "vornfe")}
    pairs = list(zip(runs["bare"], runs["vornfe"]))
    if not pairs:
        print(f"StartupTime{label}\tno window\t<= 1.15x\tMISSED")
        continue
    time = st.median(v[0] / b[0] for b, v in pairs)
    memory = st.median(v[1] / b[1] for b, v in pairs)
    bare_ms, ms = st.median(b[0] for b, _ in pairs), st.median(v[0] for _, v in pairs)
    bare_mb, mb = st.median(b[1] for b, _ in pairs) / 1024, st.median(v[1] for _, v in pairs) / 1024
    print(f"StartupTime{label}\t{time:.2f}x ({ms:.0f} ms, bare {bare_ms:.0f} ms)\t<= 1.15x\t{'ok' if time <= 1.15 else 'MISSED'}")
    print(f"StartupMemory{label}\t{memory:.2f}x ({mb:.1f} MB, bare {bare_mb:.1f} MB)\t<= 1.2x\t{'ok' if memory <= 1.2 else 'MISSED'}")
PY
