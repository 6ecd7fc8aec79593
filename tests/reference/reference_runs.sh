# Scripted runs whose outcome must never change: for each case the exit
# status, a digest of standard output (the listing), standard error as it is
# and a digest of every file left in the working folder. The cases cover
# planet runs of several years and schedules, minor planets, comets of each
# kind of orbit, and refused and failed runs.
#
# Beside the digests, the values of every record of every position file
# (right ascension and declination in degrees, magnitude) as the formulas
# gave them when they were recorded: a change of the arithmetic that moves
# a position on the sky by more than 1e-9" (about ten units in the last
# place of the angles), or a magnitude by more than a millionth, fails even
# where the digests were recorded again. Two orbits have bounds of their own,
# since their Kepler's equation magnifies a change in the last bit of a sine
# by 1/(1 - e cos E)^2 (and more): Halley near perihelion (e = 0.968) and a
# body of e = 1 - 1e-7 passing 1e-5 AU from the Sun.
#
# Usage: sh reference_runs.sh VELORBIS STRDUMP SOURCE --record FOLDER
#            write FOLDER/recorded.txt (the outcomes) and FOLDER/values.txt
#        sh reference_runs.sh VELORBIS STRDUMP SOURCE FOLDER
#            compare with them; the largest differences of the values are
#            printed either way
set -u
VELORBIS=$1
STRDUMP=$2
SOURCE=$3
shift 3
RECORD=
[ "${1:-}" = --record ] && { RECORD=1; shift; }
FOLDER=${1:-}
[ -x "$VELORBIS" ] && [ -x "$STRDUMP" ] && [ -f "$SOURCE/data/PLANETS.DAT" ] && [ -d "$FOLDER" ] ||
    { echo "usage: $0 velorbis strdump source [--record] folder"; exit 2; }
VELORBIS=$(cd "$(dirname "$VELORBIS")" && pwd)/$(basename "$VELORBIS")
STRDUMP=$(cd "$(dirname "$STRDUMP")" && pwd)/$(basename "$STRDUMP")
SOURCE=$(cd "$SOURCE" && pwd)
FOLDER=$(cd "$FOLDER" && pwd)

# The installed folders searched for the data files, as the help text names
# them: the one beside the executable's folder (when it is not the other),
# then the one the program was built for; both depend on the build.
FOLDERS=$(env -u VELORBIS_DATA "$VELORBIS" --help | sed -n 's/^  then \(.*\)[,.]$/\1/p')
INSTALLED=$(printf '%s\n' "$FOLDERS" | tail -n 1)
BESIDE=$(printf '%s\n' "$FOLDERS" | sed '$d' | tail -n 1)
[ -n "$INSTALLED" ] || { echo "$0: no installed data folder in the help text"; exit 2; }
WORK=$(mktemp -d /tmp/velorbis-reference-XXXXXX)
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
RESULT=$WORK/result.txt
VALUES=$WORK/values.txt
: > "$RESULT"
: > "$VALUES"

digest() { sha256sum | cut -c1-16; }

