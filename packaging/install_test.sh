#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks that the program, its
# launcher and its icons land where a desktop looks for them, and that the
# launcher names the program and the icon that were installed.
#   install_test.sh CMAKE BUILD_DIR BINDIR DATADIR DESKTOP_FILE_VALIDATE
set -euo pipefail
cmake=$1 build=$2 bindir=$3 datadir=$4 validate=$5
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root "$cmake" --install "$build" >/dev/null

launcher=$root$datadir/applications/twinfold.desktop
[ -f "$launcher" ] || fail "no launcher at $launcher"
"$validate" "$launcher"

program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$launcher")
[ -x "$root$bindir/$program" ] || fail "the launcher starts '$program', not installed in $bindir"

icon=$(sed -n 's/^Icon=//p' "$launcher")
for size in 16 32 48 256; do
  png=$root$datadir/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no icon at $png"
  # The width and height of a PNG are the big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
done
