# Bench only, sourced by the benchmarks of slow disks: a network disk (sshfs
# through an sshd of its own on a private port of localhost, with a throw-away
# key, optionally through delay_relay.py for a set round trip) and an exFAT
# stick image through exfat-fuse. Needs root (FUSE mounts, sshd).
#   . bench/slow_disks.sh
#   slow_disks_install
#   slow_disks_programs TOP            # programs=(the release build) unless given
#   slow_disks_start STATE_FOLDER      # the sshd; call slow_disks_stop at the end
#   mount_network SERVED MOUNT [ROUND_TRIP_MS]
#   remount_network MOUNT              # drops the caches of sshfs and the kernel
#   mount_exfat IMAGE MIB MOUNT
#   slow_disks_stop                    # unmounts, ends the relays and the sshd
# Everything started here is ended by slow_disks_stop by its own process id.

slow_disks_install() {
  local missing=()
  for package in openssh-server openssh-client sshfs fuse3 exfatprogs exfat-fuse hyperfine \
    time strace python3; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
      >/dev/null
  fi
}

# The programs to measure: those given, else the release build, built now.
slow_disks_programs() {  # the repository's top folder
  [ ${#programs[@]} -gt 0 ] && return 0
  (cd "$1" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
  programs=("$1/build/release/app/twinfold")
}

_slow_disks_state=""
_slow_disks_pids=()
_slow_disks_mounts=()
_slow_disks_loops=()
declare -A _slow_disks_source=()

_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

slow_disks_start() {  # state folder
  _slow_disks_state="$1"
  local keys="$1/ssh"
  mkdir -p "$keys"
  chmod 700 "$keys"
  ssh-keygen -q -t ed25519 -N '' -f "$keys/host"
  ssh-keygen -q -t ed25519 -N '' -f "$keys/user"
  cp "$keys/user.pub" "$keys/authorized_keys"
  sshdPort="$(_free_port)"
  cat >"$keys/sshd_config" <<EOF
Port $sshdPort
ListenAddress 127.0.0.1
HostKey $keys/host
AuthorizedKeysFile $keys/authorized_keys
PidFile none
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
  cat >"$keys/ssh_config" <<EOF
Host *
  User $(id -un)
  IdentityFile $keys/user
  IdentitiesOnly yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
EOF
  # sshd wants its privilege separation folder.
  mkdir -p /run/sshd
  /usr/sbin/sshd -f "$keys/sshd_config" -D -e 2>"$keys/sshd.log" &
  _slow_disks_pids+=($!)
  for _ in $(seq 50); do
    ssh -F "$keys/ssh_config" -p "$sshdPort" 127.0.0.1 true 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the bench's sshd did not answer; its log:" >&2
  cat "$keys/sshd.log" >&2
  return 1
}

# Sets networkPort to the port that reaches the sshd: its own, or a new
# relay's in front of it.
_network_port() {  # round trip in ms, 0 for none
  networkPort="$sshdPort"
  [ "$1" = 0 ] && return 0
  local portFile="$_slow_disks_state/relay.${#_slow_disks_pids[@]}"
  : >"$portFile"
  python3 "$(dirname "${BASH_SOURCE[0]}")/delay_relay.py" "$sshdPort" "$1" >"$portFile" &
  _slow_disks_pids+=($!)
  for _ in $(seq 50); do
    networkPort="$(head -n 1 "$portFile")"
    [ -n "$networkPort" ] && return 0
    sleep 0.1
  done
  echo "the delay relay did not start" >&2
  return 1
}

mount_network() {  # served folder, mount point, round trip in ms (default none)
  _network_port "${3:-0}"
  mkdir -p "$2"
  _slow_disks_source["$2"]="$1 $networkPort"
  sshfs -F "$_slow_disks_state/ssh/ssh_config" -p "$networkPort" "127.0.0.1:$1" "$2"
  _slow_disks_mounts+=("$2")
}

remount_network() {  # mount point
  local served port
  read -r served port <<<"${_slow_disks_source[$1]}"
  fusermount3 -u "$1"
  sshfs -F "$_slow_disks_state/ssh/ssh_config" -p "$port" "127.0.0.1:$served" "$1"
}

mount_exfat() {  # image, size in MiB, mount point
  rm -f "$1"
  truncate -s "${2}M" "$1"
  mkfs.exfat "$1" >/dev/null
  mkdir -p "$3"
  # exfat-fuse as root takes a block device only.
  local device
  device="$(losetup -f --show "$1")"
  _slow_disks_loops+=("$device")
  mount.exfat-fuse -o noatime "$device" "$3" >/dev/null
  _slow_disks_mounts+=("$3")
}

slow_disks_stop() {
  local mount device pid
  for mount in "${_slow_disks_mounts[@]}"; do
    mountpoint -q "$mount" && { fusermount3 -u "$mount" 2>/dev/null || umount "$mount"; }
  done
  _slow_disks_mounts=()
  for device in "${_slow_disks_loops[@]}"; do losetup -d "$device"; done
  _slow_disks_loops=()
  for pid in "${_slow_disks_pids[@]}"; do
    # A process that ended by itself, or by the kill, is no failure of the bench.
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  _slow_disks_pids=()
  return 0
}
