#!/usr/bin/env bash
# The standalone app on a JACK server: starts jackd with its dummy driver (no sound
# card needed), starts the app as a user would, and checks with a JACK client of the
# test's own that the app opened JACK on its own, with its ports named after the
# product, and that a tone fed into it comes out processed.
# Usage: standalone-jack.sh <standalone app> <dovrel_jack_tone>
# Exits 77 (skipped) where jackd is not installed; fails there when CI is set.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/jack-dummy.sh"

app="$1"
tone="$2"

require_tools "scripts/install-deps.sh installs jackd2" jackd jack_lsp jack_wait
[ -x "$tone" ] || missing_tool "the tone client was not built (libjack-jackd2-dev missing at configure time)"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under scripts/with-display.sh" >&2
    exit 1
fi

work="$(mktemp -d)"
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && end_process "$app_pid"
    stop_jack_dummy
    rm -rf "$work"
}
trap cleanup EXIT

start_jack_dummy "$work"

# A fresh home (no stored audio setup, so the app chooses its device itself) whose
# settings only unmute the input, which JUCE's standalone mutes until asked.
mkdir -p "$work/.config"
cat >"$work/.config/Dovrel VX.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML

HOME="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!

found=0
for _ in $(seq 1 150); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "the app exited:" >&2
        cat "$work/app.log" >&2
        exit 1
    fi
    if jack_lsp 2>/dev/null | grep -qx "Dovrel VX:out_2"; then
        found=1
        break
    fi
    sleep 0.2
done

echo "JACK ports:"
jack_lsp 2>/dev/null | sed 's/^/  /'
if [ "$found" -ne 1 ]; then
    echo "the app opened no JACK ports named \"Dovrel VX:...\"" >&2
    cat "$work/app.log" >&2
    exit 1
fi

"$tone" --check "Dovrel VX"
