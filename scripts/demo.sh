#!/usr/bin/env bash
# Makes a small demo pair in a fresh temporary folder and runs the program on
# it: a control file names two folders that hold new, updated, equal and
# conflicting files. Usage: scripts/demo.sh [program]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$top/build/release/app/twinfold}"
demo="$(mktemp -d -t twinfold-demo-XXXXXX)"

internal="$demo/internal/Documents/Demo"  # C:\Documents\Demo, folder (1)
stick="$demo/stick/Demo"                  # E:\Demo, folder (2)
mkdir -p "$internal/letters" "$internal/photos" "$stick/photos" "$demo/xdg"

put() {  # put <file> <stamp> <text>
  mkdir -p "$(dirname "$1")"
  printf '%s\r\n' "$3" >"$1"
  touch -d "$2" "$1"
}
put "$internal/letters/offer.txt" "2024-03-01 10:00:00" "An offer written at home"
put "$internal/notes.txt" "2024-03-05 09:30:00" "Notes, the newer version"
put "$stick/notes.txt" "2024-03-02 18:00:00" "Notes, older"
put "$stick/plans.txt" "2024-03-06 12:00:00" "Plans, changed on the road"
put "$internal/plans.txt" "2024-02-20 08:00:00" "Plans"
put "$stick/todo.txt" "2024-03-07 07:15:00" "A list made on the road"
put "$internal/photos/list.txt" "2024-01-10 12:00:00" "The same on both sides"
put "$stick/photos/list.txt" "2024-01-10 12:00:00" "The same on both sides"
put "$internal/report.txt" "2024-02-01 16:00:00" "A report, same age, other size"
put "$stick/report.txt" "2024-02-01 16:00:00" "A report of another size than at home"

printf '%s\r\n' "* Demo: folder (1) plays the internal disk, folder (2) the stick" \
  'C:\Documents\Demo' 'Z:\Demo' >"$demo/stick/demo-pair.txt"

echo "Demo folders in $demo: internal/Documents/Demo is C:\\Documents\\Demo, stick/Demo is E:\\Demo."
echo "Answer S to include subfolders, then try S, 12, 21, 1R or X."
# The program paints its screen at the start: the hints stay until read.
if [ -t 0 ]; then
  read -r -p "Press ENTER to start the demo. " _
fi
echo
TWINFOLD_DRIVE_C="$demo/internal" TWINFOLD_DRIVE_E="$demo/stick" XDG_DATA_HOME="$demo/xdg" \
  "$program" "$demo/stick/demo-pair.txt"
echo
echo "The demo folders stay in $demo for a look; remove them when done."
