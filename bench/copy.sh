#!/usr/bin/env bash
# Times a copy batch of the program beside `cp -r --preserve=timestamps` of the
# same files, alone and followed by `sync -f` of the target (the program puts
# every copy on the device before its batch ends, so this is the fair peer),
# and beside `rsync -rt --fsync`: 2000 small files into a fresh target, the
# same 2000 over older copies of themselves (each replaces its partner), the
# 2000 into folders that differ from theirs only in case, then one file of
# 1 GiB. Each figure is the best of a few rounds with warm caches; everything
# is synced before each timed run. The program's figure is one whole run
# (scan, comparison, copy batch with its fail-safe copies); the scan-only run
# beside it is what of that is not copying, so the batch alone is the one
# less the other, the figure that compares with the others.
# Needs rsync (Debian package rsync).
# Usage: bench/copy.sh [program]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-}"
if [ -z "$program" ]; then
  cmake --preset release -S "$top" >/dev/null
  cmake --build --preset release >/dev/null
  program="$top/build/release/app/twinfold"
fi
rounds="${ROUNDS:-5}"
work="$(mktemp -d -t twinfold-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export TWINFOLD_DRIVE_C="$work/c" TWINFOLD_DRIVE_E="$work/e" XDG_DATA_HOME="$work/xdg"
mkdir -p "$work/c" "$work/e" "$work/xdg"

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
best() { sort -g | head -n 1; }

# Runs the program on the control file; $1 is the menu line (12 copies, X does not).
run_program() {
  printf 'S%s\n\n' "$1" | "$program" "E:\\pair.txt" >"$work/out.txt"
}

# Fresh targets; with "old" older copies of every file in place, with "cased"
# the target's folders there already, in capitals.
fresh_targets() {
  rm -rf "$work/e/dst" "$work/cp" "$work/rs"
  mkdir "$work/e/dst"
  if [ "${1:-}" = cased ]; then
    # The target's folders in capitals among 2000 other folders: each new
    # file's folder is found by its pairing key, not as spelt.
    for d in "$work/c/src"/*/; do d=$(basename "$d"); mkdir "$work/e/dst/${d^^}"; done
    (cd "$work/e/dst" && seq -w 1 2000 | sed 's/^/other/' | xargs mkdir)
  fi
  if [ "${1:-}" = old ]; then
    cp -r "$work/c/src/." "$work/e/dst"
    find "$work/e/dst" -type f -exec touch -d 2001-01-01 {} +
    cp -r --preserve=timestamps "$work/e/dst" "$work/cp"
    cp -r --preserve=timestamps "$work/e/dst" "$work/rs"
  fi
  sync
}

# bench <name> [old|cased] : the source is $work/c/src, prepared by the caller
bench() {
  local name="$1" targets="${2:-}" t0 t1 p=() s=() c=() cs=() r=()
  printf '%s\r\n' "* bench" 'C:\src' 'E:\dst' >"$work/e/pair.txt"
  cp -r --preserve=timestamps "$work/c/src" "$work/warm" && rm -rf "$work/warm"
  local from="$work/c/src" into="$work/cp" rsync_into="$work/rs"
  # Into existing copies, the contents go over them; else the folder is made.
  if [ "$targets" = old ]; then from="$work/c/src/."; fi
  for _ in $(seq "$rounds"); do
    fresh_targets "$targets"
    t0=$(now); run_program X; t1=$(now)
    s+=("$(minus "$t1" "$t0")")
    sync
    t0=$(now); run_program 12; t1=$(now)
    p+=("$(minus "$t1" "$t0")")
    grep -q "NB:" "$work/out.txt" && { echo "copy failed:"; cat "$work/out.txt"; exit 1; }
    sync
    t0=$(now); cp -r --preserve=timestamps "$from" "$into"; t1=$(now)
    c+=("$(minus "$t1" "$t0")")
    sync -f "$into"
    cs+=("$(minus "$(now)" "$t0")")
    sync
    t0=$(now); rsync -rt --fsync "$work/c/src/" "$rsync_into/"; t1=$(now)
    r+=("$(minus "$t1" "$t0")")
  done
  local pb sb cb csb rb
  pb=$(printf '%s\n' "${p[@]}" | best)
  sb=$(printf '%s\n' "${s[@]}" | best)
  cb=$(printf '%s\n' "${c[@]}" | best)
  csb=$(printf '%s\n' "${cs[@]}" | best)
  rb=$(printf '%s\n' "${r[@]}" | best)
  printf '%-20s program %6.3f s  scan only %6.3f s  cp %6.3f s  cp+sync %6.3f s  rsync --fsync %6.3f s\n' \
    "$name" "$pb" "$sb" "$cb" "$csb" "$rb"
  printf '%-20s batch/cp %5.2f  batch/(cp+sync) %5.2f  batch/rsync %5.3f\n' "" \
    "$(awk -v a="$pb" -v s="$sb" -v b="$cb" 'BEGIN { print (a - s) / b }')" \
    "$(awk -v a="$pb" -v s="$sb" -v b="$csb" 'BEGIN { print (a - s) / b }')" \
    "$(awk -v a="$pb" -v s="$sb" -v b="$rb" 'BEGIN { print (a - s) / b }')"
  rm -rf "$work/e/dst" "$work/cp" "$work/rs"
}

mkdir -p "$work/c/src"
for d in $(seq -w 1 20); do
  mkdir -p "$work/c/src/d$d"
  for f in $(seq -w 1 100); do
    head -c $((1000 + 10#$f * 37)) /dev/urandom >"$work/c/src/d$d/f$f.bin"
  done
done
bench "2000 updated files" old
bench "2000 small files"
bench "into folders in caps" cased
[ -n "${SMALL_ONLY:-}" ] && exit 0

rm -rf "$work/c/src"
mkdir -p "$work/c/src"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/c/src/big.bin"
bench "one file of 1 GiB"
