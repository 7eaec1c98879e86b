#!/usr/bin/env bash
# stage: install
# The installed game: `cmake --install` of the normal build into a scratch prefix,
# then what a package would hold is there and nothing more (no tests, tools or
# simulator), the desktop entry and the AppStream metainfo validate, and the
# installed game runs from there as an ordinary user: --help names the saves under
# $XDG_DATA_HOME/talvane/, and the simulator, run as if installed in that folder and
# keeping the saves per user as the game does, plays into level 1 on the installed
# data and saves there, not beside the program.
# Each check counts once.
set -uo pipefail
root=${1:?usage: 40-install.sh REPO_ROOT}
source "$root/scripts/tally.sh"
build="$root/build"
id=invalid.talvane.talvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# NAME COMMAND...: one check; the end of its output is shown only when it fails.
check() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then
    echo "install: ok: $name"
    tally_add 1 0
  else
    echo "install: FAILED: $name"
    [ -n "$out" ] && tail -n 20 <<<"$out" | sed 's/^/    /'
    tally_add 0 1 "$name"
    failed=1
  fi
}

prefix="$work/prefix"
check "cmake --install" cmake --install "$build" --prefix "$prefix"
program="$prefix/lib/talvane"

expect_files() {
  local f
  for f in lib/talvane/data/help/index.html lib/talvane/data/sprites/sprites.ini \
           lib/talvane/data/levels/scene1/eagle lib/talvane/data/audio \
           lib/talvane/resources/icon.bmp lib/talvane/resources/launcher.bmp \
           share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/doc/talvane/copyright \
           share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/talvane.png; do
    [ -e "$prefix/$f" ] || { echo "missing: $f"; return 1; }
  done
  [ "$(readlink "$prefix/bin/talvane")" = ../lib/talvane/talvane ] || { echo "bin/talvane: $(ls -l "$prefix/bin/talvane")"; return 1; }
  [ -x "$program/talvane" ] || { echo "no program"; return 1; }
  # The whole content pack, file for file, less what runs of the build left in it.
  diff -rq -x '*.stt' -x '*.tmp' -x '.talvane-probe-*' "$build/data" "$program/data"
}
check "the program, the data, the desktop entry, the icons and the metainfo are there" expect_files

# The only program is the game; no player's settings or saves come along.
only_the_game() {
  local extra
  extra=$(cd "$prefix" && find . \( -type f -perm -u+x ! -path ./lib/talvane/talvane \) -o \
          -name '*.stt' -o -name 'preferences.raw' -o -name '*.tmp')
  [ -z "$extra" ] || { echo "not for installing: $extra"; return 1; }
}
check "nothing else installed (tests, tools, simulator, settings files)" only_the_game

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# An ordinary user, for whom the installed folder is not writable. As root, the
# folder stays root's and the game runs as nobody; otherwise the folder is locked.
chmod 755 "$work" "$prefix"
cp "$build/talvane-sim" "$work/"
home="$work/home"
xdg="$work/xdg"
mkdir -p "$home" "$xdg"
if [ "$(id -u)" -eq 0 ]; then
  # Readable for all whatever the umask of this run, as a system install is.
  chmod -R a+rX "$prefix" "$work/talvane-sim"
  chown nobody "$home" "$xdg"
  as_player() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" XDG_DATA_HOME="$xdg" "$@"; }
else
  chmod a-w "$program" "$program/data"
  as_player() { env HOME="$home" XDG_DATA_HOME="$xdg" "$@"; }
fi

help_names_the_user_folder() {
  local out
  out=$(as_player "$prefix/bin/talvane" --help) || { echo "$out"; return 1; }
  if ! grep -qx "Preferences and best scores: $xdg/talvane/preferences.raw" <<<"$out" ||
     ! grep -qx "Help page: $program/data/help/index.html" <<<"$out"; then
    echo "$out"
    return 1
  fi
}
check "the installed talvane --help names the saves under XDG_DATA_HOME" help_names_the_user_folder

# Play, the eagle's way by the mouse, into level 1, and out at frame 400.
printf '%s\n' "80 key down RETURN" "84 key up RETURN" "150 mouse 100 300" \
  "200 key down RETURN" "204 key up RETURN" >"$work/play.txt"
chmod 644 "$work/play.txt"
plays_from_the_install() {
  local out f
  out=$(as_player "$work/talvane-sim" --program-folder "$program" --player-saves --no-audio \
        --script "$work/play.txt" --frames 400 --trace) || { echo "exit $?: $out" | tail -n 5; return 1; }
  grep -q "^trace: level start n=1 scene=1 way=1 " <<<"$out" || { echo "$out" | tail -n 5; return 1; }
  for f in preferences.raw data/fullscreen.stt data/gamepad.stt; do
    [ -s "$xdg/talvane/$f" ] || { echo "no $xdg/talvane/$f"; return 1; }
  done
  [ -z "$(find "$program" -name '*.stt' -o -name preferences.raw)" ] || { echo "saves beside the program"; return 1; }
}
check "the simulator plays on the installed data and saves under XDG_DATA_HOME" plays_from_the_install

[ "$(id -u)" -eq 0 ] || chmod -R u+w "$prefix"
exit "$failed"
