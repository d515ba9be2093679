# Shared by the end-to-end scripts: start what a check needs, and stop only what we started.
# Each script gets its own HOME so no user settings are read or written.

e2e_tmp=$(mktemp -d)
export HOME="$e2e_tmp/home"
mkdir -p "$HOME"
started_pids=()

cleanup() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$e2e_tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_jackd() {
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -P "${e2e_playback_ports:-2}" \
        > "$e2e_tmp/jackd.log" 2>&1 &
    local pid=$!
    for _ in $(seq 1 50); do
        if jack_lsp -s "$JACK_DEFAULT_SERVER" > /dev/null 2>&1; then
            started_pids+=($pid)
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    return 1
}

# A JACK server with a dummy backend: a real audio device without a sound card. A script sets
# e2e_playback_ports for more than 2 outputs; DRUVEX_E2E_JACK_SERVER names the server when a
# script is run by hand beside the test suite.
ensure_jack() {
    export JACK_NO_AUDIO_RESERVATION=1
    export JACK_DEFAULT_SERVER="${DRUVEX_E2E_JACK_SERVER:-druvex-e2e}"
    start_jackd && return 0

    # JACK keeps a small table of servers in shared memory, and servers that died without
    # cleaning up stay in it until it is full ("Too many servers already active"). When no JACK
    # server runs at all, every entry is stale and the table can go.
    if ! pgrep -x jackd > /dev/null && ! pgrep -x jackdbus > /dev/null; then
        rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-[0-9]* /dev/shm/jack_sem.* /dev/shm/jack_db-* 2>/dev/null
        start_jackd && return 0
    fi
    cat "$e2e_tmp/jackd.log" >&2
    fail "jackd did not start"
}

# A virtual display unless one is already there.
ensure_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then
        return 0
    fi
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp > "$e2e_tmp/xvfb.log" 2>&1 &
        started_pids+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 1 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && return 0
            sleep 0.1
        done
    done
    fail "Xvfb did not start"
}

jack_ports() {
    jack_lsp -s "$JACK_DEFAULT_SERVER" 2>/dev/null
}

# Points the application's audio set-up at the JACK server, as a user would choose it in the
# settings dialog.
write_jack_settings() {
    mkdir -p "$HOME/.DRUVEX"
    cat > "$HOME/.DRUVEX/DRUVEX.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
XML
}

# Starts the application in the background; its pid is in app_pid.
start_app() {
    "$1" > "$e2e_tmp/app.log" 2>&1 &
    app_pid=$!
    started_pids+=($app_pid)
}

# Asks the application to quit as a desktop session would and checks that it ended cleanly.
quit_app() {
    kill -TERM "$app_pid"
    for _ in $(seq 1 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the application did not quit when asked"
    wait "$app_pid"; local status=$?
    [ "$status" -eq 0 ] || { cat "$e2e_tmp/app.log" >&2; fail "the application exited with status $status"; }
}

# The application's main window once it has settled. The switch to the native title bar (and a
# change of title-bar buttons) makes the window anew a moment after it first shows, later on a
# loaded machine: the same window must stand for three seconds running before a check uses it.
settled_main_window() { # settled_main_window PID -> window id
    local previous="" found="" steady=0
    for _ in $(seq 1 60); do
        kill -0 "$1" 2>/dev/null || { cat "$e2e_tmp/app.log" >&2; return 1; }
        found=$(xdotool search --onlyvisible --name '^DRUVEX$' 2>/dev/null | head -1)
        if [ -n "$found" ] && [ "$found" = "$previous" ] && xwininfo -id "$found" > /dev/null 2>&1; then
            steady=$((steady + 1))
            [ "$steady" -ge 3 ] && { echo "$found"; return 0; }
        else
            steady=0
        fi
        previous=$found
        sleep 1
    done
    return 1
}

# Fails unless each named command is installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/setup"
    done
}

# Starts the application on JACK, waits for its settled main window and sets up the mapping from
# the editor's 1380 x 1050 design canvas to window pixels: `window`, `width`, `height`, `scale`,
# `offset_x` and `offset_y` (the menu bar above the editor), and at_x / at_y / click / shoot.
# The editor scales the canvas uniformly and centres it sideways; the window keeps the editor's
# proportions, so whatever it has above them is the menu bar.
launch_editor() { # launch_editor APP
    write_jack_settings
    start_app "$1"
    window=$(settled_main_window "$app_pid") || fail "no DRUVEX window appeared and stayed"
    sleep 2 # let the editor lay out and paint
    local geometry
    geometry=$(xwininfo -id "$window") || fail "cannot read the window's size"
    width=$(awk '/Width:/ {print $2}' <<< "$geometry")
    height=$(awk '/Height:/ {print $2}' <<< "$geometry")
    [ "${width:-0}" -gt 0 ] && [ "${height:-0}" -gt 0 ] || fail "cannot read the window's size"
    read -r scale offset_x offset_y < <(awk -v w="$width" -v h="$height" 'BEGIN {
        top = h - int(w * 1050 / 1380 + 0.5); if (top < 0) top = 0;
        s = (h - top) / 1050; if (w / 1380 < s) s = w / 1380;
        printf "%.6f %d %d\n", s, int((w - 1380 * s) / 2 + 0.5), top }')
}
at_x() { awk -v s="$scale" -v o="$offset_x" -v v="$1" 'BEGIN { printf "%d\n", int(v * s + o + 0.5) }'; }
at_y() { awk -v s="$scale" -v o="$offset_y" -v v="$1" 'BEGIN { printf "%d\n", int(v * s + o + 0.5) }'; }
click() { xdotool mousemove --window "$window" "$(at_x "$1")" "$(at_y "$2")" click 1; sleep 0.5; }
shoot() { import -window "$window" "$1" 2>/dev/null || fail "cannot take a screenshot of the window"; }

# Whether a colour "r g b" is within 24 of R G B in each channel.
near() { # near "r g b" R G B: each channel within 24
    read -r r g b <<< "$1"
    [ $(( (r-$2)*(r-$2) < 576 && (g-$3)*(g-$3) < 576 && (b-$4)*(b-$4) < 576 )) -eq 1 ]
}
