#!/usr/bin/env bash
# Starts the built application against a JACK server on a virtual display and uses it as a
# person would: checks that the window shows the instrument's own editor (the header's red rule
# where the scaled layout puts it), clicks START / STOP, quits with SIGTERM, and reads the state
# the application saved on the way out: the sequencer must be running in it.
set -u
app="$1"
state_tool="$2"
source "$(dirname "$0")/common.sh"
[ -x "$app" ] || fail "no application at $app"
[ -x "$state_tool" ] || fail "no state tool at $state_tool"
for tool in xdotool xwininfo import convert; do
    command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/setup"
done

ensure_jack
ensure_display

write_jack_settings
start_app "$app"

window=$(settled_main_window "$app_pid") || fail "no DRUVEX window appeared and stayed"
sleep 2 # let the editor lay out and paint

geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<< "$geometry")
height=$(awk '/Height:/ {print $2}' <<< "$geometry")
# The application's menu bar sits above the editor.
menu_bar=24
height=$((height - menu_bar))
[ "${width:-0}" -gt 0 ] && [ "${height:-0}" -gt 0 ] || fail "cannot read the window's size"

# The editor scales its 1380 x 1050 design canvas uniformly and centres it sideways.
read -r scale offset_x < <(awk -v w="$width" -v h="$height" 'BEGIN {
    s = h / 1050; if (w / 1380 < s) s = w / 1380;
    printf "%.6f %d\n", s, int((w - 1380 * s) / 2 + 0.5) }')
at() { awk -v s="$scale" -v o="$2" -v v="$1" 'BEGIN { printf "%d\n", int(v * s + o + 0.5) }'; }

shot="$e2e_tmp/window.png"
import -window "$window" "$shot" 2>/dev/null || fail "cannot take a screenshot of the window"
pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
near() { # near "r g b" R G B: each channel within 24
    read -r r g b <<< "$1"
    [ $(( (r-$2)*(r-$2) < 576 && (g-$3)*(g-$3) < 576 && (b-$4)*(b-$4) < 576 )) -eq 1 ]
}

rule_x=$(at 690 "$offset_x")
rule_y=$(at 125 "$menu_bar")
rule=$(pixel "$rule_x" "$rule_y")
near "$rule" 196 91 67 || fail "no red rule at ($rule_x, $rule_y) of a ${width}x${height} window: found rgb($rule); not the DRUVEX editor?"
body=$(pixel "$rule_x" "$(at 300 "$menu_bar")")
near "$body" 196 91 67 && fail "the red rule is not a rule: rgb($body) below it too"

# START / STOP sits at 608, 9 (268 x 40) on the design canvas.
click_x=$(at 742 "$offset_x")
click_y=$(at 29 "$menu_bar")
xdotool mousemove --window "$window" "$click_x" "$click_y" click 1
sleep 1

quit_app

run=$("$state_tool" "$HOME/.DRUVEX/DRUVEX.settings" SequencerRun) || fail "cannot read the saved state"
# Every launch starts from the built-in groove, stopped; one click starts it.
awk -F= '{ exit !($2 >= 0.5) }' <<< "$run" || fail "clicking START / STOP at ($click_x, $click_y) left $run in the saved state"

echo "editor under Xvfb: ${width}x${height} window, red rule in place, START / STOP click saved as $run"
