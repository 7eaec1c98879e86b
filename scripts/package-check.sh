#!/usr/bin/env bash
# Proves a built .deb on a Debian 12 system: installs it with apt (dependencies and
# all), runs the installed game as an ordinary user under Xvfb, plays from the
# launcher, checks the 800 x 600 game window shows a picture, closes it the way a
# window manager may, checks the saves went to $XDG_DATA_HOME/talvane/ and nothing
# to the installed folder, then removes the package again.
# With a ROOT it works in that system tree (a chroot, e.g. one debootstrap made:
#   debootstrap --variant=minbase bookworm ROOT http://deb.debian.org/debian),
# otherwise on this machine. Runs as root, with netpbm here for the screenshot of
# the game window, kept as SHOTS/talvane-window.png (default: the current folder).
# A failed check stops there and leaves the package installed, for a look.
# Usage: package-check.sh DEB [ROOT]
set -euo pipefail
deb=$(realpath "${1:?usage: package-check.sh DEB [ROOT]}")
target=${2:-}
shots=$(realpath "${SHOTS:-.}")
fail() { echo "package-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (it installs and removes a package)"
[ -f "$deb" ] || fail "no $deb"
for tool in xwdtopnm pamcut ppmhist pnmtopng; do
    command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install netpbm)"
done

# What runs on the system under test, as root there. $1: the .deb's path there.
cat >"${TMPDIR:-/tmp}/talvane-check-inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
deb=$1
fail() { echo "package-check: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# The package as a player installs it, recommendations and all.
apt-get install -y -qq "$deb" >/tmp/talvane-check-apt.log || { tail -n 20 /tmp/talvane-check-apt.log; fail "apt could not install it"; }
# The tools of the check itself.
apt-get install -y -qq --no-install-recommends xvfb xauth xdotool x11-apps >>/tmp/talvane-check-apt.log
dpkg -s talvane | sed -n 's/^\(Version\|Depends\|Recommends\): /  \1: /p'
[ -L /usr/bin/talvane ] && [ -x /usr/lib/talvane/talvane ] || fail "no /usr/bin/talvane link to /usr/lib/talvane/talvane"

user=talvane-check
made_user=0
id "$user" >/dev/null 2>&1 || { useradd -m "$user"; made_user=1; }
home=$(getent passwd "$user" | cut -d: -f6)
xdg=$home/xdg-data
rm -rf "$xdg" "$home/.local/share/talvane"
as_player() { runuser -u "$user" -- env HOME="$home" XDG_DATA_HOME="$xdg" "$@"; }

as_player talvane --help >/tmp/talvane-check-help.txt
grep -qx "Preferences and best scores: $xdg/talvane/preferences.raw" /tmp/talvane-check-help.txt \
    || fail "--help names other saves: $(cat /tmp/talvane-check-help.txt)"
grep -qx "Help page: /usr/lib/talvane/data/help/index.html" /tmp/talvane-check-help.txt \
    || fail "--help names another help page"

cat >/tmp/talvane-check-x.sh <<'X'
#!/usr/bin/env bash
set -uo pipefail
fail() { echo "package-check: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
find_window() {
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
cd /
talvane </dev/null >/tmp/talvane-check-game.log 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window: $(cat /tmp/talvane-check-game.log)"
sleep 0.5
xdotool windowfocus --sync "$launcher" && xdotool key Return
window=$(find_window '^Talvane$') || fail "no game window after Play: $(cat /tmp/talvane-check-game.log)"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 800x600 ] || fail "the game window is $geometry"
xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p' >/tmp/talvane-window.at
sleep 4
# The screen, not the window: the window's own visual may be DirectColor, whose
# colour map a dump of the window alone does not carry over faithfully.
xwd -silent -root -out /tmp/talvane-window.xwd || fail "cannot read the screen"
# Destroyed from outside, the game still saves and ends well.
xdotool windowclose "$window"
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 20 s after its window went"
wait "$pid" || fail "exit status $? (log: $(cat /tmp/talvane-check-game.log))"
echo "  game: window $geometry, exit 0; it said: $(tr '\n' ' ' </tmp/talvane-check-game.log)"
X
chmod 755 /tmp/talvane-check-x.sh
rm -f /tmp/talvane-window.xwd /tmp/talvane-window.at
as_player xvfb-run -a -s "-screen 0 1024x768x24 -noreset" /tmp/talvane-check-x.sh
for f in preferences.raw data/fullscreen.stt data/gamepad.stt; do
    [ -s "$xdg/talvane/$f" ] || fail "no $xdg/talvane/$f"
done
[ "$(stat -c %U "$xdg/talvane/preferences.raw")" = "$user" ] || fail "the saves are not the player's"
[ "$(stat -c %a "$xdg/talvane")" = 700 ] || fail "$xdg/talvane is not the player's alone"
[ -z "$(find /usr/lib/talvane -name '*.stt' -o -name preferences.raw)" ] || fail "saves in /usr/lib/talvane"
echo "  saves: $(cd "$xdg/talvane" && find . -type f | sort | tr '\n' ' ')"

apt-get remove -y -qq talvane >>/tmp/talvane-check-apt.log
[ ! -e /usr/bin/talvane ] && [ ! -e /usr/lib/talvane ] || fail "files left after removal: $(ls -d /usr/bin/talvane /usr/lib/talvane 2>/dev/null)"
echo "  removed: nothing of it left in /usr"
[ "$made_user" = 0 ] || userdel -r "$user" 2>/dev/null || true
INSIDE

run_inside() {
    if [ -z "$target" ]; then
        bash "${TMPDIR:-/tmp}/talvane-check-inside.sh" "$deb"
        cp /tmp/talvane-window.xwd /tmp/talvane-window.at "$shots/"
        return
    fi
    local root
    root=$(realpath "$target")
    [ -x "$root/usr/bin/apt-get" ] || fail "$root is not a Debian system tree"
    cp "$deb" "$root/tmp/"
    cp "${TMPDIR:-/tmp}/talvane-check-inside.sh" "$root/tmp/"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    [ -s "$root/etc/apt/sources.list.d/bookworm.sources" ] || cat >"$root/etc/apt/sources.list.d/bookworm.sources" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    rm -f "$root/etc/apt/sources.list"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    trap 'umount -R "'"$root"'/dev"; umount "'"$root"'/proc"' EXIT
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        bash /tmp/talvane-check-inside.sh "/tmp/$(basename "$deb")"
    cp "$root/tmp/talvane-window.xwd" "$root/tmp/talvane-window.at" "$shots/"
}

echo "package-check: $(basename "$deb") on ${target:-this machine}"
run_inside
# A window that shows the game has hundreds of colours; a blank or broken one, a few.
read -r left top <"$shots/talvane-window.at"
xwdtopnm "$shots/talvane-window.xwd" 2>/dev/null | pamcut -left "$left" -top "$top" -width 800 -height 600 \
    >"$shots/talvane-window.pnm"
colours=$(ppmhist -noheader "$shots/talvane-window.pnm" | wc -l)
pnmtopng "$shots/talvane-window.pnm" >"$shots/talvane-window.png"
rm -f "$shots/talvane-window.xwd" "$shots/talvane-window.pnm" "$shots/talvane-window.at"
[ "$colours" -ge 100 ] || fail "the game window shows only $colours colours (see $shots/talvane-window.png)"
echo "package-check: ok; the game window shows $colours colours: $shots/talvane-window.png"