# case NAME DATA -- ARGS...: runs velorbis ARGS in a fresh folder whose data
# files are DATA: "good" (the real ones), "none", or a command that is run in
# the folder after the good files are copied (to damage them).
case_run() {
    name=$1; data=$2; shift 3
    dir=$WORK/run
    rm -rf "$dir"; mkdir "$dir"
    if [ "$data" != none ]; then
        cp "$SOURCE/data/PLANETS.NDX" "$SOURCE/data/PLANETS.DAT" "$dir/"
        [ "$data" = good ] || (cd "$dir" && sh -c "$data")
    fi
    (cd "$dir" && env -u VELORBIS_DATA "$VELORBIS" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null)
    status=$?
    {
        echo "== $name"
        echo "status $status"
        echo "stdout $(digest < "$WORK/out") $(wc -l < "$WORK/out") lines"
        # The installed data folder depends on how the program was configured.
        sed -e 's/^/stderr /' -e "s#$INSTALLED#<installed data folder>/#g" \
            -e "s#${BESIDE:-<none>}#<folder beside the executable>/#g" "$WORK/err"
        for f in $(cd "$dir" && ls -A | LC_ALL=C sort); do
            case $f in PLANETS.NDX | PLANETS.DAT) continue ;; esac
            echo "file $f $(digest < "$dir/$f") $(wc -c < "$dir/$f") bytes"
        done
    } >> "$RESULT"
    # The records' values, counted from the end of each CSV row: the label
    # before them may hold commas.
    for f in $(cd "$dir" && ls -A | LC_ALL=C sort); do
        case $f in *.str | *.STR) ;; *) continue ;; esac
        "$STRDUMP" --csv "$dir/$f" 2>/dev/null | CASE_NAME=$name FILE_NAME=$f awk -F, '
            NR > 1 { print ENVIRON["CASE_NAME"], ENVIRON["FILE_NAME"], NR - 1, $(NF - 1), $NF, $(NF - 5) }'
    done >> "$VALUES"
}

HALLEY="0001P         1986 02  9.4589  0.574600  0.967929  111.8533   59.4203  162.1899  19860205   4.0  6.0  1P/Halley"
CERES="00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 MPO838504  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000  (1) Ceres                   20240127"

case_run planets-2000-defaults good -- planets --year 2000
case_run planets-1890-moon10 good -- planets --year 1890 --days moon=10 --days pluto=4 -o p1890.str
case_run planets-2090-twice good -- planets --year 2090 --days sun=2 --days mercury=3 --days venus=4 --days mars=10 --days jupiter=2 --days saturn=3 --days uranus=4 --days neptune=10 --days pluto=2 --days moon=3 -o p2090.str
case_run planets-1995-pluto-only good -- planets --year 1995 --days sun=0 --days mercury=0 --days venus=0 --days mars=0 --days jupiter=0 --days saturn=0 --days uranus=0 --days neptune=0 --days pluto=10 --days moon=0 -o pluto.str
case_run planets-2025-quiet good -- planets --year 2025 -q -o q.str
case_run minor-vesta good -- minor --name "(4) Vesta" --epoch 2025-03-31 --mean-anomaly 26.8 --eccentricity 0.0902 --semi-major-axis 2.3617 --inclination 7.144 --node 103.71 --perihelion-arg 151.5 --H 3.25 --G 0.32 --start 2025-06
case_run minor-ceres-mpc good -- minor --mpc "$CERES" --start 2025-05 -o ceres.str
case_run minor-year-end good -- minor --epoch 2026-12-22 --start 1999-09 --eccentricity 0.6 --semi-major-axis 1.1 -o wrap.str
case_run comet-halley-ellipse good -- comet --mpc "$HALLEY" --start 1986-01 -o halley.str
case_run comet-parabola good -- comet --name Para --perihelion-date 2024-04-21.5 --eccentricity 1 --perihelion-distance 0.78 --inclination 74.2 --node 255.9 --perihelion-arg 198.9 --start 2024-02 -o para.str
case_run comet-hyperbola good -- comet --name Hyper --perihelion-date 2023-01-12.8 --eccentricity 1.2 --perihelion-distance 1.11 --inclination 109.2 --node 88.9 --perihelion-arg 145.8 --start 2022-12 -o hyper.str
case_run refused-nothing good -- planets --year 2000 --days sun=0 --days mercury=0 --days venus=0 --days mars=0 --days jupiter=0 --days saturn=0 --days uranus=0 --days neptune=0 --days pluto=0 --days moon=0
case_run refused-range good -- minor --eccentricity 1.2
case_run refused-theory-name good -- planets --year 2000 -o planets.dat
case_run failed-no-folder good -- comet --start 2024-01 -o nowhere/c.str
case_run failed-no-data none -- planets --year 2000
case_run failed-no-terms "rm PLANETS.DAT" -- minor --start 2024-01
case_run failed-short-terms "head -c 100000 PLANETS.DAT > x && mv x PLANETS.DAT" -- planets --year 2000 -o short.str
case_run short-index-record0-only "head -c 100 PLANETS.NDX > x && mv x PLANETS.NDX" -- minor --epoch 2026-12-22 --start 2024-01 -o short.str
case_run failed-short-index "head -c 100 PLANETS.NDX > x && mv x PLANETS.NDX" -- planets --year 2000 -o short.str
case_run failed-terms-cut-mid-run "head -c 300000 PLANETS.DAT > x && mv x PLANETS.DAT" -- planets --year 2000 -o mid.str
case_run failed-swapped "mv PLANETS.NDX x && mv PLANETS.DAT PLANETS.NDX && mv x PLANETS.DAT" -- planets --year 2000 -o swapped.str

