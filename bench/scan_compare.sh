#!/usr/bin/env bash
# Times the program's scan and comparison of two trees of N files each against
# find listing the same trees (one find over both, and one per tree side by
# side), measures its peak memory per scanned file, and times a run whose
# extramemory tree answers each folder listing 1 ms late.
#   bench/scan_compare.sh [N] [work folder]
# N defaults to 200000. Without a work folder the trees go to a fresh temporary
# folder that is removed at the end; a given one is reused when it already
# holds trees of that N. COMPARE_WITH=program times another build beside this
# one in the same runs (time only), as "other".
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
programRun() {  # folder [environment [program]]
  echo "printf S | ${2:-} TWINFOLD_DRIVE_C='$1/internal' TWINFOLD_DRIVE_E='$1/extra'" \
    "TWINFOLD_DOCUMENTS='$1/docs' '${3:-$program}' 'E:\\Data' >/dev/null"
}
other=()
otherSlow=()
if [ -n "${COMPARE_WITH:-}" ]; then
  other=(-n other "$(programRun "$work/large" "" "$COMPARE_WITH")")
fi
findOf() {  # trees
  echo "find $* -type f -printf '%s %T@ %P\n' >/dev/null"
}
findRun="$(findOf "'$work/large/internal/Data'" "'$work/large/extra/Data'")"
findsRun="$(findOf "'$work/large/internal/Data'") & $(findOf "'$work/large/extra/Data'"); wait"

hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n twinfold "$(programRun "$work/large")" "${other[@]}" -n find "$findRun" -n finds "$findsRun" >&2

# Slow sides: a preloaded shim delays every folder listing below the
# extramemory tree, then below both trees. With the sides walked at once, the
# second run takes little longer than the first.
gcc -O2 -shared -fPIC -o "$work/slow_listing.so" "$top/bench/slow_listing.c" -ldl
folders="$(find "$work/large/extra/Data" -type d | wc -l)"
slowBelow() {  # tree [program]
  programRun "$work/large" "LD_PRELOAD='$work/slow_listing.so' SLOW_LISTING_BELOW='$1' \
    SLOW_LISTING_MICROSECONDS=1000" "${2:-}"
}
if [ -n "${COMPARE_WITH:-}" ]; then
  otherSlow=(-n otherSlow "$(slowBelow "$work/large/extra/Data" "$COMPARE_WITH")"
    -n otherSlowBoth "$(slowBelow "$work/large/" "$COMPARE_WITH")")
fi
hyperfine --style basic --warmup 1 --runs 3 --export-json "$work/slow.json" \
  -n slow "$(slowBelow "$work/large/extra/Data")" -n slowBoth "$(slowBelow "$work/large/")" \
  "${otherSlow[@]}" >&2

peakKilobytes() {  # folder [program]: the median of five runs
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M sh -c "$(programRun "$1" "" "${2:-}")" 2>&1 >/dev/null | tail -1
  done | sort -n | sed -n 3p
}
largePeak="$(peakKilobytes "$work/large")"
smallPeak="$(peakKilobytes "$work/small")"
otherPeak=0
[ -n "${COMPARE_WITH:-}" ] && otherPeak="$(peakKilobytes "$work/large" "$COMPARE_WITH")"

echo "cores                 $(nproc)"
python3 - "$work/times.json" "$work/slow.json" "$count" "$baseCount" "$largePeak" "$smallPeak" \
  "$folders" "$otherPeak" <<'PY'
import json, sys
times, slow, count, base, large, small, folders, otherPeak = *sys.argv[1:3], *map(int, sys.argv[3:])
medians = {r["command"]: r["median"] for r in json.load(open(times))["results"]}
program, find, finds = medians["twinfold"], medians["find"], medians["finds"]
slowMedians = {r["command"]: r["median"] for r in json.load(open(slow))["results"]}
slowProgram, slowBoth = slowMedians["slow"], slowMedians["slowBoth"]
floor = folders * 0.001
scanned, baseScanned = 2 * count, 2 * base
print(f"files per side        {count}")
print(f"median twinfold       {program:.3f} s")
print(f"median find           {find:.3f} s  (over both trees)")
print(f"median two finds      {finds:.3f} s  (one per tree, side by side)")
print(f"twinfold / find       {program / find:.2f}  (goal at most 0.6)")
print(f"two finds / find      {finds / find:.2f}")
print(f"peak memory           {large} KB  (base run of {base} per side: {small} KB)")
print(f"per scanned file      {large * 1024 / scanned:.0f} bytes, whole process  (goal at most 160)")
print(f"beyond the base run   {(large - small) * 1024 / (scanned - baseScanned):.0f} bytes")
print(f"slow extramemory      {slowProgram:.3f} s  ({folders} folders a side x 1 ms = {floor:.3f} s)")
print(f"both sides slow       {slowBoth:.3f} s  ({slowBoth / slowProgram:.2f} x one slow side)")
if "other" in medians:
    other, otherSlow, otherBoth = medians["other"], slowMedians["otherSlow"], slowMedians["otherSlowBoth"]
    print(f"other build           {other:.3f} s  (twinfold / other {program / other:.2f})")
    print(f"other, slow extra     {otherSlow:.3f} s  (twinfold / other {slowProgram / otherSlow:.2f})")
    print(f"other, both slow      {otherBoth:.3f} s  (twinfold / other {slowBoth / otherBoth:.2f})")
    print(f"other, peak memory    {otherPeak} KB  ({otherPeak * 1024 / scanned:.0f} bytes a scanned file)")
PY
