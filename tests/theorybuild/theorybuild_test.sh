#!/usr/bin/env bash
# theorybuild on small made-up dumps: the known NaN terms are left out and
# reported, any other term that is not finite stops the build, a record over
# 2730 terms is cut to 2730, and the output is the same bytes on every run.
# Usage: theorybuild_test.sh <theorybuild>
set -u
tool=$1
work=$(mktemp -d /tmp/velorbis-theorybuild-XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {   # name, then a command that must succeed
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
}

# One constant term per power-0 series, radius = mean distance, plus the four
# places where the package writes NaN (with the terms before them), and 3000
# terms of Mercury's L0 whose sizes are shuffled (1e-7 / k^3, k running over
# 1..2999 in a scrambled order), of which the smallest must go.
make_dump() {
    local planet version distance
    for version in B D; do
        for planet in mercury venus earth mars jupiter saturn uranus neptune; do
            case $planet in
                mercury) distance=0.387 ;; venus) distance=0.723 ;; earth) distance=1.0 ;;
                mars) distance=1.524 ;; jupiter) distance=5.203 ;; saturn) distance=9.537 ;;
                uranus) distance=19.19 ;; neptune) distance=30.07 ;;
            esac
            if [ "$version$planet" = Dmercury ]; then
                awk 'BEGIN { print "D mercury L 0 0 4.4 0 0";
                             for (i = 1; i < 3000; ++i) printf "D mercury L 0 %d %.6e 0.5 %d\n", i, 1e-7 / ((i * 7919) % 2999 + 1)^3, 100 * i }'
            else
                echo "$version $planet L 0 0 1.5 0 0"
            fi
            echo "$version $planet B 0 0 0.001 0 0"
            echo "$version $planet R 0 0 $distance 0 0"
        done
    done
    for i in 0 1 2 3 4 5 6; do echo "D uranus L 4 $i 1e-8 1.0 10.0"; done
    echo "D uranus L 4 7 NaN NaN NaN"
    echo "D neptune L 4 0 1e-8 1.0 10.0"
    echo "D neptune L 4 1 1e-8 1.0 10.0"
    echo "D neptune L 4 2 NaN NaN NaN"
    for i in 0 1 2 3 4 5 6 7 8; do echo "D neptune B 3 $i 1e-8 1.0 10.0"; done
    echo "D neptune B 3 9 NaN NaN NaN"
    echo "D neptune B 3 10 1e-8 1.0 10.0"
    echo "D neptune B 3 11 NaN NaN NaN"
}

make_dump > "$work/good.txt"
mkdir -p "$work/a" "$work/b" "$work/bad"
"$tool" "$work/good.txt" "$work/a" > "$work/report.txt" 2>&1
check "a sound dump builds" [ $? -eq 0 ]
check "the four NaN terms are reported" grep -q "Left out (written as NaN in the package): vsop87Duranus L4\[7\] vsop87Dneptune L4\[2\] vsop87Dneptune B3\[9\] vsop87Dneptune B3\[11\]" "$work/report.txt"
check "Mercury is cut to 2730 terms" grep -q "| 1 | Mercury | 2730 / 3002 |" "$work/report.txt"
# Its B and R terms outweigh the small L terms, so L keeps 2728: the constant
# and the terms with k = 1..2727, in the published order (rising frequency).
check "L keeps 2728 terms" [ "$(od -An -t d2 -j 74 -N 2 "$work/a/PLANETS.NDX" | tr -d ' ')" = 2728 ]
od -An -v -t f8 -w24 -j $((24 * 3)) -N $((24 * 2728)) "$work/a/PLANETS.DAT" > "$work/mercury_l0.txt"
smallest_kept=$(awk 'NR == 1 || $1 < m { m = $1 } END { printf "%.6e", m }' "$work/mercury_l0.txt")
check "the smallest L terms are the ones dropped" [ "$smallest_kept" = "$(awk 'BEGIN { printf "%.6e", 1e-7 / 2727^3 }')" ]
check "kept terms stay in published order" awk 'NR > 1 && $3 <= previous { exit 1 } { previous = $3 }' "$work/mercury_l0.txt"
check "the NaN terms are not counted" grep -q "| 8 | Neptune | 15 / 15 |" "$work/report.txt"
check "index of nine records" [ "$(stat -c %s "$work/a/PLANETS.NDX")" -eq 648 ]
"$tool" "$work/good.txt" "$work/b" > /dev/null 2>&1
check "the same bytes again" cmp -s "$work/a/PLANETS.DAT" "$work/b/PLANETS.DAT"
check "the same index again" cmp -s "$work/a/PLANETS.NDX" "$work/b/PLANETS.NDX"

refused() {   # name, sed expression that spoils the good dump
    sed "$2" "$work/good.txt" > "$work/bad.txt"
    rm -f "$work/bad/PLANETS.NDX" "$work/bad/PLANETS.DAT"
    "$tool" "$work/bad.txt" "$work/bad" > /dev/null 2> "$work/bad.err"
    local status=$?
    check "$1 is refused" [ $status -eq 1 ]
    check "$1 writes no files" [ ! -e "$work/bad/PLANETS.DAT" ]
}
refused "a NaN anywhere else" 's/^D mars B 0 0 0.001 0 0$/D mars B 0 0 NaN NaN NaN/'
refused "an infinite amplitude" 's/^D jupiter R 0 0 5.203 0 0$/D jupiter R 0 0 Infinity 0 0/'
refused "one NaN among finite numbers" 's/^D uranus L 4 7 NaN NaN NaN$/D uranus L 4 7 1e-8 NaN 3.0/'
refused "a missing record" '/^B earth /d'
check "the refusal says why" grep -q "not a finite number" <(sed 's/^D mars B 0 0 0.001 0 0$/D mars B 0 0 NaN NaN NaN/' "$work/good.txt" > "$work/bad.txt"; "$tool" "$work/bad.txt" "$work/bad" 2>&1)

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
