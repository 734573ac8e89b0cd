#!/usr/bin/env bash
# The main command: installs what is missing, cross-builds every deliverable and puts it into dist/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
bash "$here/setup.sh"
. "$here/configure.sh"
configure_win
cmake --build "$WIN_BUILD" --target deliverables -j"$JOBS"
rm -rf "$DIST_DIR"
cmake --install "$WIN_BUILD" --prefix "$DIST_DIR" >/dev/null
echo "deliverables in $DIST_DIR:"
ls -l "$DIST_DIR"
