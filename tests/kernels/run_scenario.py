#!/usr/bin/env python3
"""Runs GRAFTDRV.COM and ALIASDRV.COM on a real DOS kernel under qemu.

A copy of the kernel's boot floppy (A:) gets both programs, a CONFIG.SYS and
scenario.bat as its AUTOEXEC.BAT; a second floppy (B:) and two FAT16 hard disks
(C: and D:) are made here with mtools, with a few directories and files. qemu boots
A: headless; the batch sends its output to COM1 (CTTY COM1), which qemu
writes to a file. The output up to the batch's last line is compared whole
with the kernel's expected file, whose lines starting with '#' are comments.
Output lines end in CR LF on COM1 and in LF in the expected files.

Usage: run_scenario.py KERNEL IMAGE_DIRECTORY DIRECTORY_OF_THE_COM_FILES WORK_DIRECTORY
The directory of the .COM files is, in ctest, the plain archive for DOS users
unpacked, so that the programs shipped are the programs tried.
Exits 77 when the kernel's image is not in IMAGE_DIRECTORY.
"""

import difflib
import pathlib
import subprocess
import sys
import time

import dos_disks

SKIP = 77
HERE = pathlib.Path(__file__).resolve().parent
PROGRAMS = ("GRAFTDRV.COM", "ALIASDRV.COM")
# The scenario's output runs from its first heading to its last line; the
# shell may print a blank line or two before it.
START_MARKER = b"== "
END_MARKER = b"== end of scenario"
BOOT_SECONDS = 40

# Each kernel's boot floppy and the SHELL line its FreeCOM needs.
KERNELS = {
    "freedos": ("freedos.img", r"SHELL=A:\COMMAND.COM /E:512 /P"),
    "edrdos": ("edrdos.img", r"SHELL=A:\COMMAND.COM A:\ /E:512 /P"),
}

# Directories and files of B:, C: and D:, as dos_disks trees.
FLOPPY_B = [("DOCS", None), ("README.TXT", "text on B:\n")]
DISK_C = [
    ("FLOPPY", None),
    ("FLOPPY/HOST.TXT", "host file of C:\\FLOPPY\n"),
    ("DOS", None),
    ("DOS/SUB", None),
    ("DOS/SUB/X.TXT", "text in C:\\DOS\\SUB\n"),
    ("DATA", None),
    ("DATA/NOTE.TXT", "note from C:\\DATA\n"),
]
DISK_D = [("BIN", None)]


def make_disks(kernel, image_directory, programs, work, batch=None):
    """The four disks, A: booting the kernel into batch (scenario.bat by default)."""
    image, shell = KERNELS[kernel]
    if batch is None:
        batch = (HERE / "scenario.bat").read_text(encoding="ascii")
    floppy_a, floppy_b = work / "a.img", work / "b.img"
    dos_disks.boot_floppy(image_directory / image, floppy_a,
                          [(name, programs / name) for name in PROGRAMS] +
                          [("CONFIG.SYS", f"FILES=20\nBUFFERS=20\nLASTDRIVE=G\n{shell}\n"),
                           ("AUTOEXEC.BAT", batch)], work)
    dos_disks.blank_floppy(floppy_b, "FLOPPY_B", FLOPPY_B, work)
    disks = []
    for letter, tree in (("C", DISK_C), ("D", DISK_D)):
        disk = work / f"{letter.lower()}.img"
        dos_disks.hard_disk(disk, f"DISK_{letter}", tree, work)
        disks.append(disk)
    return [floppy_a, floppy_b] + disks


def qemu_command(disks, serial, monitor):
    """qemu booting A: of the four disks headless, COM1 written to serial."""
    floppy_a, floppy_b, disk_c, disk_d = disks
    return ["qemu-system-i386", "-display", "none", "-m", "4", "-no-reboot",
            "-drive", f"file={floppy_a},format=raw,if=floppy,index=0",
            "-drive", f"file={floppy_b},format=raw,if=floppy,index=1",
            "-drive", f"file={disk_c},format=raw,if=ide,index=0",
            "-drive", f"file={disk_d},format=raw,if=ide,index=1",
            "-boot", "a", "-serial", f"file:{serial}", "-monitor", monitor]


def boot(floppy_a, floppy_b, disk_c, disk_d, work):
    serial = work / "com1.txt"
    serial.unlink(missing_ok=True)
    command = qemu_command((floppy_a, floppy_b, disk_c, disk_d), serial, "none")
    qemu = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + BOOT_SECONDS
    output = b""
    try:
        while time.monotonic() < deadline and qemu.poll() is None:
            time.sleep(0.2)
            output = serial.read_bytes() if serial.exists() else b""
            scenario = scenario_output(output)
            if scenario is not None:
                return scenario
    finally:
        qemu.kill()
        qemu.wait()
    sys.stdout.write(output.decode("ascii", errors="replace"))
    raise SystemExit(f"no end marker in {serial} within {BOOT_SECONDS} s")


def expected_output(kernel):
    lines = (HERE / f"{kernel}.expected").read_text(encoding="ascii").splitlines(keepends=True)
    return "".join(line for line in lines if not line.startswith("#"))


def scenario_output(serial):
    """The scenario's lines in serial output, or None without its end marker."""
    marker = serial.find(END_MARKER)
    if marker < 0 or serial.find(b"\n", marker) < 0:
        return None
    return serial[serial.find(START_MARKER):serial.index(b"\n", marker) + 1]


def compare(kernel, output, work, emulator):
    """0 when output is the kernel's expected output, else 1 with a diff printed."""
    actual = output.decode("ascii", errors="replace").replace("\r\n", "\n")
    (work / "actual.txt").write_text(actual, encoding="ascii", errors="replace")
    expected = expected_output(kernel)
    if actual == expected:
        return 0
    sys.stdout.writelines(difflib.unified_diff(expected.splitlines(keepends=True),
                                               actual.splitlines(keepends=True),
                                               f"{kernel}.expected", emulator))
    return 1


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    kernel = sys.argv[1]
    image_directory, programs, work = (pathlib.Path(arg) for arg in sys.argv[2:])
    image = image_directory / KERNELS[kernel][0]
    if not image.is_file():
        print(f"skipped: no {image}; set DRIVETOOLS_KERNEL_IMAGES to the directory of the "
              "kernels' boot floppies")
        return SKIP
    work.mkdir(parents=True, exist_ok=True)
    output = boot(*make_disks(kernel, image_directory, programs, work), work)
    return compare(kernel, output, work, "COM1")


if __name__ == "__main__":
    sys.exit(main())
