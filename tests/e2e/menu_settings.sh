#!/usr/bin/env bash
# The application's menus and Audio/MIDI Settings dialog used as a person would, on a virtual
# display against a JACK server with 8 playback ports:
#  - Skins > Wake chosen with the keyboard from the menu bar; Ctrl+W closes the window, which
#    quits and saves; the next launch comes up in Wake;
#  - a preset with the kick alone (soloed, no delay send) sent to OUT 3-4 STEREO is chosen and
#    the sequencer started: while outputs 3-4 are off the kick is heard on the master;
#    Audio/MIDI > Audio/MIDI Settings... is opened from the menu and "playback_3 + playback_4"
#    ticked: the kick must then arrive on DRUVEX's out_3 and out_4 and leave the master (all
#    recorded with jack_rec). Ports of outputs that are off carry whatever JACK left in them, so
#    the master is what tells the two cases apart;
#  - Window > Close Window quits; the saved audio set-up keeps outputs 3-4 and the next launch
#    has them, and the kick strip's output menu now offers OUT 3-4 STEREO: chosen with the
#    keyboard, it is what the state saved at quit holds (route 127).
set -u
app="$1"
render="$2"
state_tool="$3"
source "$(dirname "$0")/common.sh"
[ -x "$app" ] || fail "no application at $app"
[ -x "$render" ] || fail "no render tool at $render"
[ -x "$state_tool" ] || fail "no state tool at $state_tool"
require_tools xdotool xwininfo import convert jack_rec od

e2e_playback_ports=8
ensure_jack
ensure_display

settings="$HOME/.DRUVEX/DRUVEX.settings"
mkdir -p "$HOME/.DRUVEX"
# JACK with only the master pair enabled ("audioDeviceOutChans" is a bit string, output 1 last).
cat > "$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512" audioDeviceOutChans="11"/>
  </VALUE>
</PROPERTIES>
XML

# OUT 3-4 STEREO is route 127: the master, 126 mono outputs (3 to 128), then the pairs.
presets="$HOME/.config/Application Support/DRUVEX/Presets"
mkdir -p "$presets"
"$render" --set ch1OutputRoute=127 --set ch1Solo=1 --set ch1FxSend=0 --save-preset "$presets/Kick Out 3-4.druvexpreset" > /dev/null \
    || fail "cannot write the test preset"

launch() {
    start_app "$app"
    window=$(settled_main_window "$app_pid") || fail "no DRUVEX window appeared and stayed"

    local geometry
    geometry=$(xwininfo -id "$window") || fail "cannot read the DRUVEX window's size"
    width=$(awk '/Width:/ {print $2}' <<< "$geometry")
    height=$(( $(awk '/Height:/ {print $2}' <<< "$geometry") - menu_bar ))
    read -r scale offset_x < <(awk -v w="$width" -v h="$height" 'BEGIN {
        s = h / 1050; if (w / 1380 < s) s = w / 1380;
        printf "%.6f %d\n", s, int((w - 1380 * s) / 2 + 0.5) }')
}
menu_bar=24
# Window coordinates of a point of the editor's 1380 x 1050 design canvas.
at_x() { awk -v s="$scale" -v o="$offset_x" -v v="$1" 'BEGIN { printf "%d\n", int(v * s + o + 0.5) }'; }
at_y() { awk -v s="$scale" -v o="$menu_bar" -v v="$1" 'BEGIN { printf "%d\n", int(v * s + o + 0.5) }'; }

pixel() { # pixel IMAGE X Y
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Opens the menu bar on its first menu, walks right to menu N, down to item M and chooses it.
choose_menu_item() {
    xdotool mousemove --window "$window" 20 12 click 1
    sleep 0.5
    for _ in $(seq 1 "$1"); do xdotool key Right; sleep 0.2; done
    for _ in $(seq 1 "$2"); do xdotool key Down; sleep 0.2; done
    xdotool key Return
    sleep 1
}

# The inside of the kick strip: dark in Deep, light in Wake.
strip_colour() {
    import -window "$window" "$e2e_tmp/strip.png" 2>/dev/null || fail "cannot take a screenshot"
    pixel "$e2e_tmp/strip.png" "$(at_x 150)" "$(at_y 400)"
}

# Peak of each channel of the 16-bit samples of a WAV file written by jack_rec: "out_1 out_3 out_4".
wav_peaks() {
    local data
    data=$(grep -obUa "data" "$1" | head -1 | cut -d: -f1)
    [ -n "$data" ] || { echo "0 0 0"; return; }
    od -An -v -t d2 -j $((data + 8)) "$1" | awk '{
        for (i = 1; i <= NF; ++i) { c = k++ % 3; v = $i < 0 ? -$i : $i; if (v > m[c]) m[c] = v } }
        END { printf "%d %d %d\n", m[0], m[1], m[2] }'
}

