#!/usr/bin/env bash
# One command to play: installs what is missing, builds, starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build"
exec "$root/build/talvane" "$@"
