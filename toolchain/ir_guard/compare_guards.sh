#!/usr/bin/env bash
# compare_guards.sh OLD NEW DIR: two builds of msp430_ir_guard, each run on
# every DIR/*.ll (llc's input before the guard, as `difftest --ir` writes
# it); names each file on which their outputs differ, prints the counts, and
# exits 1 when any differs.
set -eu
[ $# -eq 3 ] || { echo "usage: compare_guards.sh OLD NEW DIR" >&2; exit 2; }
old=$1 new=$2 dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=0 differ=0 rewritten=0
for ir in "$dir"/*.ll; do
    "$old" "$ir" "$work/old.ll"
    "$new" "$ir" "$work/new.ll"
    files=$((files + 1))
    cmp -s "$ir" "$work/old.ll" || rewritten=$((rewritten + 1))
    if ! cmp -s "$work/old.ll" "$work/new.ll"; then
        differ=$((differ + 1))
        echo "differs: $ir"
    fi
done
echo "$files files, $rewritten rewritten by the old guard, $differ with a different output"
[ "$differ" -eq 0 ]
