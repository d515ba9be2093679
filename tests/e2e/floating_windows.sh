#!/usr/bin/env bash
# Floating module windows as a performer uses them, on a virtual display:
#  - in the application (against a JACK server, with a window manager, which is what raises
#    windows), FLOAT ME opens eight windows titled "DRUVEX - <module>" and shrinks the editor to
#    its 1380 x 126 header; View > KICK raises the kick's window above the other seven (the
#    window manager's stacking order); DOCK ALL closes them and gives the editor back its size;
#  - in a bare host that closes and reopens the editor as plug-in hosts do, the windows float,
#    one is moved, the editor is closed (the windows go with it) and reopened: the eight windows
#    come back where they were, and the editor opens as its header.
set -u
app="$1"
host="$2"
source "$(dirname "$0")/common.sh"
[ -x "$app" ] || fail "no application at $app"
[ -x "$host" ] || fail "no editor host at $host"
require_tools xdotool xwininfo xprop import openbox

ensure_jack
ensure_display
write_jack_settings

modules=("KICK" "SNARE" "RIM" "CH" "OH" "GEN A" "BASS BIN" "CHORD PULLER")

find_window() { # find_window REGEX: the first visible window whose name matches
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1
}
wait_for_window() { # wait_for_window REGEX PID
    local id=""
    for _ in $(seq 1 100); do
        kill -0 "$2" 2>/dev/null || { cat "$e2e_tmp/app.log" >&2; fail "the program exited early"; }
        id=$(find_window "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
size_of() { # size_of WINDOW -> "W H"
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}
module_window() { # module_window NAME: the module's window when it is showing
    xdotool search --onlyvisible --name "^DRUVEX - $1\$" 2>/dev/null | head -1
}
geometry_of_module() { # geometry_of_module NAME -> "X Y W H"
    local id
    id=$(module_window "$1")
    [ -n "$id" ] || { echo "none"; return; }
    xwininfo -id "$id" 2>/dev/null |
        awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
visible_modules() { # the names of the module windows that are mapped
    for name in "${modules[@]}"; do
        [ -n "$(module_window "$name")" ] && echo "$name"
    done
}
count_visible_modules() { visible_modules | grep -c . ; }
wait_for_modules() { # wait_for_modules COUNT
    for _ in $(seq 1 50); do
        [ "$(count_visible_modules)" -eq "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
# The module windows from the bottom of the stack to the top, as the window manager stacks them.
stacking_order() {
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,/ /g'); do
        xdotool getwindowname "$id" 2>/dev/null
    done | grep '^DRUVEX - ' | sed 's/^DRUVEX - //'
}
top_module() { stacking_order | tail -1; }

# --- In the application --------------------------------------------------------------------------
# Without a window manager nothing raises a window on X11: the application asks the manager to.
openbox > "$e2e_tmp/openbox.log" 2>&1 &
wm_pid=$!
started_pids+=($wm_pid)
sleep 1
kill -0 "$wm_pid" 2>/dev/null || { cat "$e2e_tmp/openbox.log" >&2; fail "the window manager did not start"; }

start_app "$app"
# The switch to the native title bar makes the window anew: wait until it stays.
window=$(settled_main_window "$app_pid") || fail "no DRUVEX window appeared and stayed"
sleep 1 # let the editor lay out and paint
menu_bar=24
read -r docked_width docked_height < <(size_of "$window")
# FLOAT ME sits at 880, 9 (98 x 40) on the canvas, scaled to the window's width.
at() { awk -v v="$1" -v w="$docked_width" 'BEGIN { printf "%d\n", int(v * w / 1380 + 0.5) }'; }
xdotool mousemove --window "$window" "$(at 929)" $(( $(at 29) + menu_bar )) click 1
# A click that reaches a loaded machine's window before the window manager has handed it the
# pointer is lost: one that brought nothing is made again.
if ! wait_for_modules 8 && [ "$(count_visible_modules)" -eq 0 ]; then
    xdotool mousemove --window "$window" "$(at 929)" $(( $(at 29) + menu_bar )) click 1
fi
wait_for_modules 8 || fail "FLOAT ME showed $(count_visible_modules) module windows, not 8: $(visible_modules | tr '\n' ',')"
sleep 1
for name in "${modules[@]}"; do
    read -r x y w h < <(geometry_of_module "$name")
    [ "${w:-0}" -eq 332 ] && [ "${h:-0}" -eq 444 ] || fail "the window \"DRUVEX - $name\" is ${w}x${h}, not the strip's 332x444"
done
# The main window can be made anew when its title-bar buttons change: look for it again.
window=$(wait_for_window '^DRUVEX$' "$app_pid") || fail "the main window went away"
read -r width height < <(size_of "$window")
[ "$width" = 1380 ] && [ "$height" = $((126 + menu_bar)) ] || fail "while modules float the main window is ${width}x${height}, not the 1380x126 header and the menu bar"
import -window root "$e2e_tmp/floating.png" 2>/dev/null
[ -n "${DRUVEX_E2E_KEEP:-}" ] && cp "$e2e_tmp/floating.png" "$DRUVEX_E2E_KEEP/floating.png"

# View > <module>: the menu's first item is the transport, then a separator, then the channels.
choose_module() { # choose_module INDEX (0 for the kick)
    window=$(wait_for_window '^DRUVEX$' "$app_pid") || fail "the main window went away"
    xdotool mousemove --window "$window" 20 12 click 1
    sleep 1
    for _ in $(seq 0 $(( $1 + 1 ))); do xdotool key Down; sleep 0.2; done
    xdotool key Return
    sleep 1.5
}
# A menu opened just as the window manager hands the focus from one window to another can close
# before the keys reach it: a choice that did not take is made again, up to six times.
choose_and_check() { # choose_and_check INDEX NAME
    for _ in 1 2 3 4 5 6; do
        choose_module "$1"
        [ "$(top_module)" = "$2" ] && return 0
    done
    return 1
}
# Two choices in turn, so the window on top is the one chosen and not one that happened to be.
choose_and_check 1 SNARE || fail "View > SNARE did not raise the snare's window: bottom to top $(stacking_order | tr '\n' ',')"
before=$(stacking_order | tr '\n' ',')
choose_and_check 0 KICK
after=$(stacking_order | tr '\n' ',')
[ "$(top_module)" = "KICK" ] || fail "View > KICK did not raise the kick's window: bottom to top before $before after $after"
[ "$(count_visible_modules)" -eq 8 ] || fail "choosing KICK hid other module windows"
import -window root "$e2e_tmp/raised.png" 2>/dev/null
[ -n "${DRUVEX_E2E_KEEP:-}" ] && cp "$e2e_tmp/raised.png" "$DRUVEX_E2E_KEEP/raised.png"

# DOCK ALL is the same button.
window=$(wait_for_window '^DRUVEX$' "$app_pid") || fail "the main window went away"
xdotool mousemove --window "$window" 929 $((29 + menu_bar)) click 1
wait_for_modules 0 || fail "DOCK ALL left $(count_visible_modules) module windows open"
sleep 1
window=$(wait_for_window '^DRUVEX$' "$app_pid") || fail "the main window went away"
read -r width height < <(size_of "$window")
# The editor gets back a docked size at the canvas's proportions (the width it had, when the
# window's own constraints had settled by the time it floated).
proportional=$(awk -v w="$width" 'BEGIN { printf "%d\n", int(w * 1050 / 1380 + 0.5) }')
[ "$width" -ge 900 ] && [ "$height" = $((proportional + menu_bar)) ] || fail "after DOCK ALL the main window is ${width}x${height}, not a docked editor's size (it was ${docked_width}x${docked_height})"
quit_app

# --- In a host that closes and reopens the editor ------------------------------------------------
mkfifo "$e2e_tmp/host_in"
"$host" < "$e2e_tmp/host_in" > "$e2e_tmp/host.log" 2>&1 &
host_pid=$!
started_pids+=($host_pid)
exec 3> "$e2e_tmp/host_in"

editor_window=$(wait_for_window '^DRUVEX host$' "$host_pid") || fail "the host showed no editor"
sleep 1
xdotool mousemove --window "$editor_window" 929 29 click 1
if ! wait_for_modules 8 && [ "$(count_visible_modules)" -eq 0 ]; then
    xdotool mousemove --window "$editor_window" 929 29 click 1
fi
wait_for_modules 8 || fail "FLOAT ME in the host showed $(count_visible_modules) module windows, not 8"
sleep 0.5
cascaded=$(geometry_of_module KICK)
kick=$(module_window KICK)
xdotool windowmove "$kick" 700 500
sleep 0.5
declare -A placed
for name in "${modules[@]}"; do placed[$name]=$(geometry_of_module "$name"); done
# The window manager's frame shifts the window a little from where it was sent.
[ "${placed[KICK]}" != "$cascaded" ] || fail "the kick's window did not move from ${cascaded}"

echo close >&3
wait_for_modules 0 || fail "closing the editor left $(count_visible_modules) module windows open"
[ -z "$(find_window '^DRUVEX host$')" ] || fail "the editor's window is still there after close"

echo open >&3
editor_window=$(wait_for_window '^DRUVEX host$' "$host_pid") || fail "the host did not reopen the editor"
wait_for_modules 8 || fail "reopening the editor brought back $(count_visible_modules) module windows, not 8"
sleep 1
for name in "${modules[@]}"; do
    now=$(geometry_of_module "$name")
    [ "$now" = "${placed[$name]}" ] || fail "the window \"DRUVEX - $name\" came back at $now, not at ${placed[$name]}"
done
editor_window=$(wait_for_window '^DRUVEX host$' "$host_pid") || fail "the reopened editor's window went away"
read -r width height < <(size_of "$editor_window")
[ "$height" = 126 ] || fail "the reopened editor is ${width}x${height}, not its header"
import -window root "$e2e_tmp/reopened.png" 2>/dev/null
[ -n "${DRUVEX_E2E_KEEP:-}" ] && cp "$e2e_tmp/reopened.png" "$DRUVEX_E2E_KEEP/reopened.png"

echo quit >&3
exec 3>&-
for _ in $(seq 1 50); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$host_pid" 2>/dev/null && fail "the host did not quit"
wait "$host_pid" || { cat "$e2e_tmp/host.log" >&2; fail "the host ended with an error"; }

echo "floating windows under Xvfb: FLOAT ME opened 8 windows and a 1380x126 header; View > KICK raised the kick (bottom to top: $after); DOCK ALL gave back a docked editor; a reopened editor brought the 8 windows back where they were"
