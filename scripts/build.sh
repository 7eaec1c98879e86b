#!/usr/bin/env bash
# Configures and builds one configuration. Usage: build.sh [DIR] [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
cmake --build "$dir"
