#!/usr/bin/env python3
"""Runs GRAFTDRV.COM and ALIASDRV.COM under DOSBox, headless, in one session.

A batch file runs the cases below in order, each with its output redirected
to a file and its exit status written through IF ERRORLEVEL; afterwards every
output file and the status file are compared byte for byte.

DOSBox's own DOS keeps its drives inside the emulator. The List of Lists it
shows to programs has LASTDRIVE 1, a CDS array of that one entry (A:'s, whose
path reads C:\\ and whose flags are clear) and an empty DPB chain, and DOSBox
never writes that entry: a change of directory leaves its path alone. So the
tools find no entry for C: or any later drive, and A: is the only drive they
can change; it is mounted here as well so that a change of directory on it
succeeds.

Usage: run_tools.py DIRECTORY_OF_THE_COM_FILES
Exits 77 when dosbox is not installed.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
PROGRAMS = ("GRAFTDRV.COM", "ALIASDRV.COM")

# The usage texts as the tools print them, from the tests' oracle.
USAGE_DIRECTORY = pathlib.Path(__file__).resolve().parent.parent / "oracle" / "usage"
JOIN_USAGE = (USAGE_DIRECTORY / "graftdrv.txt").read_text(encoding="ascii")
SUBST_USAGE = (USAGE_DIRECTORY / "aliasdrv.txt").read_text(encoding="ascii")

# The session, in order: command line, expected output (with "\n" where the
# program writes CR LF), expected exit status. C: is the current drive.
CASES = [
    # No entry carries a flag: both listings are empty.
    ("GRAFTDRV", "", 0),
    ("ALIASDRV", "", 0),
    ("GRAFTDRV A:", JOIN_USAGE, 1),
    ("ALIASDRV A:", SUBST_USAGE, 1),
    ("GRAFTDRV A: C:\\SUB /D", JOIN_USAGE, 1),
    # Beyond LASTDRIVE 1: no entry for C: or E:.
    ("GRAFTDRV C: /D", "can't get drive [C:].\n", 1),
    ("ALIASDRV e: /d", "can't get drive [e:].\n", 1),
    ("GRAFTDRV D: C:\\SUB", "can't get target directory [C:\\SUB].\n", 1),
    ("ALIASDRV E: C:\\SUB", "can't get source directory [C:\\SUB].\n", 1),
    ("ALIASDRV B: A:\\FILES",
     "can't get destination drive [B:].\nmake sure lastdrive in config.sys.\n", 1),
    ("GRAFTDRV C: A:\\FILES", "drive [C:] is current drive!\n", 1),
    # A:'s entry exists, unflagged.
    ("GRAFTDRV a: /d", "drive [a:] is not joined drive.\n", 1),
    ("ALIASDRV A: /D", "drive [A:] is not substed drive.\n", 1),
    # The change of directory to A:\FILES succeeds; B: has no entry, which is
    # reported before A:'s entry, still reading C:\, is found to name a root.
    ("GRAFTDRV B: A:\\FILES", "can't get drive [B:].\n", 1),
    # A: substituted for a directory of its own: the entry is copied onto
    # itself, and the listing shows the root that the entry's path still names.
    ("ALIASDRV A: A:\\FILES", "", 0),
    ("ALIASDRV", "A: => C:\\\n", 0),
    ("ALIASDRV A: /D", "", 0),
    ("ALIASDRV", "", 0),
]

DOSBOX_CONFIG = """\
[sdl]
fullscreen=false
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "{c}"
mount a "{a}"
c:
call RUN.BAT
exit
"""


def crlf(text):
    return text.replace("\n", "\r\n").encode("ascii")


def batch_file():
    lines = ["@ECHO OFF"]
    for number, (command, _, _) in enumerate(CASES):
        lines += [
            f"{command} > OUT{number:02}.TXT",
            f"IF ERRORLEVEL 2 ECHO {number:02} 2+ >> STATUS.TXT",
            f"IF ERRORLEVEL 1 ECHO {number:02} 1 >> STATUS.TXT",
            f"IF NOT ERRORLEVEL 1 ECHO {number:02} 0 >> STATUS.TXT",
        ]
    return crlf("\n".join(lines) + "\n")


def expected_status():
    return crlf("".join(f"{number:02} {status}\n" for number, (_, _, status) in enumerate(CASES)))


def run_session(com_directory, work):
    drive_c = work / "c"
    drive_a = work / "a"
    (drive_c / "SUB").mkdir(parents=True)
    (drive_a / "FILES").mkdir(parents=True)
    for name in PROGRAMS:
        shutil.copy(com_directory / name, drive_c / name)
    (drive_c / "RUN.BAT").write_bytes(batch_file())
    config = work / "dosbox.conf"
    config.write_text(DOSBOX_CONFIG.format(c=drive_c, a=drive_a))
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                       HOME=str(work))
    try:
        result = subprocess.run(["dosbox", "-conf", str(config)], env=environment, cwd=work,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    except subprocess.TimeoutExpired:
        done = sorted(path.name for path in drive_c.glob("OUT*.TXT"))
        raise SystemExit(f"dosbox did not finish the session; outputs written: {done}")
    if result.returncode != 0:
        print(result.stdout.decode(errors="replace"))
        raise SystemExit(f"dosbox exited with {result.returncode}")
    return drive_c


def read(path):
    return path.read_bytes() if path.exists() else None


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    if shutil.which("dosbox") is None:
        print("dosbox is not installed; skipping")
        return SKIP
    com_directory = pathlib.Path(sys.argv[1])
    for name in PROGRAMS:
        if not (com_directory / name).is_file():
            raise SystemExit(f"{com_directory / name} is missing; build the DOS programs first")
    failures = []
    with tempfile.TemporaryDirectory() as temporary:
        drive_c = run_session(com_directory, pathlib.Path(temporary))
        for number, (command, output, _) in enumerate(CASES):
            actual = read(drive_c / f"OUT{number:02}.TXT")
            if actual != crlf(output):
                failures.append(f"{command}: expected {crlf(output)!r}, got {actual!r}")
        actual = read(drive_c / "STATUS.TXT")
        if actual != expected_status():
            failures.append(f"exit statuses: expected {expected_status()!r}, got {actual!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
