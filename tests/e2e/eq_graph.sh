#!/usr/bin/env bash
# The kick's equaliser graph as a musician uses it, in the built application on a virtual display
# with a JACK server: the EQ button opens the graph, RESET flattens it, and dragging band 1's dot
# upwards raises the drawn response below the dot. The state saved when the application quits
# (SIGTERM) must hold the raised gain.
set -u
app="$1"
state_tool="$2"
source "$(dirname "$0")/common.sh"
[ -x "$app" ] || fail "no application at $app"
[ -x "$state_tool" ] || fail "no state tool at $state_tool"
require_tools xdotool xwininfo import convert

ensure_jack
ensure_display
launch_editor "$app"

# The kick's strip sits at (14, 140) on the canvas; its EQ button at (113, 315), 208 x 26, and
# the graph it opens at (6, 59), 320 x 245. In the graph the plot starts at (32, 57), 256 x 127:
# 20 Hz to 20 kHz across, +14 dB to -14 dB down; RESET is at (153, 7), 50 x 18.
graph_x=$(( 14 + 6 ))
graph_y=$(( 140 + 59 ))
plot_x() { awk -v f="$1" -v g="$graph_x" 'BEGIN { printf "%.2f\n", g + 32 + 256 * log(f / 20) / log(1000) }'; }
plot_y() { awk -v d="$1" -v g="$graph_y" 'BEGIN { printf "%.2f\n", g + 57 + 127 * (14 - d) / 28 }'; }

# The topmost pixel of the response curve (the kick red) in the plot's column at f Hz, in
# design pixels of the graph; the plot's height when the column has none.
curve_top() { # curve_top shot.png f
    local x y0 y1
    x=$(at_x "$(plot_x "$2")")
    y0=$(at_y $(( graph_y + 57 ))); y1=$(at_y $(( graph_y + 57 + 127 )))
    convert "$1" -crop "1x$(( y1 - y0 ))+$x+$y0" +repage txt:- |
        awk -F'[(),:]+' -v s="$scale" 'NR > 1 && $4 > 150 && $4 - $5 > 60 && $4 - $6 > 70 { print int($2 / s); exit }'
}

click 231 468 # EQ
click 178 216 # the graph's RESET: band 1 at 80 Hz, 0 dB
shoot "$e2e_tmp/flat.png"
flat=$(curve_top "$e2e_tmp/flat.png" 40)
[ -n "$flat" ] || fail "no response curve drawn in the opened graph"

# Drag band 1's dot from 0 dB up by 40 design pixels, in small steps as a hand would.
dot_x=$(at_x "$(plot_x 80)")
dot_y=$(at_y "$(plot_y 0)")
xdotool mousemove --window "$window" "$dot_x" "$dot_y" mousedown 1
sleep 0.2
for step in $(seq 1 8); do
    xdotool mousemove --window "$window" "$dot_x" "$(( dot_y - $(at_y $(( 5 * step ))) + $(at_y 0) ))"
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
shoot "$e2e_tmp/raised.png"
raised=$(curve_top "$e2e_tmp/raised.png" 40)
[ -n "$raised" ] || fail "no response curve drawn after the drag"
[ "$raised" -lt $(( flat - 8 )) ] || fail "the curve at 40 Hz did not rise (from $flat to $raised design pixels down the plot)"

quit_app
gain=$("$state_tool" "$HOME/.DRUVEX/DRUVEX.settings" ch1Kik9MatchEqGain) || fail "cannot read the saved state"
awk -F= '{ exit !($2 > 0) }' <<< "$gain" || fail "the saved state has $gain after dragging band 1 up"

echo "EQ graph under Xvfb: ${width}x${height} window, curve at 40 Hz rose from $flat to $raised px into the plot, saved $gain"
