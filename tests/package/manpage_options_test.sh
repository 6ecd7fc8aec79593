#!/usr/bin/env bash
# The manual pages list the options the programs take, no more and no fewer.
#   manpage_options_test.sh MANDIR VELORBIS STRDUMP STRCHART
# MANDIR holds the built pages velorbis.1, strdump.1 and strchart.1 (roff).
# An option of a page is the term of an indented paragraph under OPTIONS, or
# under a command's heading in COMMANDS; a program's options are those of its
# --help text, and for each velorbis command the option table the program
# names when it refuses an unknown option (program_options.sh).
set -u
mandir=$1
velorbis=$2
strdump=$3
strchart=$4
failures=0
# shellcheck source=program_options.sh
. "$(dirname "$0")/program_options.sh"

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The options of one part of a page: PART is "" for the page's OPTIONS and a
# command's name for its heading under COMMANDS; "*" takes every part.
page_options() {
    awk -v part="$2" '
        /^\.SH / { section = $2; sub_heading = ""; next }
        /^\.SS / { sub_heading = $2; next }
        {
            if (previous ~ /^\\fB-/ && $0 == ".RS 4") {
                key = section == "OPTIONS" ? "" : section == "COMMANDS" ? sub_heading : "-"
                if (key == part || (part == "*" && key != "-")) {
                    term = previous
                    while (match(term, /\\fB-[^\\]*\\fR/)) {
                        print substr(term, RSTART + 3, RLENGTH - 6)
                        term = substr(term, RSTART + RLENGTH)
                    }
                }
            }
            previous = $0
        }' "$mandir/$1.1" | sorted_words
}

same() {
    local what=$1 page=$2 program=$3
    [ -n "$page" ] || fail "$what: the manual page lists no options"
    [ "$page" = "$program" ] || fail "$what: the manual page lists [$page], the program takes [$program]"
}

for page in velorbis strdump strchart; do
    [ -s "$mandir/$page.1" ] || fail "$mandir/$page.1 is missing"
done

# velorbis: each command's table, the options of the whole --help text, and
# the options of the program itself, which it must not call unknown.
for command in planets minor comet ephemeris events sites tonight; do
    same "velorbis $command" "$(page_options velorbis "$command")" "$(command_table "$velorbis" "$command")"
done
same "velorbis --help" "$(page_options velorbis '*')" "$(help_options "$velorbis")"
for option in $(page_options velorbis ''); do
    if "$velorbis" "$option" 2>&1 </dev/null | grep -q 'unknown argument'; then
        fail "velorbis: $option is in the manual page but the program does not know it"
    fi
done

# The STR tools: the options of --help.
same strdump "$(page_options strdump '')" "$(help_options "$strdump")"
same strchart "$(page_options strchart '')" "$(help_options "$strchart")"

if [ "$failures" -ne 0 ]; then
    echo "$failures manual page check(s) failed"
    exit 1
fi
echo "the manual pages list the options the programs take"
