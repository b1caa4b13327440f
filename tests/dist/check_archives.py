#!/usr/bin/env python3
"""Checks the archives for DOS users as a user meets them.

Writes the archives twice with make_archives.sh and compares their bytes; then
unpacks each with Info-ZIP's unzip and checks what it holds: exactly the
expected files, every name 8.3 and upper case, every text CR LF with lines of
at most 80 columns, the programs byte for byte the built ones, the package
files' fields, and the sources' archive. The unpacked plain ZIP stays in
WORK_DIRECTORY/unpacked/PLAIN for the real-kernel test.

Usage: check_archives.py MAKE_ARCHIVES PROGRAM_DIRECTORY SOURCE_DIRECTORY VERSION WORK_DIRECTORY
"""

import pathlib
import re
import shutil
import subprocess
import sys
import zipfile

PACKAGE = "DRVTOOLS"
PROGRAMS = ["GRAFTDRV.COM", "ALIASDRV.COM"]
TEXTS = ["README.TXT", "LICENSE.TXT", "HISTORY.TXT"]
DOS_NAME = re.compile(r"[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?")
COPYRIGHT = "Copyright (c) 2026-2027 the graftdrv and aliasdrv authors"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def expected_members(plain):
    files = PROGRAMS + TEXTS
    return {
        plain: sorted(files),
        PACKAGE + ".ZIP": sorted([f"APPINFO/{PACKAGE}.LSM"] + [f"BIN/{name}" for name in PROGRAMS] +
                                 [f"DOC/{PACKAGE}/{name}" for name in TEXTS] +
                                 [f"SOURCE/{PACKAGE}/SOURCES.ZIP"]),
        PACKAGE + ".SVP": sorted([f"APPINFO/{PACKAGE}.LSM"] +
                                 [f"PROGS/{PACKAGE}/{name}" for name in files]),
    }


def check_text(path, label):
    data = path.read_bytes()
    check(data.endswith(b"\r\n"), f"{label}: does not end in CR LF")
    for number, line in enumerate(data.split(b"\r\n")[:-1], 1):
        where = f"{label} line {number}"
        check(b"\r" not in line and b"\n" not in line, f"{where}: a line end other than CR LF")
        check(all(0x20 <= byte < 0x7F or byte == 0x09 for byte in line),
              f"{where}: not printable ASCII")
        check(len(line.expandtabs(8)) <= 80, f"{where}: {len(line.expandtabs(8))} columns")


def lsm_fields(path):
    fields = {}
    for line in path.read_text(encoding="ascii").splitlines():
        name, colon, value = line.partition(":")
        if colon and not name.startswith(" "):
            fields[name] = value.strip()
    return fields


def check_freedos_lsm(path, version):
    lines = path.read_text(encoding="ascii").splitlines()
    check(lines[0] == "Begin3" and lines[-1] == "End", "FreeDOS LSM: not Begin3 ... End")
    fields = lsm_fields(path)
    for name in ("Title", "Version", "Entered-date", "Description", "Keywords", "Author",
                 "Maintained-by", "Primary-site", "Platforms", "Copying-policy"):
        check(fields.get(name), f"FreeDOS LSM: no {name}")
    check(fields.get("Version") == version, f"FreeDOS LSM: version {fields.get('Version')}")
    check(fields.get("Copying-policy") == "MIT", "FreeDOS LSM: copying policy")


def check_svardos_lsm(path, version):
    fields = lsm_fields(path)
    check(fields.get("version") == version, f"SvarDOS LSM: version {fields.get('version')}")
    check(fields.get("description"), "SvarDOS LSM: no description")


def check_sources(path, source):
    with zipfile.ZipFile(path) as sources:
        check(sources.testzip() is None, "SOURCES.ZIP: a damaged member")
        names = set(sources.namelist())
        for name in ("LICENSE", "CMakeLists.txt", "dos/make_archives.sh", "join/join_tool.cpp"):
            check(name in names, f"SOURCES.ZIP: no {name}")
            if name in names:
                check(sources.read(name) == (source / name).read_bytes(),
                      f"SOURCES.ZIP: {name} differs from the source")


def check_archive(archive, members, programs, source, version, unpacked):
    with zipfile.ZipFile(archive) as contents:
        names = contents.namelist()
    check(sorted(names) == members, f"{archive.name}: holds {names}")
    for name in [archive.name] + names:
        for part in name.split("/"):
            check(DOS_NAME.fullmatch(part), f"{archive.name}: {name} is not 8.3 upper case")
    shutil.rmtree(unpacked, ignore_errors=True)
    unpacked.mkdir(parents=True)
    subprocess.run(["unzip", "-qq", str(archive), "-d", str(unpacked)], check=True)
    for name in names:
        path = unpacked / name
        label = f"{archive.name}: {name}"
        if name.endswith(".COM"):
            check(path.read_bytes() == (programs / path.name).read_bytes(),
                  f"{label}: not the built program")
        elif name.endswith((".TXT", ".LSM")):
            check_text(path, label)
        if name.endswith("LICENSE.TXT"):
            check(COPYRIGHT in path.read_text(encoding="ascii"), f"{label}: no copyright line")
    if archive.suffix == ".SVP":
        check_svardos_lsm(unpacked / "APPINFO" / f"{PACKAGE}.LSM", version)
    elif (unpacked / "APPINFO").is_dir():
        check_freedos_lsm(unpacked / "APPINFO" / f"{PACKAGE}.LSM", version)
        check_sources(unpacked / "SOURCE" / PACKAGE / "SOURCES.ZIP", source)


def make_archives(script, programs, source, version, output):
    shutil.rmtree(output, ignore_errors=True)
    output.mkdir(parents=True)
    subprocess.run([str(script), str(programs), str(source), version, str(output)], check=True)
    return sorted(output.iterdir())


def main():
    if len(sys.argv) != 6:
        raise SystemExit(__doc__)
    script, programs, source = (pathlib.Path(arg) for arg in sys.argv[1:4])
    version, work = sys.argv[4], pathlib.Path(sys.argv[5])
    plain = "DRVT" + version.replace(".", "") + ".ZIP"
    first = make_archives(script, programs, source, version, work / "first")
    second = make_archives(script, programs, source, version, work / "second")
    members = expected_members(plain)
    check([path.name for path in first] == sorted(members),
          f"archives written: {[path.name for path in first]}")
    for one, other in zip(first, second):
        check(one.read_bytes() == other.read_bytes(), f"{one.name}: two runs differ")
    for archive in first:
        if archive.name in members:
            unpacked = work / "unpacked" / ("PLAIN" if archive.name == plain else archive.name)
            check_archive(archive, members[archive.name], programs, source, version, unpacked)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        for archive in first:
            print(f"{archive.name}: {archive.stat().st_size} bytes")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