# Values at the edges of their fields, from options and from MPC lines: the
# rounding to the field's width and the refusals at both ends of each range.
PARABOLA="0001P         1986 02  9.4589  0.574600  1.000000  111.8533   59.4203  162.1899  19860205   4.0  6.0  1P/Halley"
HYPERBOLA="0001P         1986 02  9.4589  0.574600  1.250000  111.8533   59.4203  162.1899  19860205   4.0  6.0  1P/Halley"
CERES_NO_MAGNITUDES="00001               K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 MPO838504"
case_run minor-mpc-no-magnitudes good -- minor --mpc "$CERES_NO_MAGNITUDES" --start 2025-11 -o nomag.str
case_run minor-mpc-overridden good -- minor --mpc "$CERES" --eccentricity 0.123456789 --inclination 180 --node 359.999994 --H -9.9 --G 1 --start 2000-01
case_run minor-field-edges good -- minor --epoch 1800-12-31.99999 --semi-major-axis 99.9999 --eccentricity 0.9999999 --start 1800-12 -o edges.str
case_run minor-rounded-day good -- minor --epoch 2025-02-31.999994 --start 2025-02 --mean-anomaly 359.99999 --perihelion-arg 0.1234567 --G 0.999 -o day.str
case_run minor-inline-values good -- minor --epoch=2010-1-1 --mean-anomaly=0.000001 --start=2010-01 -o inline.str
case_run comet-mpc-parabola good -- comet --mpc "$PARABOLA" --start 1986-01 -o mpcpara.str
case_run comet-mpc-hyperbola good -- comet --mpc "$HYPERBOLA" --start 1986-01 -o mpchyper.str
case_run comet-field-edges good -- comet --mpc "$HALLEY" --name Edge --eccentricity 4.99999 --g -9.9 --k 99.9 --start 9999-12 -o edge.str
case_run comet-year-zero good -- comet --perihelion-date 0-01-0 --eccentricity 0.99999999 --start 0-01 -o zero.str
case_run planets-file-before-year good -- planets -o x.str --year 1999 --days pluto=10 --days moon=2
case_run planets-backslash-name good -- planets --year 2001 --days moon=0 -o 'sub\p.str'
case_run refused-year-low good -- planets --year 1889
case_run refused-year-high good -- planets --year 2091
case_run refused-days good -- planets --days moon=5
case_run refused-body good -- planets --days earth=2
case_run refused-empty-output good -- planets -o ''
case_run refused-e-one good -- minor --eccentricity 0.99999999
case_run refused-a-zero good -- minor --semi-major-axis 0
case_run refused-month good -- minor --epoch 2025-13-01
case_run refused-day good -- minor --epoch 2025-01-32
case_run refused-empty-name good -- minor --name ''
case_run minor-long-name good -- minor --name abcdefghijklmnopqrstu --epoch 2027-01-04 --start 2025-01 -o long.str
case_run refused-name-tab good -- minor --name "$(printf 'a\tb')"
case_run refused-h-rounded good -- minor --H 99.96
case_run refused-node good -- minor --node 360
case_run refused-inclination good -- minor --inclination 180.0000001
case_run refused-mpc-garbage good -- minor --mpc 'garbage line'
case_run refused-mpc-short good -- minor --mpc "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.76"
case_run refused-mpc-wrong-kind good -- comet --mpc "$CERES"
case_run refused-comet-e good -- comet --eccentricity 5
case_run refused-comet-q good -- comet --perihelion-distance 100
case_run refused-comet-g good -- comet --g 99.96
case_run refused-start good -- comet --start 2025
case_run refused-no-value good -- comet --k
case_run refused-date-year good -- comet --perihelion-date 10000-01-01
case_run refused-mpc-alone good -- --mpc
case_run refused-unknown-option good -- planets --bogus
case_run version good -- --version

