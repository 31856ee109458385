#!/usr/bin/env bash
# Runs bench/copy.sh for the small-file sets against Windows builds of the
# program under Wine, one after the other in one session, so that their
# figures compare. Each program is a Twinfold.exe; without one, the windows
# preset's build. A private Wine prefix is made for the session, its server
# kept running; each run's C: and E: are the bench's drive folders.
# Usage: bench/copy_wine.sh [Twinfold.exe ...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  cmake --preset windows -S "$top" >/dev/null
  cmake --build --preset windows >/dev/null
  programs=("$top/build/windows/app/Twinfold.exe")
fi
session="$(mktemp -d -t twinfold-wine-bench-XXXXXX)"
export WINEPREFIX="$session/prefix"
trap '"$top/scripts/wine-prefix.sh" stop "$WINEPREFIX"; rm -rf "$session"' EXIT
"$top/scripts/wine-prefix.sh" start "$WINEPREFIX"

# The program as bench/copy.sh runs it: Wine's drives become the bench's,
# with the prefix's own folders (C:\windows, the users) linked into its C:.
for program in "${programs[@]}"; do
  wrapper="$session/run-$(basename "$(dirname "$program")")-$RANDOM.sh"
  cat >"$wrapper" <<WRAPPER
#!/usr/bin/env bash
set -euo pipefail
devices="\$WINEPREFIX/dosdevices"
rm -f "\$devices"/?:
ln -s "\$TWINFOLD_DRIVE_C" "\$devices/c:"
ln -s "\$TWINFOLD_DRIVE_E" "\$devices/e:"
for entry in "\$WINEPREFIX/drive_c"/*; do
  [ -e "\$TWINFOLD_DRIVE_C/\${entry##*/}" ] || ln -s "\$entry" "\$TWINFOLD_DRIVE_C/"
done
cd "\$TWINFOLD_DRIVE_C"
LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d exec wine "$program" "\$@"
WRAPPER
  chmod +x "$wrapper"
  echo "$program"
  SMALL_ONLY=1 "$top/bench/copy.sh" "$wrapper"
done
