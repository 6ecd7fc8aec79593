# The same bytes on every path: the reference runs (tests/reference, every
# listing, message and file), catalogue runs of 50,000 synthetic minor
# planets and 500 comets and the observer's tables and events, each run again with 1, 2 and all the machine's
# threads, with the vector paths forced to the baseline, AVX2 and AVX-512,
# with glibc's processor-specific variants masked, and under qemu on a
# processor without AVX (Nehalem); every outcome must equal the recorded one
# (the catalogue runs: the default run's) byte for byte. With ARM64=FOLDER
# (velorbis cross-built by tests/determinism/arm64_build.sh) the same under
# qemu-aarch64, with Debian's multiarch arm64 libraries.
#
# Usage: sh tests/determinism/same_bytes.sh BUILD
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:-build}" && pwd)
WORK=$(mktemp -d /tmp/velorbis-same-bytes-XXXXXX)
trap 'rm -rf "$WORK"' EXIT INT TERM
THREADS=$(nproc)

for tool in velorbis tools/strdump/strdump tools/mpcgen/mpcgen; do
    [ -x "$BUILD/$tool" ] || { echo "no $BUILD/$tool"; exit 2; }
done

HALLEY="0001P         1986 02  9.4589  0.574600  0.967929  111.8533   59.4203  162.1899  19860205   4.0  6.0  1P/Halley"

# The catalogues of the catalogue runs, the same bytes on every run.
"$BUILD/tools/mpcgen/mpcgen" --orbits 50000 --seed 7 -o "$WORK/MPCORB.DAT" || exit 2
# Comets of every kind of orbit, from the comet lines of the sample file
# with the eccentricity and perihelion distance varied.
awk 'NR <= 4 || NR == 6 {
    for (k = 0; k < 100; ++k) {
        e = k % 5 == 0 ? 1.0 : (k % 5 == 1 ? 0.2 + k / 320 : (k % 5 == 2 ? 0.99 + k / 1e5 : (k % 5 == 3 ? 1.0001 + k / 1e5 : 1.1 + k / 100)))
        q = 0.3 + (k * 37 % 100) / 20
        printf "%s%9.6f%10.6f%s\n", substr($0, 1, 30), q, e, substr($0, 50)
    }
}' "$SOURCE/tests/catalogue/data/CometEls-sample.txt" > "$WORK/CometEls.txt"

# outcome NAME PREFIX...: the reference runs and the catalogue runs with
# velorbis run as PREFIX... velorbis ARGS, into $WORK/NAME.
outcome() {
    name=$1; shift
    out=$WORK/$name
    mkdir -p "$out/bin" "$out/run"
    # The reference runs take one program; the prefix goes into it.
    {
        echo '#!/bin/sh'
        printf 'exec'
        for word in "$@" "$VELORBIS"; do printf " '%s'" "$word"; done
        echo ' "$@"'
    } > "$out/bin/velorbis"
    chmod +x "$out/bin/velorbis"
    sh "$SOURCE/tests/reference/reference_runs.sh" "$out/bin/velorbis" "$STRDUMP" "$SOURCE" --record "$out" > /dev/null
    (
        cd "$out/run" && cp "$SOURCE/data/PLANETS.NDX" "$SOURCE/data/PLANETS.DAT" "$SOURCE"/data/sky-*.bin . &&
            "$out/bin/velorbis" minor --catalogue "$WORK/MPCORB.DAT" --brighter 15 --start 2025-03 -o minor.str \
                --table minor.csv -q 2>/dev/null &&
            "$out/bin/velorbis" comet --catalogue "$WORK/CometEls.txt" --start 2025-03 -o comets.str \
                --table comets.csv -q 2>/dev/null &&
            "$out/bin/velorbis" ephemeris planets --site 52.52,13.40,34 --start 2024-10-14T18:00 \
                --end 2024-10-16T18:00 --step 10m --json > planets.json 2>/dev/null &&
            "$out/bin/velorbis" ephemeris comet --mpc "$HALLEY" --site -33.87,151.21 --start 1986-03-01 \
                --end 1986-04-30 --step 1h --csv > comet.csv 2>/dev/null &&
            "$out/bin/velorbis" events --site 52.52,13.40,34 --date 2024-10-14 --tz Europe/Berlin --csv > events.csv \
                2>/dev/null
        echo "status $?"
        for f in minor.str minor.csv comets.str comets.csv planets.json comet.csv events.csv; do
            echo "$f $(sha256sum < "$f" | cut -c1-16)"
        done
    ) > "$out/catalogue.txt"
}