# Element catalogues: every body of a small file, its table beside it.
case_run catalogue-minor-planets "cp '$SOURCE/tests/catalogue/data/MPCORB-sample.DAT' ." -- minor --catalogue MPCORB-sample.DAT --start 2025-03 -o cat.str --table cat.csv
case_run catalogue-comets "cp '$SOURCE/tests/catalogue/data/CometEls-sample.txt' ." -- comet --catalogue CometEls-sample.txt --start 2025-03 -o com.str --table com.csv

# The largest differences of the values from the recorded ones, and the
# records beyond the bounds; fails when a record is missing or extra.
compare_values() {
    awk '
        function abs(x) { return x < 0 ? -x : x }
        NR == FNR { key = $1 " " $2 " " $3; ra[key] = $4; dec[key] = $5; mag[key] = $6; next }
        {
            key = $1 " " $2 " " $3
            if (!(key in ra)) { print "extra record " key; bad = 1; next }
            seen[key] = 1
            d = abs($4 - ra[key]); if (d > 180) d = 360 - d
            dRa = d * 3600 * cos($5 * 3.141592653589793 / 180); dDec = abs($5 - dec[key]) * 3600
            dMag = ($6 == "" && mag[key] == "") ? 0 : abs($6 - mag[key])
            bound = $1 == "minor-field-edges" ? 1e-5 : $1 == "comet-halley-ellipse" ? 1e-8 : 1e-9
            if (dRa > worstRa) { worstRa = dRa; atRa = key }
            if (dDec > worstDec) { worstDec = dDec; atDec = key }
            if (dMag > worstMag) { worstMag = dMag; atMag = key }
            if (bound == 1e-9 && dRa > usualRa) { usualRa = dRa; atUsualRa = key }
            if (bound == 1e-9 && dDec > usualDec) { usualDec = dDec; atUsualDec = key }
            if (dRa > bound || dDec > bound || dMag > 1e-6 * (abs($6) > 1 ? abs($6) : 1)) {
                printf "record %s: ra %.17g dec %.17g mag %s, recorded %.17g %.17g %s\n", key, $4, $5, $6, ra[key], dec[key], mag[key]
                bad = 1
            }
            ++records
        }
        END {
            for (key in ra) if (!(key in seen)) { print "missing record " key; bad = 1 }
            printf "record values: %d records; largest differences from the recorded: ra %.3g\" (%s), dec %.3g\" (%s), magnitude %.3g (%s); of the records held to 1e-9\": ra %.3g\" (%s), dec %.3g\" (%s)\n", records, worstRa, atRa, worstDec, atDec, worstMag, atMag, usualRa, atUsualRa, usualDec, atUsualDec
            exit bad
        }
    ' "$1" "$2"
}

if [ -n "$RECORD" ]; then
    cp "$RESULT" "$FOLDER/recorded.txt"
    cp "$VALUES" "$FOLDER/values.txt"
    echo "reference runs: $(grep -c '^== ' "$RESULT") recorded, $(wc -l < "$VALUES") records' values"
    exit 0
fi
status=0
if diff -u "$FOLDER/recorded.txt" "$RESULT"; then
    echo "reference runs: all $(grep -c '^== ' "$RESULT") as recorded"
else
    status=1
fi
compare_values "$FOLDER/values.txt" "$VALUES" || status=1
exit $status
