#!/bin/sh
# An installation moved to another prefix still finds its data files in
# ../share/velorbis beside the executable, with nothing in the working folder.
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
echo "relocated install: ok"
