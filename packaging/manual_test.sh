#!/usr/bin/env bash
# The manual renders without a warning in groff and mandoc's lint.
#   manual_test.sh PAGE
set -euo pipefail
page=$1
warnings=$(groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff: $warnings" >&2; exit 1; }
mandoc -T lint -W warning "$page"
