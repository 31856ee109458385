#!/usr/bin/env bash
# Builds the POSIX program and starts it with the given folders (or a
# folder-list or control file); without arguments it runs on a small demo pair.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" run
cmake --preset release -S "$top" >/dev/null
cmake --build --preset release >/dev/null
program="$top/build/release/app/twinfold"
if [ $# -eq 0 ] && [ -x "$top/scripts/demo.sh" ]; then
  exec "$top/scripts/demo.sh" "$program"
fi
exec "$program" "$@"
