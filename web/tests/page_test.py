#!/usr/bin/env python3
"""The page in headless Chromium: its commands typed at its DOS prompt.

Writes the site as the web_demo target does, with the programs given, and
runs page_test.mjs on it (playwright-core driving Debian's chromium).

Usage: page_test.py IMAGE_DIRECTORY DIRECTORY_OF_THE_COM_FILES WORK_DIRECTORY
Exits 77 when the kernel's image, Chromium, Node, v86 or playwright-core
(npm ci in web/) or SeaBIOS is absent.
"""

import pathlib
import shutil
import subprocess
import sys

WEB = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(WEB))

import make_site  # noqa: E402

SKIP = 77


def missing(image_directory):
    reason = make_site.missing(image_directory)
    if reason:
        return reason
    for program in ("node", "chromium"):
        if shutil.which(program) is None:
            return f"no {program} (scripts/install-deps.sh test installs it)"
    if not (WEB / "node_modules" / "playwright-core").is_dir():
        return f"no playwright-core in {WEB / 'node_modules'} (run npm ci in web/)"
    return None


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    image_directory, programs, work = (pathlib.Path(arg) for arg in sys.argv[1:])
    reason = missing(image_directory)
    if reason:
        print(f"skipped: {reason}")
        return SKIP
    site = work / "site"
    make_site.write_site(image_directory, programs, site)
    return subprocess.run(["node", str(WEB / "tests" / "page_test.mjs"), str(site),
                           shutil.which("chromium")], cwd=WEB, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
