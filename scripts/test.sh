#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the POSIX build
# with warnings as errors, the same under AddressSanitizer and UBSan, the
# end-to-end suite against Twinfold.exe under Wine, and the release files;
# and builds the program as another POSIX system would, with the portable
# files in place of the Linux ones.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

# One style for the whole tree.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

cmake --preset windows
cmake --build --preset windows

# Another POSIX system's build: the portable files in place of the Linux ones.
cmake --preset portable
cmake --build --preset portable

cmake --preset ci -DTWINFOLD_WINDOWS_EXE="$PWD/build/windows/app/Twinfold.exe"
cmake --build --preset ci
ctest --preset ci -j "$jobs"

# The release files: reproducible, linted, installed and removed.
scripts/release-check.sh

cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$jobs"
