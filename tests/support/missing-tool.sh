# Sourced by the test scripts that need a program the machine may lack (jackd, Ardour,
# lintian, ...). Where one is missing the test reports itself skipped (exit 77), so that
# a developer's machine without it still runs the rest. In CI (the variable CI set to
# anything but "false" or "0") the project's own scripts install every such program, so
# a missing one means the check never ran there: the test fails instead.
#
# missing_tool <reason>: skips, or fails in CI, with the reason.
# require_tools <where to get them> <program>...: missing_tool for the first program
#   that is not installed.

missing_tool() {
    case "${CI:-}" in
    "" | false | 0)
        echo "SKIPPED: $*"
        exit 77
        ;;
    esac
    echo "FAILED: $* (CI is set: there a missing tool fails instead of skipping)" >&2
    exit 1
}

require_tools() {
    local where="$1" program
    shift
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 || missing_tool "$program is not installed ($where)"
    done
}
