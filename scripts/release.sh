#!/usr/bin/env bash
# Builds the release files of the checked-out commit into a folder (default
# out/release): the Debian package twinfold_<version>_amd64.deb, Twinfold.exe,
# and SHA256SUMS of both. Two builds of one commit give the same bytes, in any
# folder and at any time: every time stamp is the commit's, the folders of
# the build are mapped out of the programs, the exe gets no link time stamp
# and the libraries are deterministic archives.
#   release.sh [OUTDIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$top/out/release}" && cd "${1:-$top/out/release}" && pwd)"
"$top/scripts/install-deps.sh" release

SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# Files the build copies keep their own times otherwise.
export TZ=UTC LC_ALL=C.UTF-8
umask 022

build="$out/build"
rm -rf "$build"
mkdir -p "$build"
# The same relative names in the programs whatever folders hold the source
# and the build.
maps="-ffile-prefix-map=$top=. -ffile-prefix-map=$build=build"
archives=(-DCMAKE_CXX_ARCHIVE_CREATE="<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>"
  -DCMAKE_CXX_ARCHIVE_APPEND="<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")

cmake -S "$top" -B "$build/posix" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWINFOLD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$maps" "${archives[@]}" >/dev/null
cmake --build "$build/posix"
(cd "$build/posix" && cpack -G DEB -B "$build/package" >/dev/null)

cmake -S "$top" -B "$build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWINFOLD_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DCMAKE_CXX_FLAGS="$maps" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--no-insert-timestamp" "${archives[@]}" >/dev/null
cmake --build "$build/windows"

version=$(sed -n 's/^project(Twinfold VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
deb="twinfold_${version}_amd64.deb"
cp "$build/package/$deb" "$build/windows/app/Twinfold.exe" "$out/"
rm -rf "$build"
(cd "$out" && sha256sum "$deb" Twinfold.exe >SHA256SUMS)
echo "Release files in $out:"
cat "$out/SHA256SUMS"
