#!/usr/bin/env python3
"""Writes the page that boots Enhanced DR-DOS with both programs in v86.

SITE_DIRECTORY gets index.html (with the versions it names filled in),
NOTICES.TXT, v86's libv86.js and v86.wasm from web/node_modules, SeaBIOS's
images from Debian's seabios package, and the disks: A: the Enhanced DR-DOS
boot floppy with both programs, B: a floppy, C: a small hard disk with the
shell, a few directories and the programs in BIN.

Usage: make_site.py IMAGE_DIRECTORY DIRECTORY_OF_THE_COM_FILES SITE_DIRECTORY
Says so and writes nothing when the kernel's image is not in IMAGE_DIRECTORY.
"""

import json
import pathlib
import shutil
import sys

WEB = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(WEB.parent / "tests" / "kernels"))

import dos_disks  # noqa: E402

KERNEL_IMAGE = "edrdos.img"
PROGRAMS = ("GRAFTDRV.COM", "ALIASDRV.COM")
SEABIOS = pathlib.Path("/usr/share/seabios")
BIOS_FILES = ("bios.bin", "vgabios-stdvga.bin")
V86 = WEB / "node_modules" / "v86"
V86_FILES = ("libv86.js", "v86.wasm")
# C: holds the shell (with it on A:, joining A: would leave FreeCOM without its
# strings) and a small disk's worth of sectors, so that the page loads fast.
CONFIG_SYS = "FILES=20\nBUFFERS=20\nLASTDRIVE=Z\nSHELL=C:\\COMMAND.COM C:\\ /E:512 /P\n"
AUTOEXEC_BAT = "@ECHO OFF\nPATH C:\\BIN\nPROMPT $P$G\nC:\nCD C:\\\n"
DISK_CYLINDERS = 6
FLOPPY_B = [("DOCS", None), ("README.TXT", "text on B:\n")]


def disk_c(programs, shell):
    return [
        ("COMMAND.COM", shell),
        ("AUTOEXEC.BAT", AUTOEXEC_BAT),
        ("FLOPPY", None),
        ("DOS", None),
        ("DOS/SUB", None),
        ("DOS/SUB/X.TXT", "text in C:\\DOS\\SUB\n"),
        ("DATA", None),
        ("DATA/NOTE.TXT", "note from C:\\DATA\n"),
        ("BIN", None),
    ] + [("BIN/" + name, programs / name) for name in PROGRAMS]


def make_disks(kernel_image, programs, site, work):
    shell = work / "COMMAND.COM"
    dos_disks.extract(kernel_image, "COMMAND.COM", shell)
    dos_disks.boot_floppy(kernel_image, site / "a.img",
                          [(name, programs / name) for name in PROGRAMS] +
                          [("CONFIG.SYS", CONFIG_SYS), ("AUTOEXEC.BAT", AUTOEXEC_BAT)], work)
    dos_disks.blank_floppy(site / "b.img", "FLOPPY_B", FLOPPY_B, work)
    dos_disks.hard_disk(site / "c.img", "DISK_C", disk_c(programs, shell), work,
                        cylinders=DISK_CYLINDERS)
    shell.unlink()


def missing_kernel_image(kernel_image):
    """Why a kernel's boot floppy cannot be had, or None."""
    if not kernel_image.is_file():
        return (f"no {kernel_image}; set DRIVETOOLS_KERNEL_IMAGES to the directory of the "
                "kernels' boot floppies")
    return None


def missing_emulator():
    """What the page's emulator lacks, v86 or SeaBIOS, or None."""
    if not V86.is_dir():
        return f"no {V86}: run npm ci in {WEB}"
    for name in BIOS_FILES:
        if not (SEABIOS / name).is_file():
            return f"no {SEABIOS / name}: install Debian's seabios package"
    return None


def missing(image_directory):
    """What the site lacks to be made, or None."""
    return missing_kernel_image(image_directory / KERNEL_IMAGE) or missing_emulator()


def write_site(image_directory, programs, site):
    site.mkdir(parents=True, exist_ok=True)
    work = site / "work"
    work.mkdir(exist_ok=True)
    make_disks(image_directory / KERNEL_IMAGE, programs, site, work)
    work.rmdir()
    version = json.loads((V86 / "package.json").read_text(encoding="utf-8"))["version"]
    page = (WEB / "index.html").read_text(encoding="utf-8").replace("@V86_VERSION@", version)
    (site / "index.html").write_text(page, encoding="utf-8")
    shutil.copyfile(WEB / "NOTICES.TXT", site / "NOTICES.TXT")
    for name in V86_FILES:
        shutil.copyfile(V86 / "build" / name, site / name)
    for name in BIOS_FILES:
        shutil.copyfile(SEABIOS / name, site / name)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    image_directory, programs, site = (pathlib.Path(arg) for arg in sys.argv[1:])
    if not (image_directory / KERNEL_IMAGE).is_file():
        print(f"web_demo skipped: {missing(image_directory)}")
        return 0
    reason = missing(image_directory)
    if reason:
        raise SystemExit(reason)
    write_site(image_directory, programs, site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
