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
require_tools xdotool xwininfo import convert

ensure_jack
ensure_display

launch_editor "$app"

shot="$e2e_tmp/window.png"
shoot "$shot"
pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }

rule_x=$(at_x 690)
rule_y=$(at_y 125)
rule=$(pixel "$rule_x" "$rule_y")
near "$rule" 196 91 67 || fail "no red rule at ($rule_x, $rule_y) of a ${width}x${height} window: found rgb($rule); not the DRUVEX editor?"
body=$(pixel "$rule_x" "$(at_y 300)")
near "$body" 196 91 67 && fail "the red rule is not a rule: rgb($body) below it too"

# START / STOP sits at 608, 9 (268 x 40) on the design canvas.
click 742 29
sleep 0.5

quit_app

run=$("$state_tool" "$HOME/.DRUVEX/DRUVEX.settings" SequencerRun) || fail "cannot read the saved state"
# Every launch starts from the built-in groove, stopped; one click starts it.
awk -F= '{ exit !($2 >= 0.5) }' <<< "$run" || fail "clicking START / STOP at ($(at_x 742), $(at_y 29)) left $run in the saved state"

echo "editor under Xvfb: ${width}x${height} window, red rule in place, START / STOP click saved as $run"
