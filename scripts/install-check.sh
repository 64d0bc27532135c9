#!/usr/bin/env bash
# Builds the Debian package, installs it with its dependencies (as root) and starts the
# installed program once under the offscreen platform: it must show its main window, create
# the user's database on first start and say where it is.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$(bash "$root/scripts/package.sh" | tail -n 1)
echo "Installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb"

program=$(command -v tessarine)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo "Starting $program --check"
XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen "$program" --check
test -s "$data/tessarine/database/ledgerev.mdb" || {
  echo "the installed program did not create its database in $data/tessarine/database" >&2
  exit 1
}
