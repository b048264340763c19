#!/usr/bin/env bash
# Starts the standalone app on the current X display, as a user would, and checks that
# its window appears, holds at least the editor's default size and stays up.
# Usage: opens-window.sh <path to the standalone app>
set -euo pipefail

app="$1"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under scripts/with-display.sh" >&2
    exit 1
fi

# A home of its own, so that the app's settings and preferences never reach the user's.
home="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

HOME="$home" "$app" >"$home/app.log" 2>&1 &
pid=$!

geometry=""
for _ in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the app exited before showing its window:" >&2
        cat "$home/app.log" >&2
        exit 1
    fi
    # Lines look like: 0x1a00007 "Dovrel VX": ("Dovrel VX" "Dovrel VX")  600x391+0+0  +0+0
    line="$(xwininfo -root -tree 2>/dev/null | grep '"Dovrel VX":' | head -n 1 || true)"
    if [ -n "$line" ]; then
        geometry="$(grep -oE '[0-9]+x[0-9]+\+' <<<"$line" | head -n 1 | tr -d '+')"
        # The window is mapped at a small size first and then sized to the editor; on a
        # busy machine the first look may come in between.
        if [ -n "$geometry" ] && [ "${geometry%x*}" -ge 600 ] && [ "${geometry#*x}" -ge 361 ]; then
            break
        fi
    fi
    sleep 0.2
done

if [ -z "$geometry" ]; then
    echo "no window named \"Dovrel VX\" appeared" >&2
    exit 1
fi

width="${geometry%x*}"
height="${geometry#*x}"
echo "standalone window: ${width} x ${height}"
if [ "$width" -lt 600 ] || [ "$height" -lt 361 ]; then
    echo "the window is smaller than the editor's default 600 x 361" >&2
    exit 1
fi

sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the app died after opening its window:" >&2
    cat "$home/app.log" >&2
    exit 1
fi
echo "standalone app opened its window and kept running"
