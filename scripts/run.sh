#!/usr/bin/env bash
# Builds the POSIX program and starts it with the given folders (or a
# folder-list or control file); without arguments it runs on a small demo pair.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" run
# The configure step's notes stay quiet; the build shows its progress. The
# presets are read from the top folder, the folders named stay the caller's.
echo "Building the program in build/release ..."
(cd "$top" && cmake --preset release >/dev/null && cmake --build --preset release)
program="$top/build/release/app/twinfold"
if [ $# -eq 0 ] && [ -x "$top/scripts/demo.sh" ]; then
  exec "$top/scripts/demo.sh" "$program"
fi
exec "$program" "$@"
