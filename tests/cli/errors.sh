#!/usr/bin/env bash
# dosmachine's usage and its own errors: the usage on standard output with
# status 0 when asked for, and on standard error behind the error with status 2
# for a command it does not know; any other error one line on standard error,
# status 2; a corrupt state file left as it is.
set -u
dosmachine=$(realpath "${1:?usage: errors.sh DOSMACHINE}")
usage=$(cat "$(dirname "$0")/usage.expected" && printf x)
usage=${usage%x} # with its last newline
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

# Runs dosmachine with the given words in an empty directory and checks its
# status, standard output and standard error byte for byte, and that it wrote
# no state file.
expect_run() {
    local status=$1 stdout=$2 stderr=$3
    shift 3
    local run
    run=$(mktemp -d "$work/run.XXXXXX")
    mkdir "$run/cwd"
    (cd "$run/cwd" && "$dosmachine" "$@" >"$run/stdout" 2>"$run/stderr")
    local actual_status=$?
    if [ "$actual_status" != "$status" ] || ! printf '%s' "$stdout" | cmp -s - "$run/stdout" ||
        ! printf '%s' "$stderr" | cmp -s - "$run/stderr" || [ -n "$(ls -A "$run/cwd")" ]; then
        printf 'FAIL: %s\n  status %s, stdout:\n%s\n  stderr:\n%s\n' "$*" "$actual_status" \
            "$(cat "$run/stdout")" "$(cat "$run/stderr")"
        failures=$((failures + 1))
    fi
}

expect_run 0 "$usage" "" help
expect_run 0 "$usage" "" --help
expect_run 0 "$usage" "" --machine other.state help
expect_run 2 "" "dosmachine: unknown command frobnicate
$usage" frobnicate
expect_run 2 "" "dosmachine: no command
$usage"
expect_run 2 "" "dosmachine: help takes no arguments
" help reset

"$dosmachine" --machine "$machine" reset
expect_error "unknown reset option --colour" reset --colour red
expect_error "--lastdrive takes a drive letter from A to Z" reset --lastdrive 5
expect_error "--dpbs takes a number from 0 to 26" reset --dpbs 27
expect_error "--dos takes a version from 2 to 99, as N or N.MM" reset --dos 3.300
expect_error "--dos takes a version from 2 to 99, as N or N.MM" reset --dos 1
expect_error "--kernel takes msdos or freedos" reset --kernel drdos
expect_error "notready takes a drive letter and fail, retry or abort" notready b ignore
expect_error "notready takes a drive letter and fail, retry or abort" notready bc fail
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
