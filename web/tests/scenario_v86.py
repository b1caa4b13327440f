#!/usr/bin/env python3
"""Runs the real-kernel scenario (tests/kernels/scenario.bat) in v86 under Node.

The same disks as under qemu, booted by the emulator the page runs, with
SeaBIOS; the output is compared whole with the same expected file, so that
the page's machine agrees with qemu on every line.

Usage: scenario_v86.py KERNEL IMAGE_DIRECTORY DIRECTORY_OF_THE_COM_FILES WORK_DIRECTORY
Exits 77 when the kernel's image, Node, v86 (npm ci in web/) or SeaBIOS is absent.
"""

import pathlib
import shutil
import subprocess
import sys

WEB = pathlib.Path(__file__).resolve().parent.parent
sys.path[:0] = [str(WEB), str(WEB.parent / "tests" / "kernels")]

import run_scenario  # noqa: E402
from make_site import BIOS_FILES, SEABIOS, missing_emulator, missing_kernel_image  # noqa: E402

SECONDS = 40


def missing(image_directory, kernel):
    reason = missing_kernel_image(image_directory / run_scenario.KERNELS[kernel][0])
    if reason is None and shutil.which("node") is None:
        reason = "no node (scripts/install-deps.sh test installs it)"
    return reason or missing_emulator()


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    kernel = sys.argv[1]
    image_directory, programs, work = (pathlib.Path(arg) for arg in sys.argv[2:])
    reason = missing(image_directory, kernel)
    if reason:
        print(f"skipped: {reason}")
        return run_scenario.SKIP
    work.mkdir(parents=True, exist_ok=True)
    disks = run_scenario.make_disks(kernel, image_directory, programs, work)
    boot = subprocess.run(["node", str(WEB / "tests" / "boot_v86.mjs"),
                           *(str(SEABIOS / name) for name in BIOS_FILES),
                           *(str(disk) for disk in disks),
                           run_scenario.END_MARKER.decode(), str(SECONDS)],
                          cwd=WEB, stdout=subprocess.PIPE, check=False)
    output = run_scenario.scenario_output(boot.stdout)
    if output is None:
        sys.stdout.write(boot.stdout.decode("ascii", errors="replace"))
        raise SystemExit(f"no end marker on COM1 within {SECONDS} s")
    return run_scenario.compare(kernel, output, work, "v86 COM1")


if __name__ == "__main__":
    sys.exit(main())
