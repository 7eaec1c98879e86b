#!/usr/bin/env bash
# Installs whatever Debian packages are missing from a list, as root or through
# sudo for an ordinary user. Usage: deps.sh [play|test]
#   play (the default): scripts/packages-play.txt, what building and playing need;
#   test: that and scripts/packages-test.txt, what the tests and checks need.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
set_name=${1:-play}
case "$set_name" in
  play) lists=("$here/packages-play.txt") ;;
  test) lists=("$here/packages-play.txt" "$here/packages-test.txt") ;;
  *) echo "usage: deps.sh [play|test]" >&2; exit 2 ;;
esac

packages=()
for list in "${lists[@]}"; do
  while read -r p; do
    [ -n "$p" ] && [ "${p#\#}" = "$p" ] && packages+=("$p")
  done <"$list"
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
