#!/usr/bin/env bash
# Proves the README's commands on a clean Debian 12: builds a minimal bookworm
# root with debootstrap (nothing else installed), copies in a clean clone of
# this repository's HEAD (and ../shared beside it, where the kernel images
# are, if it exists), and runs there, each timed:
#   1. the .COM-only build, with only cmake, make, clang-15, llvm-15 and nasm;
#   2. scripts/demo.sh;
#   3. scripts/test.sh.
# Needs root (debootstrap, chroot, mounts) and a Debian mirror; about 1 GB in
# WORK_DIRECTORY (by default /var/tmp/drivetools-clean), which is removed and
# made anew on each run.
#
# Usage: scripts/clean_debian_check.sh [WORK_DIRECTORY]
set -eu
repository=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/var/tmp/drivetools-clean}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$work/root

[ "$(id -u)" -eq 0 ] || {
    echo "clean_debian_check.sh: needs root (debootstrap and chroot)" >&2
    exit 1
}
command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null

mounted=()
unmount_all() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || true
    done
}
trap unmount_all EXIT

timed() {
    local label=$1 start=$SECONDS
    shift
    echo "== $label"
    if "$@"; then
        echo "== $label: passed in $((SECONDS - start)) s"
    else
        echo "== $label: FAILED after $((SECONDS - start)) s"
        exit 1
    fi
}

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 bash -c "cd /work/drivetools && $1"
}

rm -rf "$work"
mkdir -p "$work"
bootstrap() { debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log"; }
timed "debootstrap --variant=minbase bookworm" bootstrap
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
    mounted+=("$root/$fs")
done

mkdir -p "$root/work"
git clone -q --no-hardlinks "$repository" "$root/work/drivetools"
[ -d "$repository/../shared" ] && cp -r "$repository/../shared" "$root/work/shared"

timed ".COM-only build with cmake, make, clang-15, llvm-15 and nasm" in_root '
    apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake make clang-15 llvm-15 nasm \
        >/dev/null &&
    CXX=clang++-15 cmake -S . -B build-dos -DDRIVETOOLS_SIMULATOR=OFF -DBUILD_TESTING=OFF \
        >/dev/null &&
    cmake --build build-dos >/dev/null &&
    ls -l build-dos/dos/GRAFTDRV.COM build-dos/dos/ALIASDRV.COM'
timed "scripts/demo.sh" in_root scripts/demo.sh
timed "scripts/test.sh" in_root 'scripts/test.sh >/work/test.log 2>&1 || {
    tail -50 /work/test.log; exit 1; }'
echo "all passed; the test log is $root/work/test.log"
