#!/bin/sh
# An installation moved to another prefix still finds its data files in
# ../share/velorbis beside the executable, with nothing in the working folder;
# a copy without them names every folder it looked in.
# Usage: relocated_install_test.sh path/to/velorbis path/to/data
set -eu
VELORBIS=$1
DATA=$2
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
mkdir -p "$ROOT/prefix/bin" "$ROOT/prefix/share/velorbis" "$ROOT/work"
cp "$VELORBIS" "$ROOT/prefix/bin/velorbis"
cp "$DATA/PLANETS.NDX" "$DATA/PLANETS.DAT" "$ROOT/prefix/share/velorbis/"
cd "$ROOT/work"
env -u VELORBIS_DATA "$ROOT/prefix/bin/velorbis" planets --year 2000 --days moon=0 -q -o found.str
size=$(wc -c < found.str)
# The default schedules less the Moon: 36*4 + 48 + 24*4 = 288 records.
[ "$size" -eq $((222 + 72 * 288)) ] || { echo "unexpected size $size"; exit 1; }
[ ! -e PLANETS.NDX ] || { echo "data files appeared in the working folder"; exit 1; }
# A copy without its data says where it looked, its own share/velorbis
# first, and --help lists the same folders in the same order.
mkdir -p "$ROOT/copy/bin"
cp "$VELORBIS" "$ROOT/copy/bin/velorbis"
status=0
env -u VELORBIS_DATA "$ROOT/copy/bin/velorbis" planets -q -o lost.str 2> err.txt || status=$?
[ "$status" -eq 1 ] || { echo "status $status without data files"; cat err.txt; exit 1; }
grep -q "must be in the working directory, $ROOT/copy/share/velorbis/ or /" err.txt ||
    { echo "the folder beside the copy is not named first:"; cat err.txt; exit 1; }
env -u VELORBIS_DATA "$ROOT/copy/bin/velorbis" --help > help.txt
grep -A1 "^  the working directory,$" help.txt | grep -q "^  then $ROOT/copy/share/velorbis/,$" ||
    { echo "--help does not list the folder beside the copy:"; cat help.txt; exit 1; }
echo "relocated install: ok"
