#!/usr/bin/env bash
# Runs inside xvfb-run: the real program on a desktop with a real window manager (openbox), as a
# person meets it. The splash, the main window and the table and script windows each carry the
# program's icon; the main window's frame stands with its outer corner at the designed place; and
# Exit, clicked with the table and script windows open, ends the program with status 0 and nothing
# more on standard error.
# Usage: desktop.sh PROGRAM ICON, ICON being the picture the windows must carry.
set -uo pipefail

program=$1
icon=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrakite-desktop.XXXXXX")
errors=$scratch/stderr
pid=
wm=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
within 30 managed || fail "openbox did not start: $(cat "$scratch/openbox.log")"

HOME=$scratch QT_QPA_PLATFORM=xcb "$program" 2>"$errors" &
pid=$!

# The viewable top-level windows (as the window manager lists them) whose title is $1, and with
# $2 set to "splash" only the splash window, otherwise every other one.
windows_titled() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_NAME | grep -qF "= \"$1\"" || continue
    if xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_SPLASH; then
      [ "${2:-}" = splash ] && echo "$id"
    else
      [ "${2:-}" = splash ] || echo "$id"
    fi
  done
}
found() { [ -n "$(windows_titled "$@")" ]; }

# The icon a window carries, as the numbers of its _NET_WM_ICON (width, height, ARGB pixels).
carried_icon() { xprop -id "$1" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //'; }
# The program's icon in the same form; a fully transparent pixel is 0 whatever its colour.
expected_icon=$(identify -format '%w, %h' "$icon")$(convert "$icon" -depth 8 rgba:- | od -An -v -tu1 -w4 |
  awk '{ printf ", %.0f", $4 == 0 ? 0 : (($4 * 256 + $1) * 256 + $2) * 256 + $3 }')
expect_icon() {
  [ "$(carried_icon "$1")" = "$expected_icon" ] || fail "the $2 does not carry the program's icon"
}

within 60 found Ostrakite splash || fail "no splash appeared"
expect_icon "$(windows_titled Ostrakite splash)" "splash"
within 60 found Ostrakite || fail "no main window appeared"
main=$(windows_titled Ostrakite)
expect_icon "$main" "main window"
# The engine is loaded after the splash shows; it must still take the program's scheme and find
# the drawing context it shares, or it says so (and would show local pages under weaker rules).
for complaint in registerScheme "initialized from a plugin" "WebEngineContext used before"; do
  ! grep -F "$complaint" "$errors" || fail "the browser engine complained at the start"
done

# The designed place, 900, 855 twips, is the outer corner of the frame the window manager drew.
left=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
top=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
read -r frame_left _ frame_top _ < <(xprop -id "$main" -notype _NET_FRAME_EXTENTS | sed 's/^[^=]*= //; s/,//g')
[ "${frame_top:-0}" -gt 0 ] || fail "the window manager drew no frame around the main window"
corner="$((left - frame_left)),$((top - frame_top))"
echo "The main window's frame stands at $corner, its inside at $left,$top"
[ "$corner" = "60,57" ] || fail "the main window's frame stands at $corner instead of 60,57"

click() {  # a point of the main window's inside, in pixels
  xdotool mousemove --sync $((left + $1)) $((top + $2)) click 1
}
click 596 188  # Table Code
within 30 found Form2 || fail "no table window appeared"
expect_icon "$(windows_titled Form2)" "table window"
click 596 220  # Script Code
within 30 found "Script Editor" || fail "no script window appeared"
expect_icon "$(windows_titled "Script Editor")" "script window"

before_exit=$(stat -c %s "$errors")
click 40 192  # Exit
ended() { ! kill -0 "$pid" 2>/dev/null; }
within 30 ended || fail "the program did not end at Exit"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
said=$(tail -c +$((before_exit + 1)) "$errors")
[ -z "$said" ] || fail "at Exit the program said on standard error: $said"
echo "Exit ended the program with status 0 and nothing said on standard error"
