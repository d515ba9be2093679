#!/usr/bin/env bash
# The step keys as a musician uses them, in the built application on a virtual display with a
# JACK server: RESET clears the kick's pattern, a click on its fifth key lights that key, and
# with the sequencer running the key marked as the play position moves between two screenshots.
# The state saved when the application quits (SIGTERM) must hold the fifth step on.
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

# The kick's strip sits at (14, 140) on the canvas; its keys are 16 x 17 at y 409 of the strip,
# 19 apart from x 8; RESET is at (81, 28), 42 x 18.
key_x() { echo $(( 14 + 8 + 19 * $1 )); }
key_y=$(( 140 + 409 ))

# How red the inside of key i is: a key that is on shows its velocity as an orange-red bar.
redness() { # redness shot.png i
    local x y
    x=$(at_x $(( $(key_x "$2") + 8 )))
    y=$(at_y $(( key_y + 11 )))
    convert "$1" -format "%[fx:int(255*p{$x,$y}.r)]" info:
}

# How much white outline key i has: the play position doubles its outline.
outline() { # outline shot.png i
    local x0 y0 x1 y1
    x0=$(at_x "$(key_x "$2")"); y0=$(at_y "$key_y")
    x1=$(at_x $(( $(key_x "$2") + 16 ))); y1=$(at_y $(( key_y + 17 )))
    convert "$1" -crop "$(( x1 - x0 ))x$(( y1 - y0 ))+$x0+$y0" +repage -colorspace Gray -threshold 85% \
        -format "%[fx:int(100000*mean)]" info:
}

# The key with the most outline, and whether it stands out from the second.
lit_key() { # lit_key shot.png -> "index margin"
    for i in $(seq 0 15); do echo "$i $(outline "$1" "$i")"; done |
        sort -k2,2nr | awk 'NR == 1 { k = $1; a = $2 } NR == 2 { b = $2 } END { print k, a - b }'
}

click 116 177 # RESET
shoot "$e2e_tmp/reset.png"
before=$(redness "$e2e_tmp/reset.png" 4)
[ "$before" -lt 90 ] || fail "after RESET the kick's fifth key still looks on (red $before)"

click $(( $(key_x 4) + 8 )) $(( key_y + 8 ))
shoot "$e2e_tmp/key5.png"
after=$(redness "$e2e_tmp/key5.png" 4)
[ "$after" -gt 150 ] || fail "clicking the kick's fifth key did not light it (red $after, was $before)"
neighbour=$(redness "$e2e_tmp/key5.png" 5)
[ "$neighbour" -lt 90 ] || fail "the sixth key lit up too (red $neighbour)"

# START / STOP sits at 608, 9 (268 x 40); the groove starts stopped.
click 742 29
sleep 0.5
shoot "$e2e_tmp/run1.png"
sleep 0.3
shoot "$e2e_tmp/run2.png"
read -r first first_margin < <(lit_key "$e2e_tmp/run1.png")
read -r second second_margin < <(lit_key "$e2e_tmp/run2.png")
[ "$first_margin" -gt 0 ] && [ "$second_margin" -gt 0 ] || fail "no key stands out as the play position ($first_margin, $second_margin)"
[ "$first" != "$second" ] || fail "the play position stayed on key $((first + 1)) between two screenshots"

kill -TERM "$app_pid"
for _ in $(seq 1 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "the application did not quit when asked"
wait "$app_pid"; status=$?
[ "$status" -eq 0 ] || { cat "$e2e_tmp/app.log" >&2; fail "the application exited with status $status"; }

step=$("$state_tool" "$HOME/.DRUVEX/DRUVEX.settings" ch1Step05) || fail "cannot read the saved state"
awk -F= '{ exit !($2 >= 0.5) }' <<< "$step" || fail "the saved state has $step after the click on the fifth key"
others=$("$state_tool" "$HOME/.DRUVEX/DRUVEX.settings" ch1Step01 ch1Step09)
awk -F= '$2 >= 0.5 { bad = 1 } END { exit bad }' <<< "$others" || fail "RESET did not clear the kick's pattern: $others"

echo "strip keys under Xvfb: ${width}x${height} window, key 5 lit (red $before -> $after), play position moved from key $((first + 1)) to key $((second + 1)), saved $step"
