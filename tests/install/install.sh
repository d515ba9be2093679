#!/usr/bin/env bash
# Installs the built DRUVEX into a throw-away HOME (and once more staged under a DESTDIR with a
# system PREFIX) and checks it as a user and a host would find it: every file where it belongs,
# the LV2 plug-in found by its URI, the desktop entry valid, the plug-ins opened by pluginval
# when DRUVEX_PLUGINVAL names a pluginval binary (CI builds one), and nothing left behind after
# uninstalling.
set -u
src="$1"
build="$2"
uri="https://druvex.invalid/plugins/druvex"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
listing() { (cd "$1" && find . | sort); }

export HOME="$tmp/home"
mkdir -p "$HOME/.config"
before=$(listing "$HOME")

# --- for the current user --------------------------------------------------------------------
(unset PREFIX DESTDIR; "$src/scripts/install" "$build") > "$tmp/install.log" 2>&1 \
    || { cat "$tmp/install.log" >&2; fail "install for the user failed"; }

for path in .local/bin/druvex .vst3/DRUVEX.vst3/Contents/x86_64-linux/DRUVEX.so .lv2/DRUVEX.lv2/manifest.ttl \
            .local/share/applications/druvex.desktop .local/share/icons/hicolor/256x256/apps/druvex.png; do
    [ -e "$HOME/$path" ] || fail "install left no $path"
done
[ -x "$HOME/.local/bin/druvex" ] || fail "the application is not executable"
cmp -s "$build/DRUVEX_artefacts/Release/Standalone/DRUVEX" "$HOME/.local/bin/druvex" || fail "the installed application differs from the build"

LV2_PATH="$HOME/.lv2" lv2ls | grep -qx "$uri" || fail "lv2ls does not list $uri in the installed bundle"
LV2_PATH="$HOME/.lv2" lv2info "$uri" > "$tmp/lv2info.txt" 2>&1 || { cat "$tmp/lv2info.txt" >&2; fail "lv2info cannot read $uri"; }
grep -q "DRUVEX" "$tmp/lv2info.txt" || fail "lv2info shows no DRUVEX"

desktop-file-validate "$HOME/.local/share/applications/druvex.desktop" || fail "the desktop entry is not valid"

if [ -n "${DRUVEX_PLUGINVAL:-}" ]; then
    validate="$src/../shared/tools/pluginval/validate"
    [ -x "$validate" ] || fail "DRUVEX_PLUGINVAL is set but $validate is missing"
    for bundle in "$HOME/.vst3/DRUVEX.vst3" "$HOME/.lv2/DRUVEX.lv2"; do
        "$validate" "$DRUVEX_PLUGINVAL" "$bundle" 1 > "$tmp/pluginval.log" 2>&1 \
            || { tail -30 "$tmp/pluginval.log" >&2; fail "pluginval could not open the installed $(basename "$bundle")"; }
    done
    opened="and opened by pluginval"
else
    opened="(pluginval not run: set DRUVEX_PLUGINVAL to a pluginval binary)"
fi

# A second install over the first, then uninstall: nothing of ours may remain.
(unset PREFIX DESTDIR; "$src/scripts/install" "$build") > /dev/null 2>&1 || fail "installing again failed"
(unset PREFIX DESTDIR; "$src/scripts/uninstall") > /dev/null || fail "uninstall failed"
after=$(listing "$HOME")
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "uninstall left files behind in HOME"; }

# Something of the user's in a shared folder stays where it is.
mkdir -p "$HOME/.lv2/other.lv2" && touch "$HOME/.lv2/other.lv2/manifest.ttl"
(unset PREFIX DESTDIR; "$src/scripts/install" "$build" && "$src/scripts/uninstall") > /dev/null 2>&1 || fail "install next to another plug-in failed"
[ -f "$HOME/.lv2/other.lv2/manifest.ttl" ] || fail "uninstall removed another plug-in"
rm -rf "$HOME/.lv2"

# --- staged for a package, system-wide layout --------------------------------------------------
stage="$tmp/stage"
mkdir -p "$stage"
DESTDIR="$stage" PREFIX=/usr/local "$src/scripts/install" "$build" > "$tmp/staged.log" 2>&1 \
    || { cat "$tmp/staged.log" >&2; fail "the staged install failed"; }
for path in usr/local/bin/druvex usr/local/lib/vst3/DRUVEX.vst3/Contents/x86_64-linux/DRUVEX.so \
            usr/local/lib/lv2/DRUVEX.lv2/manifest.ttl usr/local/share/applications/druvex.desktop \
            usr/local/share/icons/hicolor/256x256/apps/druvex.png; do
    [ -e "$stage/$path" ] || fail "the staged install left no $path"
done
[ "$before" = "$(listing "$HOME")" ] || fail "a staged install wrote into HOME"
LV2_PATH="$stage/usr/local/lib/lv2" lv2ls | grep -qx "$uri" || fail "lv2ls does not list the staged bundle"
DESTDIR="$stage" PREFIX=/usr/local "$src/scripts/uninstall" > /dev/null || fail "the staged uninstall failed"
[ -z "$(ls -A "$stage")" ] || { find "$stage" >&2; fail "the staged uninstall left files behind"; }

echo "install: user and staged layouts in place, found by lv2ls and lv2info, desktop entry valid $opened; uninstall left nothing"