# same NAME: whether NAME's outcome is the recorded one and the default run's.
failed=0
same() {
    if cmp -s "$SOURCE/tests/reference/recorded.txt" "$WORK/$1/recorded.txt" &&
        cmp -s "$WORK/default/catalogue.txt" "$WORK/$1/catalogue.txt"; then
        printf "  %-44s same bytes (%s s)\n" "$1" "$2"
    else
        printf "  %-44s DIFFERENT (%s s)\n" "$1" "$2"
        diff "$SOURCE/tests/reference/recorded.txt" "$WORK/$1/recorded.txt" | head -20
        diff "$WORK/default/catalogue.txt" "$WORK/$1/catalogue.txt" | head -10
        failed=1
    fi
}

timed() {
    name=$1; shift
    start=$(date +%s.%N)
    outcome "$name" "$@"
    end=$(date +%s.%N)
    seconds=$(echo "$start $end" | awk '{printf "%.1f", $2 - $1}')
    [ "$name" = default ] || same "$name" "$seconds"
}

VELORBIS=$BUILD/velorbis
STRDUMP=$BUILD/tools/strdump/strdump
echo "== the same bytes on every path ($(grep -c '^== ' "$SOURCE/tests/reference/recorded.txt") reference runs, two catalogue runs, three of the observer's)"
timed default env
grep -q '^status 0' "$WORK/default/catalogue.txt" || { echo "the catalogue runs failed"; cat "$WORK/default/catalogue.txt"; exit 1; }
timed "1 thread" env VELORBIS_THREADS=1
timed "2 threads" env VELORBIS_THREADS=2
timed "$THREADS threads" env VELORBIS_THREADS="$THREADS"
for path in baseline avx2 avx512; do
    note=""
    case $path in
        avx2) grep -qw avx2 /proc/cpuinfo || note=" (no AVX2 here: the baseline)" ;;
        avx512) grep -qw avx512f /proc/cpuinfo || note=" (no AVX-512 here: the baseline)" ;;
    esac
    timed "vector path $path$note" env VELORBIS_VECTOR_PATH=$path
done
timed "vector path baseline, 1 thread" env VELORBIS_VECTOR_PATH=baseline VELORBIS_THREADS=1
for mask in -AVX2,-FMA,-AVX512F -AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ -AVX,-AVX2,-FMA,-FMA4,-AVX512F,-SSE4_1,-SSE4_2; do
    timed "glibc hwcaps $mask" env GLIBC_TUNABLES=glibc.cpu.hwcaps=$mask
done
if command -v qemu-x86_64 > /dev/null; then
    timed "qemu-x86_64 -cpu Nehalem (no AVX)" qemu-x86_64 -cpu Nehalem
    timed "qemu-x86_64 -cpu Nehalem, 1 thread" env VELORBIS_THREADS=1 qemu-x86_64 -cpu Nehalem
else
    echo "  qemu-x86_64 is not installed (Debian qemu-user)"; failed=1
fi
if [ -n "${ARM64:-}" ]; then
    VELORBIS=$(cd "$ARM64" && pwd)/velorbis
    timed "arm64 under qemu-aarch64" qemu-aarch64
    timed "arm64 under qemu-aarch64, 1 thread" env VELORBIS_THREADS=1 qemu-aarch64
fi
exit $failed
