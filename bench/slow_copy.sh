#!/usr/bin/env bash
# Times the copy batch onto slow disks beside `cp -r --preserve=timestamps`
# of the same files, and counts what each asks of the disk per copied file:
# onto sshfs over localhost, onto the same through a relay that adds a round
# trip, and onto an exFAT image through exfat-fuse. As in copy.sh, the batch
# alone is the whole run (scan, comparison, copies; symbols 12) less the run
# that answers X. Beside `cp` alone, `cp` followed by the flush that puts its
# files on the disk (on sshfs `sync -f` of the served folder on the server's
# side; on exFAT a whole `sync`, since a FUSE daemon never sees `sync -f`).
#   bench/slow_copy.sh [program ...]
# The programs (default the release build) are measured side by side in one
# run; the requests are counted for the first. Needs root; installs what it
# lacks. FILES (default 2000) small files onto sshfs and exFAT, DELAYED_FILES
# (default 500) through the relay of ROUND_TRIP ms (default 7.5), one file of
# LARGE_MB MiB (default 200) onto sshfs and exFAT; best of ROUNDS (default
# 3), DELAYED_ROUNDS (default 1) through the relay. Each round starts on a
# fresh sshfs mount, so no cache of sshfs or of the kernel helps it.
# COUNTED_FILES (default 200) are copied once more onto sshfs and exFAT in
# debug mode, which logs every request: the SFTP requests that sshfs sends
# the server (each a round trip) and the FUSE requests that the kernel sends
# exfat-fuse.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
programs=("$@")
files="${FILES:-2000}"
delayedFiles="${DELAYED_FILES:-500}"
countedFiles="${COUNTED_FILES:-200}"
largeMib="${LARGE_MB:-200}"
roundTrip="${ROUND_TRIP:-7.5}"
rounds="${ROUNDS:-3}"
delayedRounds="${DELAYED_ROUNDS:-1}"
. "$top/bench/slow_disks.sh"
slow_disks_install
slow_disks_programs "$top"
work="$(mktemp -d -t twinfold-slow-copy-XXXXXX)"
trap 'slow_disks_stop; rm -rf "$work"' EXIT
export TWINFOLD_DRIVE_C="$work/c" XDG_DATA_HOME="$work/xdg"
mkdir -p "$work/c" "$work/xdg" "$work/served"

# Small files of 1 to 4.7 KB, 100 a folder or as many as given.
makeSource() {  # folder, count, files a folder
  rm -rf "$1"
  local n=0 per="${3:-100}"
  while [ "$n" -lt "$2" ]; do
    local d="$1/d$(printf %03d $((n / per)))"
    mkdir -p "$d"
    head -c $((1000 + (n % 100) * 37)) /dev/urandom >"$d/f$(printf %03d $((n % per))).bin"
    n=$((n + 1))
  done
}

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
best() { sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

runProgram() {  # program, drive E folder, menu line (12 copies, X does not)
  printf 'S%s\n\n' "$3" | TWINFOLD_DRIVE_E="$2" "$1" "E:\\pair.txt" >"$work/out.txt"
}
# Empties the target; a network disk is mounted anew (but for the counted
# copies, whose mounts log), so that nothing comes from its caches.
remount=1
fresh() {  # drive E folder
  rm -rf "$1/dst" "$1/cp"
  mkdir "$1/dst"
  printf '%s\r\n' "* bench" 'C:\src' 'E:\dst' >"$1/pair.txt"
  if [ "$1" = "$work/exfat" ]; then
    sync
  elif [ "$remount" = 1 ]; then
    remount_network "$1"
  fi
}
flush() {  # drive E folder
  if [ "$1" = "$work/exfat" ]; then sync; else sync -f "$work/served"; fi
}

# bench <name> <drive E folder> <rounds>: the source is $work/c/src.
bench() {
  local name="$1" drive="$2" t0 t1 i scan c=() cf=()
  local -A p=()
  cat "$work/c/src"/*/* >/dev/null 2>&1 || cat "$work/c/src"/* >/dev/null
  for _ in $(seq "$3"); do
    for i in "${!programs[@]}"; do
      fresh "$drive"
      t0=$(now); runProgram "${programs[$i]}" "$drive" X; t1=$(now)
      scan=$(minus "$t1" "$t0")
      t0=$(now); runProgram "${programs[$i]}" "$drive" 12; t1=$(now)
      grep -q "NB:" "$work/out.txt" && { echo "copy failed:"; cat "$work/out.txt"; exit 1; }
      p[$i]+="$(minus "$(minus "$t1" "$t0")" "$scan") "
    done
    fresh "$drive"
    t0=$(now); cp -r --preserve=timestamps "$work/c/src" "$drive/cp"; t1=$(now)
    flush "$drive"
    c+=("$(minus "$t1" "$t0")")
    cf+=("$(minus "$(now)" "$t0")")
  done
  local pb cb cfb
  cb=$(printf '%s\n' "${c[@]}" | best)
  cfb=$(printf '%s\n' "${cf[@]}" | best)
  printf '%-40s cp %7.3f s  cp+flush %7.3f s\n' "$name" "$cb" "$cfb"
  for i in "${!programs[@]}"; do
    pb=$(printf '%s\n' ${p[$i]} | best)
    printf '  program %d  batch %7.3f s  batch/cp %5s  batch/(cp+flush) %5s\n' $((i + 1)) \
      "$pb" "$(ratio "$pb" "$cb")" "$(ratio "$pb" "$cfb")"
  done
  rm -rf "$drive/dst" "$drive/cp"
}

slow_disks_start "$work"
mount_network "$work/served" "$work/net"
mount_network "$work/served" "$work/delayed" "$roundTrip"
mount_exfat "$work/stick.img" $((largeMib * 2 + files / 4 + 64)) "$work/exfat"

echo "cores $(nproc), load at the start $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!programs[@]}"; do echo "program $((i + 1)): ${programs[$i]}"; done
makeSource "$work/c/src" "$files"
bench "$files small files onto sshfs" "$work/net" "$rounds"
# The creates and names in one folder wait for each other: in small folders
# more copies overlap.
makeSource "$work/c/src" "$files" 10
bench "$files small files, 10 a folder, onto sshfs" "$work/net" "$rounds"
makeSource "$work/c/src" "$files"
bench "$files small files onto exFAT (FUSE)" "$work/exfat" "$rounds"
makeSource "$work/c/src" "$delayedFiles"
bench "$delayedFiles small files, ${roundTrip} ms round trip" "$work/delayed" "$delayedRounds"
makeSource "$work/c/src" "$delayedFiles" 10
bench "$delayedFiles small, 10 a folder, ${roundTrip} ms" "$work/delayed" "$delayedRounds"
rm -rf "$work/c/src"
mkdir -p "$work/c/src"
head -c $((largeMib * 1024 * 1024)) /dev/urandom >"$work/c/src/big.bin"
bench "one file of $largeMib MiB onto sshfs" "$work/net" "$rounds"
bench "one file of $largeMib MiB onto exFAT (FUSE)" "$work/exfat" "$rounds"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"

# Requests per copied file, from the debug logs of a mount of each kind:
# sshfs logs the SFTP requests it sends the server (each a round trip),
# exfat-fuse the FUSE requests the kernel sends it. Each part is fenced by
# the log's length once it has caught up.
makeSource "$work/c/src" "$countedFiles"
remount=0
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
  runProgram "${programs[0]}" "$1" X
  marks+=("$(mark "$2")")
  fresh "$1"
  marks+=("$(mark "$2")")
  runProgram "${programs[0]}" "$1" 12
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
