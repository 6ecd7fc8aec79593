#!/usr/bin/env bash
# velorbis under the limits a shell can set and with outputs that take no
# more: each run finishes with a status and a message that are true, and
# leaves every old file as it was.
#   limits_test.sh VELORBIS SOURCE_DIR sanitized|plain
# "sanitized": the program was built with a sanitizer, whose shadow memory
# no address-space limit admits; those cases are left out.
set -u
velorbis=$1
source_dir=$2
build_kind=$3
export VELORBIS_DATA="$source_dir/data"
sample="$source_dir/tests/catalogue/data/MPCORB-sample.DAT"

work=$(mktemp -d /tmp/velorbis-limits-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# expect STATUS 'WORDS IN STDERR' DESCRIPTION: checks the last run.
expect() {
    [ "$status" -eq "$1" ] || fail "$3: status $status, expected $1"
    grep -qF -- "$2" err || fail "$3: standard error lacks '$2': $(cat err)"
}

# Every name of the folder, hidden ones too, with the bytes of each file.
snapshot() {
    find . -path ./err -prune -o -path ./out -prune -o -path ./bombs -prune -o -print | sort | while read -r name; do
        if [ -f "$name" ]; then echo "$name $(cksum < "$name")"; else echo "$name"; fi
    done
}

reset_outputs() {
    rm -rf sp ./.sp.* old.str old.csv plan2000.str
    printf 'old positions' > old.str
    printf 'old table' > old.csv
    printf 'old planets' > plan2000.str
}

if [ "$build_kind" != sanitized ]; then
    # Lines of no bytes and of one: batches are bounded in lines, so these
    # read in a few megabytes; the benchmark measures how many.
    mkdir bombs
    head -c 30000000 /dev/zero | tr '\0' '\n' > bombs/blank.txt
    gzip -c bombs/blank.txt > bombs/blank.txt.gz
    yes x | head -n 3000000 > bombs/one.txt
    gzip -1 -c bombs/one.txt > bombs/one.txt.gz
    for bomb in blank.txt blank.txt.gz one.txt one.txt.gz; do
        (ulimit -v 200000; exec "$velorbis" minor --catalogue "bombs/$bomb" -q) > out 2> err
        status=$?
        expect 2 "nothing to calculate: of the 0 minor planets of bombs/$bomb none was chosen" "bomb $bomb"
    done
    rm -rf bombs

    # So little address space that threads cannot all be had, or none (15
    # MB): the run goes on with those it has, on its own thread at worst,
    # and writes the very bytes of a run without the limit; or it says why
    # it cannot and writes nothing.
    for limit in 50000 15000; do
        for run in "planets --year 2000 -o free.str" \
                   "minor --catalogue $sample --brighter 12 --start 2025-03 -o free.str --table free.csv"; do
            rm -f free.str free.csv limited.str limited.csv
            $velorbis $run -q 2> err || fail "$run: status $? without a limit: $(cat err)"
            reset_outputs
            (ulimit -v $limit; exec $velorbis ${run//free/limited} -q) > out 2> err
            status=$?
            if [ "$status" -eq 0 ]; then
                cmp -s free.str limited.str || fail "$run under $limit KB: other positions"
                [ ! -f free.csv ] || cmp -s free.csv limited.csv || fail "$run under $limit KB: another table"
            else
                expect 1 "nothing was written" "$run under $limit KB"
                [ ! -e limited.str ] || fail "$run under $limit KB: a file was written"
            fi
        done
    done
    rm -f free.str free.csv limited.str limited.csv
fi

# A file-size limit stops the position file: the write fails with EFBIG
# (no SIGXFSZ ends the program) and no file changes, the table neither.
reset_outputs
before=$(snapshot)
(ulimit -f 20; exec "$velorbis" minor --catalogue "$sample" -o old.str --table old.csv -q) > out 2> err
status=$?
expect 1 "old.str could not be written: File too large; nothing was written, every file is as it was" "ulimit -f"
[ "$(snapshot)" = "$before" ] || fail "ulimit -f: the folder changed: $(snapshot)"

reset_outputs
mkdir sp
before=$(snapshot)
(ulimit -f 4; exec "$velorbis" minor --catalogue "$sample" --split sp -q) > out 2> err
status=$?
expect 1 "sp/1.str could not be written: File too large; nothing was written" "ulimit -f with --split"
[ "$(snapshot)" = "$before" ] || fail "ulimit -f with --split: the folder changed: $(snapshot)"

# Standard output that takes nothing: a single run and a catalogue run both
# stop before any file takes its name.
reset_outputs
before=$(snapshot)
"$velorbis" planets --year 2000 > /dev/full 2> err
status=$?
expect 1 "the listing could not be written to standard output; the run was stopped, no file was left" "planets > /dev/full"
"$velorbis" minor --catalogue "$sample" -o old.str --table old.csv > /dev/full 2> err
status=$?
expect 1 "the summary could not be written to standard output; the run was stopped, nothing was written" \
    "catalogue > /dev/full"
[ "$(snapshot)" = "$before" ] || fail "/dev/full: the folder changed: $(snapshot)"

# SIGTERM while a split run writes its files: the hidden folder they are
# written in goes, and no split folder appears.
reset_outputs
ceres=$(sed -n 10p "$sample")
for i in $(seq 1 30000); do echo "$ceres"; done > many.txt
before=$(snapshot)
"$velorbis" minor --catalogue many.txt --split sp -q > out 2> err &
pid=$!
for i in $(seq 1 500); do
    ls -d ./.sp.* > /dev/null 2>&1 && break
    sleep 0.01
done
kill -TERM "$pid"
wait "$pid"
status=$?
if [ "$status" -eq 0 ]; then
    echo "note: the split run ended before the signal; nothing to check"
    rm -rf sp
else
    [ "$status" -eq 143 ] || fail "SIGTERM: status $status, expected 143"
    [ "$(snapshot)" = "$before" ] || fail "SIGTERM: the folder changed: $(snapshot | head)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all cases passed"
