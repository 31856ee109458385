#!/usr/bin/env bash
# Checks the release files of the commit checked out (uncommitted changes are
# not in them): two builds in two fresh clones, one after the other, give the
# same bytes; the package passes lintian without an error or a warning; and,
# as root, it installs with apt and its removal leaves the system as it was.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
commit=$(git -C "$top" rev-parse HEAD)

for n in 1 2; do
  git clone -q --no-checkout --no-hardlinks "$top" "$scratch/source$n"
  git -C "$scratch/source$n" checkout -q "$commit"
  "$scratch/source$n/scripts/release.sh" "$scratch/files$n" >/dev/null
done
cmp "$scratch/files1/SHA256SUMS" "$scratch/files2/SHA256SUMS" ||
  fail "two builds of $commit differ: $(diff "$scratch/files1/SHA256SUMS" "$scratch/files2/SHA256SUMS")"
(cd "$scratch/files1" && sha256sum --quiet -c SHA256SUMS)
deb=$(ls "$scratch/files1"/twinfold_*_amd64.deb)
echo "Two builds of $commit gave the same bytes:"
cat "$scratch/files1/SHA256SUMS"

lintian --fail-on error,warning "$deb" 2> >(grep -v 'root privileges' >&2)

if [ "$(id -u)" -ne 0 ]; then
  echo "Skipped installing the package: that needs root"
  exit 0
fi
if dpkg -s twinfold >/dev/null 2>&1; then
  echo "Skipped installing the package: a twinfold package is installed already"
  exit 0
fi
state() { dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort; }
before=$(state)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
installed=$(twinfold --version)
expected="twinfold $(dpkg-deb -f "$deb" Version)"
[ "$installed" = "$expected" ] || fail "the installed program says '$installed'"
[ "$(command -v twinfold)" = /usr/bin/twinfold ] || fail "twinfold is not /usr/bin/twinfold"
man -w twinfold | grep -q '^/usr/share/man/man1/twinfold.1.gz$' || fail "man does not find twinfold(1)"
twinfold --help | grep -qxF 'Manual: man twinfold (/usr/share/man/man1/twinfold.1.gz)' ||
  fail "the usage does not name the installed manual"
grep -q '^Exec=/usr/bin/twinfold %F$' /usr/share/applications/twinfold.desktop ||
  fail "the installed launcher does not start /usr/bin/twinfold"
DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq twinfold >/dev/null
[ "$(state)" = "$before" ] || fail "the packages differ after the removal: $(diff <(echo "$before") <(state))"
while read -r path; do
  [ -d "/$path" ] || [ ! -e "/$path" ] || fail "/$path is left after the removal"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||')
echo "The package installed and went again without a trace"
