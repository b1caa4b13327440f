"""Disk images for booting a DOS kernel, made with mtools.

A boot floppy is a copy of a kernel's image with files added; a blank floppy
and a hard disk (one FAT16 partition from sector 63 on a disk of 32 cylinders
unless fewer are asked for, 16 heads and 63 sectors a track, the geometry qemu
and v86 read back from the partition table) are made with a few directories and files. A tree is a list of
(path, contents): None for a directory, a str for a text (written with CR LF
line ends), a pathlib.Path for a file copied as it is.
"""

import shutil
import subprocess

HEADS, SECTORS, CYLINDERS = 16, 63, 32
PARTITION_START = SECTORS


def crlf(text):
    return text.replace("\n", "\r\n").encode("ascii")


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def chs(sector):
    cylinder, rest = divmod(sector, HEADS * SECTORS)
    head, index = divmod(rest, SECTORS)
    return bytes([head, (index + 1) | (cylinder >> 2 & 0xC0), cylinder & 0xFF])


def partition_table(disk_sectors):
    partition_sectors = disk_sectors - PARTITION_START
    entry = (bytes([0x00]) + chs(PARTITION_START) + bytes([0x04]) +
             chs(disk_sectors - 1) + PARTITION_START.to_bytes(4, "little") +
             partition_sectors.to_bytes(4, "little"))
    return bytes(0x1BE) + entry + bytes(48) + b"\x55\xAA"


def fill(image, tree, work):
    """Writes tree onto the FAT image (an mtools image name), replacing files."""
    source = work / "file.tmp"
    for path, contents in tree:
        target = "::" + path
        if contents is None:
            run("mmd", "-i", image, target)
        elif isinstance(contents, str):
            source.write_bytes(crlf(contents))
            run("mcopy", "-o", "-i", image, str(source), target)
        else:
            run("mcopy", "-o", "-i", image, str(contents), target)
    source.unlink(missing_ok=True)


def extract(image, name, target):
    """Copies file name out of the FAT image."""
    run("mcopy", "-o", "-i", str(image), "::" + name, str(target))


def boot_floppy(kernel_image, floppy, tree, work):
    shutil.copyfile(kernel_image, floppy)
    fill(str(floppy), tree, work)


def blank_floppy(floppy, label, tree, work):
    floppy.unlink(missing_ok=True)
    run("mformat", "-C", "-i", str(floppy), "-f", "1440", "-v", label, "::")
    fill(str(floppy), tree, work)


def hard_disk(disk, label, tree, work, cylinders=CYLINDERS):
    """A small disk keeps FAT16 through clusters of one sector."""
    disk_sectors = cylinders * HEADS * SECTORS
    disk.write_bytes(partition_table(disk_sectors) + bytes((disk_sectors - 1) * 512))
    partition = f"{disk}@@{PARTITION_START * 512}"
    clusters = [] if cylinders == CYLINDERS else ["-c", "1"]
    run("mformat", "-i", partition, "-T", str(disk_sectors - PARTITION_START), "-h", str(HEADS),
        "-s", str(SECTORS), "-H", str(PARTITION_START), *clusters, "-v", label, "::")
    fill(partition, tree, work)
