#!/usr/bin/env bash
# Times the program's scan and comparison of two trees of N files each against
# find listing the same trees, and measures its peak memory per scanned file.
#   bench/scan_compare.sh [N] [work folder]
# N defaults to 200000. Without a work folder the trees go to a fresh temporary
# folder that is removed at the end; a given one is reused when it already
# holds trees of that N.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:-200000}"
baseCount=1000
runs=10

if [ $# -ge 2 ]; then
  work="$2"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is needed (apt-get install time)" >&2; exit 1; }

cmake --preset release -S "$top" >/dev/null
cmake --build --preset release >/dev/null
program="$top/build/release/app/twinfold"

makeTrees() {  # folder count
  if [ ! -f "$1/count" ] || [ "$(cat "$1/count")" != "$2" ]; then
    rm -rf "$1"
    mkdir -p "$1/docs"
    python3 "$top/bench/make_trees.py" "$1" "$2"
    echo "$2" >"$1/count"
  fi
}
makeTrees "$work/large" "$count"
makeTrees "$work/small" "$baseCount"

# One run: the subfolder question answered S; the end of input ends the run at
# the first prompt after the lists.
programRun() {  # folder
  echo "printf S | TWINFOLD_DRIVE_C='$1/internal' TWINFOLD_DRIVE_E='$1/extra'" \
    "TWINFOLD_DOCUMENTS='$1/docs' '$program' 'E:\\Data' >/dev/null"
}
findRun="find '$work/large/internal/Data' '$work/large/extra/Data' -type f -printf '%s %T@ %P\n' >/dev/null"

hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n twinfold "$(programRun "$work/large")" -n find "$findRun" >&2

peakKilobytes() {  # folder: the median of five runs
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M sh -c "$(programRun "$1")" 2>&1 >/dev/null | tail -1
  done | sort -n | sed -n 3p
}
largePeak="$(peakKilobytes "$work/large")"
smallPeak="$(peakKilobytes "$work/small")"

echo "cores                 $(nproc)"
python3 - "$work/times.json" "$count" "$baseCount" "$largePeak" "$smallPeak" <<'PY'
import json, sys
times, count, base, large, small = sys.argv[1], *map(int, sys.argv[2:])
medians = {r["command"]: r["median"] for r in json.load(open(times))["results"]}
program, find = medians["twinfold"], medians["find"]
scanned, baseScanned = 2 * count, 2 * base
perFile = (large - small) * 1024 / (scanned - baseScanned)
print(f"files per side        {count}")
print(f"median twinfold       {program:.3f} s")
print(f"median find           {find:.3f} s")
print(f"ratio                 {program / find:.2f}  (goal at most 1.5)")
print(f"peak memory           {large} KB  (base run of {base} per side: {small} KB)")
print(f"per scanned file      {perFile:.0f} bytes  (goal under 200)")
PY
