#!/usr/bin/env bash
# Runs inside xvfb-run for run.sh: starts $PROGRAM, waits for its main window after the splash and
# for the start page in its browser pane, makes a new page and shows it with View Below Without
# Saving Changes, and waits until the pane shows it. At the end, whatever happened, it saves a
# picture of the main window (or of the whole screen, before the window appeared) as $SHOT.
set -uo pipefail

"$PROGRAM" &
pid=$!
window=
finish() {
  if [ -n "$window" ]; then
    import -window "$window" "$SHOT" 2>/dev/null
  else
    import -window root "$SHOT" 2>/dev/null
  fi
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
}
trap finish EXIT

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    kill -0 $pid 2>/dev/null || { echo "the program ended early"; return 1; }
    sleep 0.5
  done
}

# The main window is the viewable window titled "Ostrakite" that is not the splash window.
main_window_shown() {
  local id
  for id in $(xwininfo -root -tree | awk '/ "Ostrakite": \(/ {print $1}'); do
    if xwininfo -id "$id" | grep -q 'Map State: IsViewable' &&
       ! xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_SPLASH; then
      window=$id
      return 0
    fi
  done
  return 1
}

# The colour at a point of the window, as ImageMagick names it.
colour_at() {
  import -window root -crop "1x1+$((left + $1))+$((top + $2))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}
pane_shows() { [ "$(colour_at 600 470)" = "$1" ]; }

within 60 main_window_shown || { echo "no main window appeared"; exit 1; }
left=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
top=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
echo "Main window $window at $left,$top: $(xwininfo -id "$window" | sed -n 's/.*-geometry //p')"

# The start page's background, so the program found its pages beside the real executable.
within 30 pane_shows "#FBF4EC" || { echo "the pane does not show the start page ($(colour_at 600 470))"; exit 1; }
echo "The pane shows the start page"

# A new page, coloured by a line typed at its end, so that only the preview can show that colour.
xdotool mousemove --sync $((left + 40)) $((top + 32)) click 1              # New
xdotool mousemove --sync $((left + 300)) $((top + 100)) click 1            # the code box
xdotool key ctrl+End
xdotool type "<STYLE>body { background: #00FF00 }</STYLE>"
xdotool mousemove --sync $((left + 388)) $((top + 228)) click 1            # View Below Without Saving Changes
xdotool mousemove --sync 1000 750
within 30 pane_shows "#00FF00" || { echo "the pane does not show the new page ($(colour_at 600 470))"; exit 1; }
echo "The pane shows the new page"
exit 0
