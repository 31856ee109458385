#!/usr/bin/env bash
# What a folder listing and an entry's status cost on slow disks, the terms of
# the scan's cost model: on sshfs over localhost, on the same through a relay
# that adds a round trip, and on an exFAT image through exfat-fuse, each with
# two trees of FOLDERS folders (default 50), one of 20 files a folder and one
# of 200. Each is timed on a fresh mount, median of RUNS (default 3):
#   listings: find -type d, which reads each folder and asks no file's status;
#   with status: find -printf %s, the same and one status per entry.
# The difference per entry is what one status costs; the listings per folder
# show whether a folder costs by itself or by its entries. A last pass on
# mounts in debug mode counts the requests a status makes.
#   bench/fuse_costs.sh [round trip ms]
# Needs root; installs what it lacks.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
roundTrip="${1:-7.5}"
folders="${FOLDERS:-50}"
runs="${RUNS:-3}"
. "$top/bench/slow_disks.sh"
slow_disks_install
work="$(mktemp -d -t twinfold-fuse-costs-XXXXXX)"
trap 'slow_disks_stop; rm -rf "$work"' EXIT

for files in 20 200; do
  for f in $(seq -w 1 "$folders"); do
    mkdir -p "$work/served/t$files/folder$f"
    (cd "$work/served/t$files/folder$f" && seq -w 1 "$files" | sed 's/$/.txt/' | xargs touch)
  done
done
slow_disks_start "$work"
mount_network "$work/served" "$work/net"
mount_network "$work/served" "$work/delayed" "$roundTrip"
mount_exfat "$work/stick.img" 256 "$work/exfat"
cp -r "$work/served/t20" "$work/served/t200" "$work/exfat/"
device="$(losetup -j "$work/stick.img" | cut -d: -f1)"

fresh() {  # mount point
  if [ "$1" = "$work/exfat" ]; then
    fusermount3 -u "$1"
    mount.exfat-fuse -o noatime "$device" "$1" >/dev/null
  else
    remount_network "$1"
  fi
}
timed() {  # mount point, tree, find arguments...: the median of the runs in ms
  local mount="$1" tree="$2" t0 t1
  shift 2
  for _ in $(seq "$runs"); do
    fresh "$mount"
    t0=$(date +%s%N)
    find "$mount/$tree" "$@" >/dev/null
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $folders folders a tree"
printf '%-28s %-10s %12s %12s %14s %14s\n' disk tree "listings ms" "+status ms" "ms per folder" "ms per status"
for disk in net delayed exfat; do
  for files in 20 200; do
    listings=$(timed "$work/$disk" "t$files" -type d)
    status=$(timed "$work/$disk" "t$files" -printf '%s\n')
    awk -v d="$disk" -v t="$files files a folder" -v l="$listings" -v s="$status" -v f="$folders" \
      -v n="$files" -v rt="$roundTrip" 'BEGIN {
        name = d == "net" ? "sshfs" : d == "delayed" ? "sshfs, " rt " ms round trip" : "exFAT, exfat-fuse"
        printf "%-28s %-10s %12.1f %12.1f %14.2f %14.3f\n", name, n " a folder", l / 1000, s / 1000,
          l / 1000 / (f + 1), (s - l) / 1000 / (f * n) }'
  done
done

# Requests of one pass with status over the tree of 200 a folder, after a
# pass of listings only: sshfs logs the SFTP requests it sends the server,
# exfat-fuse the FUSE requests the kernel sends it.
fusermount3 -u "$work/net"
sshfs -F "$work/ssh/ssh_config" -p "$sshdPort" -o sshfs_debug -f "127.0.0.1:$work/served" \
  "$work/net" 2>"$work/net.log" &
_slow_disks_pids+=($!)
fusermount3 -u "$work/exfat"
mount.exfat-fuse -d -o noatime "$device" "$work/exfat" >"$work/net.exfat.log" 2>&1 &
_slow_disks_pids+=($!)
for _ in $(seq 50); do
  mountpoint -q "$work/net" && mountpoint -q "$work/exfat" && break
  sleep 0.1
done
mark() { sleep 0.3; wc -l <"$1"; }  # the log's length once it has caught up
marks=()
for disk in net exfat; do
  log="$work/net.log"
  [ "$disk" = exfat ] && log="$work/net.exfat.log"
  marks+=("$(mark "$log")")
  find "$work/$disk/t200" -type d >/dev/null
  marks+=("$(mark "$log")")
  find "$work/$disk/t200" -printf '%s\n' >/dev/null
  marks+=("$(mark "$log")")
done
python3 - "$work/net.log" "$work/net.exfat.log" $((folders * 200)) "${marks[@]}" <<'PY'
import collections, re, sys
netLog, exfatLog, entries = sys.argv[1], sys.argv[2], int(sys.argv[3])
marks = list(map(int, sys.argv[4:]))

def counts(path, request, first, middle, end):
    lines = open(path, errors="replace").read().splitlines()
    def part(a, b):
        return collections.Counter(m.group(1) for line in lines[a:b] if (m := request.match(line)))
    return part(first, middle), part(middle, end)

def show(title, parts):
    listings, status = parts
    print(f"{title}, per entry: listings only / the pass with status after it")
    for kind in sorted(set(listings) | set(status), key=lambda k: -(listings[k] + status[k]))[:5]:
        print(f"  {kind:10s} {listings[kind] / entries:5.2f} / {status[kind] / entries:5.2f}")

show("sshfs, SFTP requests", counts(netLog, re.compile(r"^\[\d+\] ([A-Z_]+)"), *marks[0:3]))
show("exFAT, FUSE requests", counts(exfatLog, re.compile(r"^unique: \d+, opcode: ([A-Z_]+)"), *marks[3:6]))
PY
