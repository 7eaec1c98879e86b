#!/usr/bin/env bash
# The front end as a player drives it: the title menu's keys into the options, a
# click on every button there, the way choice left with Escape, quit from the title,
# and the preferences file the choices were saved to, byte for byte.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }
le16() { printf '%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16 & 65535)))"; }

# The 84 bytes of preferences.raw with the default best scores.
preferences_hex() {   # difficulty music sound way scene
    local hex scores="" i
    for i in 1 2 3 4 5 6; do scores+="$(le32 1000)$(le32 1100)$(le32 1200)"; done
    hex="$(le16 "$1")$(le16 "$2")$(le16 "$3")$(le16 "$4")${scores}$(le16 "$5")0000"
    echo "$hex"
}

# Runs the script given on stdin until the program ends by itself; prints its trace.
run() {   # name
    local folder="$work/$1" out="$work/$1.txt"
    cat >"$work/$1.script"
    "$sim" --program-folder "$folder" --script "$work/$1.script" --frames 3000 --trace \
        --shot "45:$work/$1-title.png" >"$out" || fail "$1 exited $?: $(tail -n 3 "$out")"
    [[ "$(tail -n 1 "$out")" == "sim: frames="*" exit=0 "* ]] || fail "$1 summary: $(tail -n 1 "$out")"
    grep -q "close requested" "$out" && fail "$1 did not quit from the title: $(grep screen "$out")"
    [ -s "$work/$1-title.png" ] || fail "$1: no picture of the title"
    # The screens in the order they were entered.
    sed -nE 's/^trace: screen ([a-z]+) frame=.*/\1/p' "$out" | tr '\n' ' '
}

# The screens a run went through and the preferences it saved.
expect_run() {   # name screens expected-screens difficulty music sound way scene
    local name=$1 screens=$2 expected=$3 want got
    shift 3
    [ "$screens" = "$expected" ] || fail "$name run went through: $screens"
    want=$(preferences_hex "$@")
    got=$(hex_of "$work/$name/preferences.raw")
    [ "$got" = "$want" ] || fail "preferences after the $name run:
 got  $got
 want $want"
}

# 1. Down three times (2, 3, 1; the second press held), Down once more and Return: the options.
#    There easy, normal and hard in turn, the music slider at 547, scene 2, back. Then play,
#    the way choice: Right twice (dragon), the mouse comes to rest on the border at 247, Escape.
#    Up from play is quit.
make_folder options >/dev/null
screens=$(run options <<'EOF'
50 key down DOWN
52 key up DOWN
60 key down DOWN
80 key up DOWN
90 key down DOWN
92 key up DOWN
100 key down DOWN
102 key up DOWN
110 key down RETURN
112 key up RETURN
140 mouse 364 380
141 button down
143 button up
150 mouse 457 380
151 button down
153 button up
160 mouse 552 380
161 button down
163 button up
170 mouse 547 178
171 button down
173 button up
180 mouse 520 495
181 button down
183 button up
190 mouse 700 550
191 button down
193 button up
230 key down UP
232 key up UP
240 key down RETURN
242 key up RETURN
330 key down RIGHT
332 key up RIGHT
340 key down RIGHT
342 key up RIGHT
350 mouse 247 300
370 key down ESCAPE
372 key up ESCAPE
430 key down UP
432 key up UP
450 key down RETURN
452 key up RETURN
EOF
)
expect_run options "$screens" "title options waychoice title " 3 100 80 3 2

# 2. Play, Right twice, then the mouse moves on to x 248: the tiger. Escape, then quit.
make_folder mouse >/dev/null
screens=$(run mouse <<'EOF'
50 key down RETURN
52 key up RETURN
130 key down RIGHT
132 key up RIGHT
140 key down RIGHT
142 key up RIGHT
150 mouse 248 300
170 key down ESCAPE
172 key up ESCAPE
230 key down UP
232 key up UP
250 key down SPACE
252 key up SPACE
EOF
)
expect_run mouse "$screens" "title waychoice title " 2 100 80 2 1

echo "frontend: ok"
