#!/usr/bin/env bash
# Installs the Debian packages that a build needs and that are missing.
#   install-deps.sh run    what building the POSIX program needs
#   install-deps.sh test   that, plus the test framework, MinGW-w64, Wine, the
#                          stick file systems (FAT, exFAT, NTFS) through FUSE,
#                          libfuse3 for the tests' own file system, strace and
#                          the launcher's validator
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libglib2.0-dev)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev clang-format g++-mingw-w64-x86-64-posix wine wine64
    desktop-file-utils fusefat exfat-fuse dosfstools exfatprogs ntfs-3g fuse3 libfuse3-dev strace)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
