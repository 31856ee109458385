#!/usr/bin/env bash
# Installs the Debian packages that a build needs and that are missing.
#   install-deps.sh run    what building the POSIX program needs
#   install-deps.sh release  that, plus MinGW-w64 and the Debian packaging tools
#   install-deps.sh test   that, plus the test framework, Wine, the stick file
#                          systems (FAT, exFAT, NTFS) through FUSE, libfuse3 for
#                          the tests' own file system, strace, and the checkers
#                          of the launcher, the manual and the package
set -euo pipefail

packages=(cmake ninja-build g++)
if [ "${1:-run}" = release ] || [ "${1:-run}" = test ]; then
  packages+=(g++-mingw-w64-x86-64-posix dpkg-dev file git)
fi
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev clang-format wine wine64 pkg-config
    desktop-file-utils libglib2.0-bin groff-base mandoc lintian
    fusefat exfat-fuse dosfstools exfatprogs ntfs-3g fuse3 libfuse3-dev strace)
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
