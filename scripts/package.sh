#!/usr/bin/env bash
# Builds the program and its Debian package; prints the package's path on the last line.
# Usage: scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" default tessarine
build="$root/build/default"
rm -f "$build"/tessarine_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >&2)
ls "$build"/tessarine_*.deb
