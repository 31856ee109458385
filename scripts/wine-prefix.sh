#!/usr/bin/env bash
# The private Wine prefix of one run of the end-to-end suite under Wine.
#   wine-prefix.sh start PREFIX   makes a fresh prefix and keeps its wineserver
#                                 running, so that each start of the program is cheap
#   wine-prefix.sh stop PREFIX    ends that wineserver
set -euo pipefail
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
# No windows, no desktop integration, no downloads of Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

case "$action" in
  start)
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # The user folders that Wine links to the home folder point into the prefix.
    export HOME="$WINEPREFIX/home"
    mkdir -p "$HOME"
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
    # Drives of the kinds that have no Recycle Bin, R: removable and N: on the
    # network: the system takes a drive's kind once, as it starts, for the
    # letters that name a folder then. The tests map the letters anew.
    for drive in r:floppy n:network; do
      letter=${drive%%:*}
      mkdir -p "$WINEPREFIX/drive_$letter"
      ln -sfn "../drive_$letter" "$WINEPREFIX/dosdevices/$letter:"
      wine reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /t REG_SZ /d "${drive#*:}" /f \
        </dev/null >/dev/null 2>&1
    done
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    # The system processes stay with the server; started here, they hold no
    # output pipe of a test open.
    wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
