#!/usr/bin/env bash
# Installs the Debian packages that the demo or the tests need, if missing:
#   scripts/install-deps.sh demo    building the .COM programs and dosmachine
#   scripts/install-deps.sh test    that, and everything the tests run, with
#                                   web/'s npm packages (npm ci)
set -eu

demo_packages=(
    cmake
    make
    g++             # the host programs: translator, packer, dosmachine
    pkg-config      # finds unicorn and capstone
    clang-15        # the DOS build's C++ compiler, for the MSP430
    llvm-15         # llvm-link-15, opt-15, llc-15
    nasm
    libunicorn-dev  # the CPU emulator under dosmachine
    libcapstone-dev # its disassembly of a refused instruction
)

test_packages=(
    "${demo_packages[@]}"
    libgtest-dev       # the unit tests
    python3            # the DOSBox and kernel runs
    dosbox
    qemu-system-x86    # the real DOS kernels' run
    mtools             # their floppies and hard disks
    clang              # the fuzzer's compiler
    git                # the archives' time stamp and their sources
    zip                # the archives for DOS users (the dist target)
    unzip              # their test
    libclang-rt-14-dev # its libFuzzer
    seabios            # the BIOS of the page's emulator, v86
    chromium           # the page's test
)

case "${1:-}" in
demo) packages=("${demo_packages[@]}") ;;
test) packages=("${test_packages[@]}") ;;
*)
    echo "usage: install-deps.sh demo|test" >&2
    exit 2
    ;;
esac
# v86 and playwright-core run on Node, Debian's unless one is installed.
if [ "$1" = test ]; then
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [ "$1" = test ]; then
    (cd "$(dirname "$0")/../web" && npm ci --no-audit --no-fund --loglevel=error)
fi
