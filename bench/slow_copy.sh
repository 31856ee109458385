#!/usr/bin/env bash
# Times the copy batch of small files onto slow disks beside
# `cp -r --preserve=timestamps` of the same files, and counts what each asks
# of the disk per copied file: onto sshfs over localhost, onto the same
# through a relay that adds a round trip, and onto an exFAT image through
# exfat-fuse. As in copy.sh, the batch alone is the whole run (scan,
# comparison, copies; symbols 12) less the run that answers X.
#   bench/slow_copy.sh [program]
# Needs root; installs what it lacks. FILES (default 2000) small files onto
# sshfs and exFAT, DELAYED_FILES (default 500) through the relay of
# ROUND_TRIP ms (default 7.5); best of ROUNDS (default 3), DELAYED_ROUNDS
# (default 1) through the relay. COUNTED_FILES (default 200) are copied once
# more onto sshfs and exFAT in debug mode, which logs every request: the SFTP
# requests that sshfs sends the server (each a round trip) and the FUSE
# requests that the kernel sends exfat-fuse.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-}"
files="${FILES:-2000}"
delayedFiles="${DELAYED_FILES:-500}"
countedFiles="${COUNTED_FILES:-200}"
roundTrip="${ROUND_TRIP:-7.5}"
rounds="${ROUNDS:-3}"
delayedRounds="${DELAYED_ROUNDS:-1}"
. "$top/bench/slow_disks.sh"
slow_disks_install
if [ -z "$program" ]; then
  cmake --preset release -S "$top" >/dev/null
  cmake --build --preset release >/dev/null
  program="$top/build/release/app/twinfold"
fi
work="$(mktemp -d -t twinfold-slow-copy-XXXXXX)"
trap 'slow_disks_stop; rm -rf "$work"' EXIT
export TWINFOLD_DRIVE_C="$work/c" XDG_DATA_HOME="$work/xdg"
mkdir -p "$work/c" "$work/xdg" "$work/served"

# Small files of 1 to 4.7 KB, 100 a folder.
makeSource() {  # folder, count
  rm -rf "$1"
  local n=0
  while [ "$n" -lt "$2" ]; do
    local d="$1/d$(printf %02d $((n / 100)))"
    mkdir -p "$d"
    head -c $((1000 + (n % 100) * 37)) /dev/urandom >"$d/f$(printf %03d $((n % 100))).bin"
    n=$((n + 1))
  done
}

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
best() { sort -g | head -n 1; }

runProgram() {  # drive E folder, menu line (12 copies, X does not)
  printf 'S%s\n\n' "$2" | TWINFOLD_DRIVE_E="$1" "$program" "E:\\pair.txt" >"$work/out.txt"
}
fresh() {  # drive E folder
  rm -rf "$1/dst" "$1/cp"
  mkdir "$1/dst"
  printf '%s\r\n' "* bench" 'C:\src' 'E:\dst' >"$1/pair.txt"
}

# bench <name> <drive E folder> <rounds>: the source is $work/c/src.
bench() {
  local name="$1" drive="$2" t0 t1 p=() s=() c=()
  for _ in $(seq "$3"); do
    fresh "$drive"
    t0=$(now); runProgram "$drive" X; t1=$(now)
    s+=("$(minus "$t1" "$t0")")
    t0=$(now); runProgram "$drive" 12; t1=$(now)
    p+=("$(minus "$t1" "$t0")")
    grep -q "NB:" "$work/out.txt" && { echo "copy failed:"; cat "$work/out.txt"; exit 1; }
    t0=$(now); cp -r --preserve=timestamps "$work/c/src" "$drive/cp"; t1=$(now)
    c+=("$(minus "$t1" "$t0")")
  done
  local pb sb cb
  pb=$(printf '%s\n' "${p[@]}" | best)
  sb=$(printf '%s\n' "${s[@]}" | best)
  cb=$(printf '%s\n' "${c[@]}" | best)
  printf '%-34s program %7.3f s  scan only %6.3f s  cp %7.3f s  batch/cp %5.2f\n' \
    "$name" "$pb" "$sb" "$cb" "$(awk -v a="$pb" -v s="$sb" -v b="$cb" 'BEGIN { print (a - s) / b }')"
  rm -rf "$drive/dst" "$drive/cp"
}

