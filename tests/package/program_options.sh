# The options the programs take, read off the programs themselves; sourced by
# the manual page and completion tests.

# Words, one list, sorted and without repeats.
sorted_words() { tr ' ,' '\n\n' | sed '/^$/d' | LC_ALL=C sort -u | paste -sd' ' -; }

# Every option named anywhere in a program's --help text, with -h and --help
# themselves when they print the usage and succeed (a short text may not
# name them).
help_options() {
    local help found=""
    for help in -h --help; do
        if "$@" "$help" </dev/null | grep -qi usage; then found="$found $help"; fi
    done
    { "$@" --help </dev/null | grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]+//'
      echo "$found"; } | sorted_words
}

# The option table of a velorbis command (planets, minor, comet), as the
# program names it when it refuses an unknown option.
command_table() {
    "$1" "$2" --no-such-option 2>&1 >/dev/null </dev/null | sed -n 's/.*; accepted: //p' | sorted_words
}