record_outputs() { # record_outputs FILE: two seconds of the master and outputs 3 and 4
    rm -f "$1"
    jack_rec -f "$1" -d 2 -b 16 DRUVEX:out_1 DRUVEX:out_3 DRUVEX:out_4 > /dev/null 2>&1 \
        || fail "jack_rec could not record DRUVEX:out_1, out_3 and out_4"
}

# --- The skin from the menu, and closing the window --------------------------------------------
launch
near "$(strip_colour)" 37 40 33 || fail "the editor does not start in the Deep skin: strip rgb($(strip_colour))"
choose_menu_item 2 2 # Skins > Wake
wake=$(strip_colour)
near "$wake" 212 216 215 || fail "choosing Skins > Wake left the strip at rgb($wake)"

xdotool mousemove --window "$window" "$(at_x 690)" "$(at_y 500)" click 1
xdotool key ctrl+w
for _ in $(seq 1 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "Ctrl+W left the application running without its window"
wait "$app_pid"; status=$?
[ "$status" -eq 0 ] || { cat "$e2e_tmp/app.log" >&2; fail "closing the window ended the application with status $status"; }
grep -q 'name="interfaceSkin" val="Wake"' "$settings" || fail "the skin chosen from the menu was not saved"

launch
restarted=$(strip_colour)
near "$restarted" 212 216 215 || fail "after a restart the strip is rgb($restarted), not the Wake skin"

# --- Outputs 3-4 from the settings dialog ------------------------------------------------------
# The preset menu, then the next preset after the built-in one; then START / STOP.
xdotool mousemove --window "$window" "$(at_x 1133)" "$(at_y 33)" click 1
sleep 0.5
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.5
xdotool mousemove --window "$window" "$(at_x 742)" "$(at_y 29)" click 1
sleep 1

record_outputs "$e2e_tmp/before.wav"
read -r master_before _ _ < <(wav_peaks "$e2e_tmp/before.wav")
[ "$master_before" -ge 300 ] || fail "the kick is not heard on the master while outputs 3-4 are off (peak $master_before)"

choose_menu_item 3 1 # Audio/MIDI > Audio/MIDI Settings...
dialog=$(xdotool search --onlyvisible --name '^Audio/MIDI Settings$' 2>/dev/null | head -1)
[ -n "$dialog" ] || fail "Audio/MIDI Settings... opened no dialog"
# The device selector's channel list: the tick box of the second pair.
xdotool mousemove --window "$dialog" 206 351 click 1
sleep 1
record_outputs "$e2e_tmp/after.wav"
read -r master out3 out4 < <(wav_peaks "$e2e_tmp/after.wav")
[ "$out3" -ge 1000 ] && [ "$out4" -ge 1000 ] || fail "the kick did not reach outputs 3-4 once enabled (peaks $out3, $out4)"
[ "$master" -lt 100 ] || fail "the kick stayed on the master after outputs 3-4 were enabled (peak $master)"
xdotool key Escape
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Audio/MIDI Settings$' 2>/dev/null)" ] || fail "Escape did not close the dialog"

choose_menu_item 1 1 # Window > Close Window
for _ in $(seq 1 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "Window > Close Window left the application running without its window"
wait "$app_pid" || fail "Window > Close Window did not end the application cleanly"
grep -q 'audioDeviceOutChans="1111"' "$settings" || { grep -A3 audioSetup "$settings" >&2; fail "outputs 3-4 were not saved"; }

launch
[ "$(jack_ports | grep -c '^DRUVEX:out')" -ge 4 ] || fail "after a restart DRUVEX has no outputs 3-4 on JACK"
# The kick strip's output menu (centre 196, 157 on the canvas) lists the master first and the
# stereo pairs next: one step down from the master is OUT 3-4 STEREO.
xdotool mousemove --window "$window" "$(at_x 196)" "$(at_y 157)" click 1
sleep 0.7
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.5
quit_app
route=$("$state_tool" "$settings" ch1OutputRoute) || fail "cannot read the saved state"
awk -F= '{ exit !($2 == 127) }' <<< "$route" || fail "the kick's output menu did not offer OUT 3-4 STEREO next to the master ($route)"

echo "menus under Xvfb: Wake from the menu survives Ctrl+W and a restart; outputs 3-4 enabled in the dialog take the kick from the master (peak $master_before) to out_3/out_4 (peaks $out3, $out4) and stay enabled; the kick's output menu then offers OUT 3-4 STEREO ($route)"
