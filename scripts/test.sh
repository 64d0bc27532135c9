#!/usr/bin/env bash
# Sets the project up (packages, build) and runs the whole test suite under the offscreen
# platform, with a PostgreSQL cluster of its own for the tests that also run on the server
# engine (scripts/test-server.sh; stopped at the end whatever the outcome). Arguments go to
# ctest, e.g. `-R _pg` for the server copies only. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" default
cd "$root"
exec bash "$root/scripts/test-server.sh" run env QT_QPA_PLATFORM=offscreen ctest --preset default "$@"