slow_disks_start "$work"
mount_network "$work/served" "$work/net"
mount_network "$work/served" "$work/delayed" "$roundTrip"
mount_exfat "$work/stick.img" 512 "$work/exfat"

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg)"
makeSource "$work/c/src" "$files"
bench "$files small files onto sshfs" "$work/net" "$rounds"
bench "$files small files onto exFAT (FUSE)" "$work/exfat" "$rounds"
makeSource "$work/c/src" "$delayedFiles"
bench "$delayedFiles small files, ${roundTrip} ms round trip" "$work/delayed" "$delayedRounds"

# Requests per copied file, from the debug logs of a mount of each kind:
# sshfs logs the SFTP requests it sends the server (each a round trip),
# exfat-fuse the FUSE requests the kernel sends it. Each part is fenced by
# the log's length once it has caught up.
makeSource "$work/c/src" "$countedFiles"
fusermount3 -u "$work/net"
sshfs -F "$work/ssh/ssh_config" -p "$sshdPort" -o sshfs_debug -f "127.0.0.1:$work/served" \
  "$work/net" 2>"$work/net.log" &
_slow_disks_pids+=($!)
device="$(losetup -j "$work/stick.img" | cut -d: -f1)"
fusermount3 -u "$work/exfat"
mount.exfat-fuse -d -o noatime "$device" "$work/exfat" >"$work/exfat.log" 2>&1 &
_slow_disks_pids+=($!)
for _ in $(seq 50); do
  mountpoint -q "$work/net" && mountpoint -q "$work/exfat" && break
  sleep 0.1
done
mark() { sleep 0.3; wc -l <"$1"; }
marks=()
counted() {  # drive, log
  fresh "$1"
  marks+=("$(mark "$2")")
  runProgram "$1" X
  marks+=("$(mark "$2")")
  fresh "$1"
  marks+=("$(mark "$2")")
  runProgram "$1" 12
  marks+=("$(mark "$2")")
  cp -r --preserve=timestamps "$work/c/src" "$1/cp"
  marks+=("$(mark "$2")")
}
counted "$work/net" "$work/net.log"
counted "$work/exfat" "$work/exfat.log"
python3 - "$work/net.log" "$work/exfat.log" "$countedFiles" "${marks[@]}" <<'PY'
import collections, re, sys
netLog, exfatLog, files = sys.argv[1], sys.argv[2], int(sys.argv[3])
marks = list(map(int, sys.argv[4:]))

def report(title, path, request, m):
    lines = open(path, errors="replace").read().splitlines()
    def part(a, b):
        return collections.Counter(k.group(1) for line in lines[a:b] if (k := request.match(line)))
    scan, program, cp = part(m[0], m[1]), part(m[2], m[3]), part(m[3], m[4])
    batch = program - scan
    print(f"{title}, per copied file ({files} files): batch {sum(batch.values()) / files:.1f},"
          f" cp {sum(cp.values()) / files:.1f}")
    for kind in sorted(set(batch) | set(cp), key=lambda k: -(batch[k] + cp[k])):
        print(f"  {kind:12s} batch {batch[kind] / files:5.2f}  cp {cp[kind] / files:5.2f}")

report("sshfs, SFTP requests to the server", netLog, re.compile(r"^\[\d+\] ([A-Z_]+)"), marks[0:5])
report("exFAT, FUSE requests to exfat-fuse", exfatLog,
       re.compile(r"^unique: \d+, opcode: ([A-Z_]+)"), marks[5:10])
PY
