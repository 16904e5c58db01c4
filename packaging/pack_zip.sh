#!/usr/bin/env bash
# Packs the files of one folder (no subfolders) into a zip that depends on their names and
# contents only: names in byte order, every file dated EPOCH (seconds since 1970, UTC) and
# stored as mode 644, no extra fields (owner, exact times), so that the same files give the
# same bytes on any machine, in any time zone, under any umask.
#
#   packaging/pack_zip.sh FOLDER OUT.zip EPOCH
set -euo pipefail
folder=${1:?usage: pack_zip.sh FOLDER OUT.zip EPOCH}
out=${2:?usage: pack_zip.sh FOLDER OUT.zip EPOCH}
epoch=${3:?usage: pack_zip.sh FOLDER OUT.zip EPOCH}
case $out in /*) ;; *) out=$PWD/$out ;; esac

if find "$folder" -mindepth 1 ! -type f | grep -q .; then
  echo "pack_zip: $folder holds more than plain files" >&2
  exit 1
fi
# zip writes the local time of each file's date; in UTC that is the date itself.
export TZ=UTC LC_ALL=C
(cd "$folder" && chmod 644 -- * && touch -h -d "@$epoch" -- *)
rm -f "$out" "$out.part"
(cd "$folder" && ls -1 | zip -X -D -q -9 "$out.part" -@)
mv "$out.part" "$out"
