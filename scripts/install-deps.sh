#!/usr/bin/env bash
# Installs the Debian packages the build needs, and with --tests also those that only
# the tests use. Safe to run again: it asks apt only for what is missing, and uses
# sudo only when not root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
case "${1:-}" in
    "" | --tests) ;;
    *) echo "install-deps.sh: unknown argument '$1' (--help for usage)" >&2; exit 2 ;;
esac

packages=(
    build-essential cmake pkg-config git
    # Builds across targets at once on every core (scripts/configure.sh).
    ninja-build
    juce-modules-source lv2-dev
    libflac-dev libvorbis-dev libogg-dev
    libfftw3-dev
    libgtest-dev libbenchmark-dev
    # Portable SIMD (header-only) for the engine's inner loops.
    libxsimd-dev
    # The virtual display and its window manager; twm cannot start without the X core
    # fonts (its default fontset is in the 75 dpi set), and no fonts come with xvfb
    # when recommended packages are left out.
    xvfb xauth twm x11-utils xfonts-base xfonts-75dpi
    # XTEST, with which the host tests move the pointer over the plug-in's LV2 UI.
    libxtst-dev
    clang libclang-rt-14-dev llvm
    # The layout check of every C++ file (scripts/format.sh --check, a test).
    clang-format
    # JACK's header for the standalone app's JACK support (JUCE loads libjack itself
    # at run time) and for the tests' own JACK client.
    libjack-jackd2-dev
    # dpkg-shlibdeps, which works out the package's dependencies (scripts/package.sh).
    dpkg-dev
)

if [ "${1:-}" = "--tests" ]; then
    packages+=(
        # A JACK server with its dummy driver: the standalone app and Ardour run on it.
        jackd2
        # The package's check (scripts/package.sh --lint, a test).
        lintian
        # Ardour's headless Lua interpreter (ardour7-lua) loads both plug-in formats.
        ardour
        # lv2info and lv2apply, which list the LV2 bundle's ports and render a file
        # through it; sordi's sord_validate, which lv2_validate (lv2-dev) runs.
        lilv-utils sordi
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
