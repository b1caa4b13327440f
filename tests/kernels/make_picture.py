#!/usr/bin/env python3
"""Makes the README's picture: both programs at a real DOS prompt under qemu.

Boots a kernel (Enhanced DR-DOS, on which joins work) from the disks of the
real-kernel test, with a batch that clears the screen and runs, echoed at the
prompt, a join, a substitution, both listings and a DIR through each; when the
batch is done (it says so on COM1) qemu's monitor dumps the text screen, which
is written as a PNG. With --check the PNG is compared with an existing one
instead, so that the picture cannot drift from what the programs print.

Usage: make_picture.py [--check] IMAGE_DIRECTORY DIRECTORY_OF_THE_COM_FILES WORK_DIRECTORY PNG
Exits 77 when the kernel's image is not in IMAGE_DIRECTORY.
"""

import pathlib
import struct
import subprocess
import sys
import time
import zlib

import run_scenario

KERNEL = "edrdos"
DONE = b"picture done"
SECONDS = 40

BATCH = r"""@ECHO OFF
PATH A:\
PROMPT $P$G
C:
CLS
ECHO ON
GRAFTDRV B: C:\FLOPPY
ALIASDRV E: C:\DOS
GRAFTDRV
ALIASDRV
DIR /B C:\FLOPPY
TYPE C:\FLOPPY\README.TXT
DIR /B E:\SUB
@ECHO picture done>COM1
"""


def screen_dump(disks, work):
    serial, dump = work / "com1.txt", work / "screen.ppm"
    for path in (serial, dump):
        path.unlink(missing_ok=True)
    command = run_scenario.qemu_command(disks, serial, "stdio")
    qemu = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    deadline = time.monotonic() + SECONDS
    try:
        while time.monotonic() < deadline and qemu.poll() is None:
            time.sleep(0.2)
            if serial.exists() and DONE in serial.read_bytes():
                time.sleep(1)  # the shell's last prompt
                qemu.stdin.write(f"screendump {dump}\n".encode())
                qemu.stdin.flush()
                while time.monotonic() < deadline and not dump_complete(dump):
                    time.sleep(0.2)
                return dump.read_bytes()
    finally:
        qemu.kill()
        qemu.wait()
    raise SystemExit(f"no screen dump within {SECONDS} s")


def ppm_size(data):
    fields = data.split(maxsplit=4)
    return int(fields[1]), int(fields[2]), fields[4]


def dump_complete(path):
    if not path.exists():
        return False
    data = path.read_bytes()
    try:
        width, height, pixels = ppm_size(data)
    except (IndexError, ValueError):
        return False
    return len(pixels) >= width * height * 3


def png(ppm):
    """The PPM's pixels as an 8-bit RGB PNG, each row unfiltered."""
    width, height, pixels = ppm_size(ppm)
    rows = b"".join(b"\0" + pixels[row * width * 3:(row + 1) * width * 3]
                    for row in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    arguments = sys.argv[1:]
    check = arguments[:1] == ["--check"]
    if check:
        arguments = arguments[1:]
    if len(arguments) != 4:
        raise SystemExit(__doc__)
    image_directory, programs, work, picture = (pathlib.Path(arg) for arg in arguments)
    if not (image_directory / run_scenario.KERNELS[KERNEL][0]).is_file():
        print(f"skipped: no {KERNEL} image in {image_directory}")
        return run_scenario.SKIP
    work.mkdir(parents=True, exist_ok=True)
    disks = run_scenario.make_disks(KERNEL, image_directory, programs, work, BATCH)
    made = png(screen_dump(disks, work))
    if not check:
        picture.write_bytes(made)
        return 0
    if picture.read_bytes() == made:
        return 0
    (work / "made.png").write_bytes(made)
    print(f"{picture} differs from the screen now shown ({work / 'made.png'}); "
          "remake it with tests/kernels/make_picture.py")
    return 1


if __name__ == "__main__":
    sys.exit(main())
