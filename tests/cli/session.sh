#!/usr/bin/env bash
# A session with dosmachine: both tools on one machine kept in a state file,
# with the exit status of every command. Prints what a user would see.
set -u
dosmachine=$(realpath "${1:?usage: session.sh BUILD/dosmachine}")
cd "$(dirname "$dosmachine")" # the .COM programs are in dos/ beside it
machine=$(mktemp -d)/dosmachine.state
trap 'rm -rf "$(dirname "$machine")"' EXIT

step() {
    printf '> dosmachine %s\n' "$*"
    "$dosmachine" --machine "$machine" "$@"
    printf '[status %d]\n' $?
}

step reset
step run graftdrv a: 'c:\floppy'
step run graftdrv
step dir 'C:\FLOPPY'
step run aliasdrv e: 'c:\dos'
step dir 'E:\'
step cd 'E:\SUB'
step run aliasdrv
step show
step cd C:
step run graftdrv e: 'd:\bin'
step run aliasdrv a: 'd:\bin'
step run graftdrv a: /d
step dir 'C:\FLOPPY'
step run aliasdrv e: /d
step show

# The real DOS programs, under the CPU emulator, on the same machine.
step run dos/GRAFTDRV.COM a: 'c:\floppy'
step run dos/ALIASDRV.COM e: 'c:\dos'
step run dos/GRAFTDRV.COM
step run dos/ALIASDRV.COM
step run graftdrv a: /d
step run aliasdrv e: /d
step run dos/ALIASDRV.COM e:

# Names as DOS takes them, in any case: the host tool, and the built program
# without a path.
step run GRAFTDRV a: 'd:\bin'
step run Graftdrv.com
step run graftdrv.COM a: /d
step run Aliasdrv

# A drive without its medium: the critical error's prompt, answered Fail.
step notready b: fail
step run aliasdrv e: 'b:\'
step show

# Other kernels and versions, their tables as they lay them out.
step reset --kernel freedos
step show
step reset --dos 3 --lastdrive C
step show
step reset --dos 2
step show
