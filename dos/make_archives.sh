#!/usr/bin/env bash
# Writes the three archives for DOS users into OUTPUT_DIRECTORY:
#   DRVT100.ZIP   the two programs and their texts, for unpacking anywhere;
#   DRVTOOLS.ZIP  the FreeDOS package: APPINFO\DRVTOOLS.LSM, BIN\, DOC\DRVTOOLS\
#                 and SOURCE\DRVTOOLS\SOURCES.ZIP, the project's files;
#   DRVTOOLS.SVP  the SvarDOS package: APPINFO\DRVTOOLS.LSM and PROGS\DRVTOOLS\.
# Texts get CR LF line ends. Every file is stamped with the time of the source's
# last commit and added in sorted order, without Unix attributes, so that two
# runs on the same commit write the same bytes.
#
# Usage: make_archives.sh PROGRAM_DIRECTORY SOURCE_DIRECTORY VERSION OUTPUT_DIRECTORY
set -eu
programs=$1 source=$2 version=$3 output=$4
package=DRVTOOLS
plain=DRVT${version//./}.ZIP
export TZ=UTC LC_ALL=C

for tool in zip git; do
    command -v "$tool" >/dev/null || {
        echo "make_archives.sh: $tool is needed (Debian package $tool)" >&2
        exit 1
    }
done
commit_time=$(git -C "$source" log -1 --format=%cd --date=format:'%Y-%m-%d %H:%M:%S')
commit_date=${commit_time%% *}

stage=$output/stage
rm -rf "$stage"
mkdir -p "$stage"
rm -f "$output/$plain" "$output/$package.ZIP" "$output/$package.SVP"

crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

# The files every archive holds, in one folder: the programs and the texts.
mkdir "$stage/files"
cp "$programs/GRAFTDRV.COM" "$programs/ALIASDRV.COM" "$stage/files/"
crlf "$source/dos/README.TXT" "$stage/files/README.TXT"
crlf "$source/dos/HISTORY.TXT" "$stage/files/HISTORY.TXT"
crlf "$source/LICENSE" "$stage/files/LICENSE.TXT"

lsm_description="Two commands for DOS 5 and the HP Palmtop PC: GRAFTDRV joins a
                drive into a directory of another drive, ALIASDRV makes a
                drive letter stand for a directory path (join and subst)."

write_freedos_lsm() {
    cat <<EOF
Begin3
Title:          GRAFTDRV and ALIASDRV
Version:        $version
Entered-date:   $commit_date
Description:    $lsm_description
Keywords:       join, subst, drive, palmtop, HP 95LX, HP 100LX, HP 200LX
Author:         the graftdrv and aliasdrv authors
Maintained-by:  the graftdrv and aliasdrv authors
Primary-site:   the graftdrv and aliasdrv authors' releases, $plain
Platforms:      DOS, FreeDOS (subst only), Enhanced DR-DOS
Copying-policy: MIT
End
EOF
}

write_svardos_lsm() {
    cat <<EOF
version: $version
description: join a drive to a directory (GRAFTDRV), subst a drive (ALIASDRV)
EOF
}

# Stamps every file under a folder and zips them in sorted order; OPTIONS are
# zip's (-k for names and attributes as DOS keeps them).
zip_folder() {
    local folder=$1 archive=$2
    shift 2
    find "$folder" -type f -exec touch -d "$commit_time" {} +
    (cd "$folder" && find . -type f | sed 's|^\./||' | sort |
        zip -q -9 -D -X "$@" -@ "$archive")
}

mkdir "$stage/plain"
cp "$stage/files/"* "$stage/plain/"
zip_folder "$stage/plain" "$output/$plain" -k

freedos=$stage/freedos
mkdir -p "$freedos/APPINFO" "$freedos/BIN" "$freedos/DOC/$package" "$freedos/SOURCE/$package"
write_freedos_lsm >"$stage/freedos.lsm"
crlf "$stage/freedos.lsm" "$freedos/APPINFO/$package.LSM"
cp "$stage/files/"*.COM "$freedos/BIN/"
cp "$stage/files/"*.TXT "$freedos/DOC/$package/"
mkdir "$stage/sources"
git -C "$source" ls-files -z | (cd "$source" && xargs -0 cp --parents -t "$stage/sources")
zip_folder "$stage/sources" "$freedos/SOURCE/$package/SOURCES.ZIP"
zip_folder "$freedos" "$output/$package.ZIP" -k

svardos=$stage/svardos
mkdir -p "$svardos/APPINFO" "$svardos/PROGS/$package"
write_svardos_lsm >"$stage/svardos.lsm"
crlf "$stage/svardos.lsm" "$svardos/APPINFO/$package.LSM"
cp "$stage/files/"* "$svardos/PROGS/$package/"
zip_folder "$svardos" "$output/$package.SVP" -k

rm -rf "$stage"
