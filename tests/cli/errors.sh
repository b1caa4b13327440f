#!/usr/bin/env bash
# dosmachine's own errors: one line on standard error, status 2, and a corrupt
# state file left as it is.
set -u
dosmachine=${1:?usage: errors.sh DOSMACHINE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
machine=$work/dosmachine.state
failures=0

expect_error() {
    local expected=$1
    shift
    local stderr status
    stderr=$("$dosmachine" --machine "$machine" "$@" 2>&1 >/dev/null)
    status=$?
    if [ "$status" != 2 ] || [ "$stderr" != "dosmachine: $expected" ]; then
        printf 'FAIL: %s\n  status %s, stderr: %s\n' "$*" "$status" "$stderr"
        failures=$((failures + 1))
    fi
}

"$dosmachine" --machine "$machine" reset
commands="commands: reset [--lastdrive X] [--dos N] [--dpbs N], mkdir PATH, cd PATH, dir PATH, show, run PROGRAM [ARGS...]"
expect_error "unknown command frobnicate; $commands" frobnicate
expect_error "no command; $commands"
expect_error "unknown reset option --colour" reset --colour red
expect_error "--lastdrive takes a drive letter from A to Z" reset --lastdrive 5
expect_error "--dpbs takes a number from 0 to 26" reset --dpbs 27
expect_error "path not found: C:\\NOTHERE" cd 'C:\NOTHERE'
expect_error "path not found: E:" cd 'E:'
expect_error "path not found: A:\\DOCS\\X" dir 'A:\DOCS\X'
expect_error "cannot make directory C:\\NOTHERE\\X" mkdir 'C:\NOTHERE\X'
expect_error "unknown program format" run format c:
expect_error "show takes no arguments" show all
expect_error "command tail of 127 characters; at most 126 fit" run graftdrv "$(printf '%0126d' 0)"
expect_error "unknown program $work" run "$work"
: >"$work/EMPTY.COM"
expect_error "cannot read program $work/EMPTY.COM" run "$work/EMPTY.COM"
expect_error "cannot read program $work/NONE.COM" run "$work/NONE.COM"

printf 'not a machine' >"$machine"
cp "$machine" "$work/copy"
expect_error "machine file $machine is corrupt; run reset to start anew" run graftdrv a: 'c:\floppy'
cmp -s "$machine" "$work/copy" || { echo "FAIL: corrupt state file was overwritten"; failures=$((failures + 1)); }

exit $((failures > 0))
