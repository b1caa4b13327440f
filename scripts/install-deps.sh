#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, if missing.
set -eu
packages=(cmake g++ make pkg-config libgtest-dev libunicorn-dev libcapstone-dev python3
          clang-14 llvm-14 nasm
          dosbox clang libclang-rt-14-dev clang-format)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
