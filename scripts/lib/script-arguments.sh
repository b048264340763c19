# Sourced by the shell scripts beside it, for their command lines.
#
# usage_on_help "$@": with -h or --help first, prints the calling script's opening
# comment (its usage) and exits. Only the first argument counts, so that a script
# that hands its arguments to another program can still pass a --help further on.
# require_folder <path> <what it is>, require_program <path> <what it is>: fail with a
# clear message when the path is not one.

usage_on_help() {
    case "${1:-}" in
        -h | --help)
            sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[1]}"
            exit 0
            ;;
    esac
}

require_folder() {
    [ -d "$1" ] && return 0
    echo "$(basename "${BASH_SOURCE[1]}"): $2 '$1' is not a folder (--help for usage)" >&2
    exit 2
}

require_program() {
    [ -f "$1" ] && [ -x "$1" ] && return 0
    echo "$(basename "${BASH_SOURCE[1]}"): $2 '$1' is not a program (--help for usage)" >&2
    exit 2
}
