#!/usr/bin/env bash
# The bash completion of plandex and plandex-levels, sourced into bash with the
# bash-completion library and asked for the completions of partial command lines.
# The commands and each command's options are also held against the programs' --help.
# Usage: completion_test.sh COMPLETION_DIR PLANDEX PLANDEX_LEVELS
set -uo pipefail
completions=$1
plandex=$(readlink -f "$2")
levels=$(readlink -f "$3")
library=/usr/share/bash-completion/bash_completion
if [ ! -r "$library" ]; then
    echo "bash-completion is not installed: scripts/setup --tests installs it"
    exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# shellcheck source=/dev/null
source "$library"
# shellcheck source=/dev/null
source "$completions/plandex"
# shellcheck source=/dev/null
source "$completions/plandex-levels"

# The completions bash offers for LINE (the cursor at its end), sorted, one blank apart.
complete_line() {
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    local function
    function=$(complete -p "${COMP_WORDS[0]}" 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    [ -n "$function" ] || return 1
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

cd "$dir" || exit 1
touch velkrin.rtl velkrin1.rtl level003.tmx level003.png notes.txt rooms.lua pc6x8.fnt
mkdir levels maps

# line | expected completions
cases=(
    "plandex-levels |--help -h check diff export-text export-tmx import-text import-tmx list merge render run"
    "plandex-levels export-text velkrin.rtl |levels maps notes.txt"
    "plandex-levels import-text velkrin.rtl |levels maps notes.txt"
    "plandex-levels import-text velkrin.rtl in.txt --level 4|4 40 41 42 43 44 45 46 47 48 49"
    "plandex-levels diff velkrin.rtl |levels maps velkrin.rtl velkrin1.rtl"
    "plandex-levels diff velkrin.rtl velkrin1.rtl --picture |level003.png levels maps"
    "plandex-levels merge velkrin.rtl velkrin1.rtl velkrin1.rtl -o |levels maps velkrin.rtl velkrin1.rtl"
    "plandex-levels merge velkrin.rtl velkrin1.rtl velkrin1.rtl -|-o"
    "plandex-levels ex|export-text export-tmx"
    "plandex-levels l|list"
    "plandex-levels list |levels maps velkrin.rtl velkrin1.rtl"
    "plandex-levels check velkrin1|velkrin1.rtl"
    "plandex-levels check velkrin.rtl --|--ignored --json"
    "plandex-levels render velkrin.rtl 0 |level003.png levels maps"
    "plandex-levels render velkrin.rtl 9|9 90 91 92 93 94 95 96 97 98 99"
    "plandex-levels render velkrin.rtl --all |levels maps"
    "plandex-levels render velkrin.rtl 0 out.png --|--all --cell --current --font --grid --planes --sheet --size"
    "plandex-levels render velkrin.rtl --sheet |level003.png levels maps"
    "plandex-levels render velkrin.rtl --sheet s.png --font |levels maps pc6x8.fnt"
    "plandex-levels render velkrin.rtl --sheet s.png --current 7|7 70 71 72 73 74 75 76 77 78 79"
    "plandex-levels render velkrin.rtl --sheet s.png --size 640x480 |"
    "plandex-levels render velkrin.rtl 0 out.png --planes map,|map,floor map,lhv map,obj"
    "plandex-levels render velkrin.rtl --cell 5 0 |level003.png levels maps"
    "plandex-levels export-tmx velkrin.rtl 3 |level003.tmx levels maps"
    "plandex-levels export-tmx velkrin.rtl 3 out.tmx --a|--all-codes"
    "plandex-levels export-tmx velkrin.rtl 3 out.tmx --|--all-codes --cell --floor"
    "plandex-levels import-tmx |levels maps velkrin.rtl velkrin1.rtl"
    "plandex-levels import-tmx velkrin.rtl 3 |level003.tmx levels maps"
    "plandex-levels import-tmx velkrin.rtl 3 in.tmx |"
    "plandex-levels run |levels maps rooms.lua"
    "plandex-levels run --memory 64 |levels maps rooms.lua"
    "plandex-levels run --instructions |"
    "plandex-levels run rooms.lua |levels maps velkrin.rtl velkrin1.rtl"
    "plandex-levels run rooms.lua velkrin.rtl |level003.png level003.tmx levels maps notes.txt pc6x8.fnt rooms.lua velkrin.rtl velkrin1.rtl"
    "plandex-levels run rooms.lua velkrin.rtl 3 n|notes.txt"
    "plandex-levels nosuch |"
    "plandex |levels maps velkrin.rtl velkrin1.rtl"
    "plandex --|--help --mode --version"
    "plandex -|--help --mode --version -h"
    "plandex --mode |1 2 3"
    "plandex --mode 2 v|velkrin.rtl velkrin1.rtl"
)
for c in "${cases[@]}"; do
    line=${c%%|*}
    expected=${c#*|}
    got=$(complete_line "$line")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: \"$line\" completes to \"$got\", not \"$expected\"" >&2
        failures=$((failures + 1))
    fi
done

# What --help lists: plandex-levels' commands (the word after its name where a usage line
# starts) with the options of their usage lines, and plandex's options.
sorted_words() { tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'; }
help=$("$levels" --help)
commands=$(grep -oE '^ *(usage: )?plandex-levels [a-z][a-z-]*' <<<"$help" | awk '{ print $NF }' | sorted_words)
expected=$( (echo "$commands --help -h") | sorted_words)
got=$(complete_line "plandex-levels ")
[ "$got" = "$expected" ] || {
    echo "FAIL: plandex-levels completes to \"$got\", its --help lists \"$expected\"" >&2
    failures=$((failures + 1))
}
for command in $commands; do
    expected=$(grep -E "^ *(usage: )?plandex-levels $command( |\$)" <<<"$help" |
        grep -oE -- '(^|[ [])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sorted_words)
    got=$(complete_line "plandex-levels $command -")
    [ "$got" = "$expected" ] || {
        echo "FAIL: plandex-levels $command - completes to \"$got\", its usage has \"$expected\"" >&2
        failures=$((failures + 1))
    }
done
expected=$("$plandex" --help | grep -oE '(^|[^A-Za-z0-9_-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*$' |
    sorted_words)
got=$(complete_line "plandex -")
[ "$got" = "$expected" ] || {
    echo "FAIL: plandex - completes to \"$got\", its --help lists \"$expected\"" >&2
    failures=$((failures + 1))
}

[ "$failures" -eq 0 ] || exit 1
echo "${#cases[@]} command lines complete as expected, and as --help says"
