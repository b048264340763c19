# Sourced by the JACK and Ardour tests: a JACK server of the test's own on jackd's
# dummy driver (no sound card needed), so that runs side by side and a user's server
# are left alone.
#
# start_jack_dummy <folder for its log>: starts it, sets JACK_DEFAULT_SERVER and
# jackd_pid, and waits until it takes clients. stop_jack_dummy: ends it.
# end_process <pid>: asks a process to end, and makes it after 5 s (a JACK client or
# server may wait on the other while both are being ended).
# Also brings missing_tool and require_tools (missing-tool.sh): skip, or fail in CI.
source "$(dirname "${BASH_SOURCE[0]}")/missing-tool.sh"
jackd_pid=""

start_jack_dummy() {
    export JACK_DEFAULT_SERVER="dovrel-test-$$"
    jackd --no-realtime -d dummy -r 48000 -p 256 >"$1/jackd.log" 2>&1 &
    jackd_pid=$!
    if ! timeout 15 jack_wait -w >/dev/null 2>&1; then
        echo "jackd did not start:" >&2
        cat "$1/jackd.log" >&2
        return 1
    fi
}

end_process() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 1 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

stop_jack_dummy() {
    [ -n "$jackd_pid" ] || return 0
    end_process "$jackd_pid"
    jackd_pid=""
}
