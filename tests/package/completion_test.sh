#!/usr/bin/env bash
# The bash completion of velorbis, strdump and strchart, run as readline runs
# it: the line is split into words as bash splits it and the completion
# function is called with the cursor at the end of the line.
#   completion_test.sh COMPLETIONS_DIR VELORBIS STRDUMP STRCHART
# COMPLETIONS_DIR holds the completion files named after the programs (the
# source tree's or the installed ones); the lists of options offered are
# checked against the options the three programs take.
set -u
completions=$1
velorbis=$(realpath "$2")
strdump=$(realpath "$3")
strchart=$(realpath "$4")
# shellcheck source=program_options.sh
. "$(dirname "$0")/program_options.sh"

bash_completion=${BASH_COMPLETION:-/usr/share/bash-completion/bash_completion}
if [ ! -r "$bash_completion" ]; then
    echo "SKIP: $bash_completion not found (Debian package bash-completion)"
    exit 77
fi
# shellcheck disable=SC1090
. "$bash_completion"
for program in velorbis strdump strchart; do
    # shellcheck disable=SC1090
    . "$completions/$program" || { echo "FAIL: cannot read $completions/$program"; exit 1; }
done
# compopt works only while readline is completing; here its effect is not
# what is tested.
compopt() { :; }

failures=0
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir "$fixture/sub"
touch "$fixture/a.str" "$fixture/B.STR" "$fixture/notes.txt" "$fixture/c.svg" "$fixture/d.PNG"
cd "$fixture" || exit 1

# The sorted replies to completing LINE with the cursor at its end. Words
# break at blanks and around "=", which bash keeps as a word of its own.
complete_line() {
    local line=$1 token piece
    local -a words=()
    read -ra tokens <<<"$line"
    for token in "${tokens[@]}"; do
        while [[ $token == *=* ]]; do
            piece=${token%%=*}
            [ -n "$piece" ] && words+=("$piece")
            words+=("=")
            token=${token#*=}
        done
        [ -n "$token" ] && words+=("$token")
    done
    [[ $line == *' ' ]] && words+=("")
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "${words[0]}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
    "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ' -
}

expect() {
    local line=$1 expected=$2 got
    got=$(complete_line "$line")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line': expected [$expected], got [$got]"
        failures=$((failures + 1))
    fi
}

#      line                                   replies
expect 'velorbis '                            'comet ephemeris events minor planets sites tonight'
expect 'velorbis pl'                          'planets'
expect 'velorbis -'                           '--help --mpc --version -V -h'
expect 'velorbis --mpc '                      ''
expect 'velorbis planets --d'                 '--days'
expect 'velorbis planets --days m'            'mars= mercury= moon='
expect 'velorbis planets --days MO'           ''
expect 'velorbis planets --days moon='        '0 10 2 3 4'
expect 'velorbis planets --days moon=1'       '10'
expect 'velorbis planets --days=sat'          'saturn='
expect 'velorbis planets --year '             ''
expect 'velorbis planets --year=20'           ''
expect 'velorbis planets -o '                 'B.STR a.str c.svg d.PNG notes.txt sub'
expect 'velorbis comet --perihelion-'         '--perihelion-arg --perihelion-date --perihelion-distance'
expect 'velorbis minor --H 3.3 --'            '--G --H --brighter --catalogue --eccentricity --end --epoch --inclination --limit --mean-anomaly --min-elongation --mpc --name --node --perihelion-arg --select --semi-major-axis --site --split --start --step --strict --table --time-scale --tz'
expect 'velorbis minor --catalogue n'         'notes.txt'
expect 'velorbis comet --split '              'sub'
expect 'velorbis minor --select '             ''
expect 'velorbis tonight --sort '             'altitude magnitude time'
expect 'velorbis tonight --plot '             'c.svg d.PNG sub'
expect 'velorbis tonight --charts '           'sub'
expect 'strdump '                             'B.STR a.str sub'
expect 'strdump --csv s'                      'sub'
expect 'strchart a.str -o '                   'c.svg d.PNG sub'
expect 'strchart a.str --page '               'A4 letter'
expect 'strchart a.str --page=l'              'letter'
expect 'strchart a.str --fov '                ''
expect 'strchart '                            'B.STR a.str sub'

# The options offered are those the programs take: for each velorbis command
# its whole option table, for the STR tools the options of their --help.
for command in planets minor comet ephemeris events sites tonight; do
    accepted=$(command_table "$velorbis" "$command")
    if [ -z "$accepted" ]; then
        echo "FAIL: velorbis $command --no-such-option named no accepted options"
        failures=$((failures + 1))
    fi
    expect "velorbis $command -" "$accepted"
done
expect 'strdump -' "$(help_options "$strdump")"
expect 'strchart -' "$(help_options "$strchart")"

if [ "$failures" -ne 0 ]; then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "all completion cases pass"
