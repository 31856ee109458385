#!/usr/bin/env bash
# Installs the build into scratch DESTDIRs and checks that the program, its
# launcher, icons and manual land where a desktop and man look for them; that
# the launcher starts the installed program by its absolute path, also under
# another prefix; and that GLib offers it as no opener of folders or text files.
#   install_test.sh CMAKE BUILD_DIR PREFIX BINDIR DATADIR MANDIR DESKTOP_FILE_VALIDATE
set -euo pipefail
cmake=$1 build=$2 prefix=$3 bindir=$4 datadir=$5 mandir=$6 validate=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check_install() {  # root prefix
  local root=$1 prefix=$2
  local launcher=$root$prefix/$datadir/applications/twinfold.desktop
  [ -f "$launcher" ] || fail "no launcher at $launcher"
  "$validate" "$launcher"
  local program
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$launcher")
  [ "$program" = "$prefix/$bindir/twinfold" ] || fail "the launcher starts '$program'"
  [ -x "$root$program" ] || fail "$program is not installed"

  local icon
  icon=$(sed -n 's/^Icon=//p' "$launcher")
  for size in 16 32 48 256; do
    local png=$root$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no icon at $png"
    # The width and height of a PNG are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
      awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
  done

  local manual=$root$prefix/$mandir/man1/twinfold.1.gz
  [ -f "$manual" ] || fail "no manual at $manual"
  zcat "$manual" | grep -q '^\.SH EXIT STATUS' || fail "$manual is not the manual"
  # The usage names the manual beside the program.
  "$root$program" --help | grep -qxF "Manual: man twinfold ($manual)" ||
    fail "the usage does not name $manual"
}

DESTDIR=$scratch/default "$cmake" --install "$build" >/dev/null
check_install "$scratch/default" "$prefix"
DESTDIR=$scratch/other "$cmake" --install "$build" --prefix /opt/twinfold >/dev/null
check_install "$scratch/other" /opt/twinfold

# What GLib offers for a MIME type with the launcher alone in a private data
# folder. GLib passes over a launcher whose program is missing, so its Exec
# names the program as installed in the scratch folder; declared adds lines.
offers() {  # mime-type [declared]
  local data=$scratch/data-$RANDOM
  mkdir -p "$data/applications"
  sed "s|^Exec=$prefix/$bindir/twinfold|${2:-}Exec=$scratch/default$prefix/$bindir/twinfold|" \
    "$scratch/default$prefix/$datadir/applications/twinfold.desktop" \
    >"$data/applications/twinfold.desktop"
  update-desktop-database "$data/applications"
  XDG_DATA_DIRS=$data XDG_DATA_HOME=$scratch/nothing XDG_CONFIG_HOME=$scratch/nothing \
    XDG_CONFIG_DIRS=$scratch/nothing gio mime "$1" 2>&1
}
for type in inode/directory text/plain; do
  offered=$(offers "$type")
  case $offered in *twinfold*) fail "GLib offers the launcher for $type: $offered" ;; esac
done
# The same launcher with the type declared is offered: the look above sees it.
case $(offers inode/directory 'MimeType=inode/directory;\n') in
  *twinfold.desktop*) ;;
  *) fail "gio does not see the launcher in a private data folder" ;;
esac
