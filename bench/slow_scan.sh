#!/usr/bin/env bash
# Times the program's scan and comparison with the extramemory on slow disks
# against one find over both trees: a network disk (sshfs over localhost),
# the same through a relay that adds a round trip, and an exFAT image through
# exfat-fuse. The internal tree stays on the local disk. Each timed run starts
# on a fresh mount, so nothing comes from the caches of sshfs or of the kernel's
# FUSE client, as at the first scan of a run.
#   bench/slow_scan.sh [N] [round trip ms] [program ...]
# N files a side (default 20000), the relay's round trip (default 7.5 ms); the
# programs (default the release build) are measured side by side in one run.
# Needs root; installs what it lacks. RUNS (default 5) timed runs a program on
# the direct mount and on exFAT, DELAYED_RUNS (default 3) through the relay.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:-20000}"
roundTrip="${2:-7.5}"
shift $(($# < 2 ? $# : 2))
programs=("$@")
runs="${RUNS:-5}"
delayedRuns="${DELAYED_RUNS:-3}"
. "$top/bench/slow_disks.sh"
slow_disks_install

slow_disks_programs "$top"
work="$(mktemp -d -t twinfold-slow-scan-XXXXXX)"
trap 'slow_disks_stop; rm -rf "$work"' EXIT

mkdir -p "$work/trees/docs"
python3 "$top/bench/make_trees.py" "$work/trees" "$count"
slow_disks_start "$work"
mount_network "$work/trees/extra" "$work/direct"
mount_network "$work/trees/extra" "$work/delayed" "$roundTrip"
mount_exfat "$work/stick.img" $((count / 20 + 256)) "$work/exfat"
cp -r --preserve=timestamps "$work/trees/extra/Data" "$work/exfat/"
folders="$(find "$work/trees/extra/Data" -type d | wc -l)"

remountExfat="fusermount3 -u '$work/exfat' && mount.exfat-fuse -o noatime \
\$(losetup -j '$work/stick.img' | cut -d: -f1) '$work/exfat' >/dev/null"

# hyperfine over one disk: the programs and find, each run on a fresh mount.
timeDisk() {  # name, mount point, remount command, runs
  local commands=() i=0 program
  for program in "${programs[@]}"; do
    commands+=(-n "program$i" "printf S | TWINFOLD_DRIVE_C='$work/trees/internal' \
TWINFOLD_DRIVE_E='$2' TWINFOLD_DOCUMENTS='$work/trees/docs' '$program' 'E:\\Data' >/dev/null")
    i=$((i + 1))
  done
  commands+=(-n find "find '$work/trees/internal/Data' '$2/Data' -type f \
-printf '%s %T@ %P\n' >/dev/null")
  hyperfine --style basic --runs "$4" --prepare "$3" --export-json "$work/$1.json" \
    "${commands[@]}" >&2
}
timeDisk direct "$work/direct" "fusermount3 -u '$work/direct' && \
sshfs -F '$work/ssh/ssh_config' -p $sshdPort '127.0.0.1:$work/trees/extra' '$work/direct'" "$runs"
delayedPort="$(cut -d' ' -f2 <<<"${_slow_disks_source[$work/delayed]}")"
timeDisk delayed "$work/delayed" "fusermount3 -u '$work/delayed' && \
sshfs -F '$work/ssh/ssh_config' -p $delayedPort '127.0.0.1:$work/trees/extra' '$work/delayed'" \
  "$delayedRuns"
timeDisk exfat "$work/exfat" "$remountExfat" "$runs"

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $count files a side, $folders folders"
python3 - "$work" "$roundTrip" "${programs[@]}" <<'PY'
import json, sys
work, roundTrip, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
disks = [("direct", "sshfs over localhost"), ("delayed", f"sshfs, {roundTrip} ms round trip"),
         ("exfat", "exFAT image, exfat-fuse")]
for disk, title in disks:
    medians = {r["command"]: r["median"] for r in json.load(open(f"{work}/{disk}.json"))["results"]}
    find = medians["find"]
    print(f"{title}: find over both trees {find:.3f} s (median)")
    for i, program in enumerate(programs):
        time = medians[f"program{i}"]
        print(f"  {program}: {time:.3f} s, {time / find:.2f} x find")
PY
