#!/usr/bin/env bash
# The manual pages: man renders them without a warning, and each lists the options (and
# plandex-levels' page the commands, plandex's the environment variables) that the
# program's --help lists, no more and no fewer.
# Usage: man_pages_test.sh MAN_DIR PLANDEX PLANDEX_LEVELS
set -uo pipefail
pages=$1
plandex=$2
levels=$3
if ! command -v man >/dev/null; then
    echo "man is not installed: scripts/setup --tests installs man-db"
    exit 77
fi
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The page as text, wide enough that no option is broken across lines.
page_text() { LC_ALL=C.UTF-8 MANWIDTH=400 man -l "$pages/$1.1" 2>/dev/null; }

# Options (-h, --mode) as words of their own, each once, sorted.
options() { grep -oE '(^|[^A-Za-z0-9_-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*$' | sort -u; }
# plandex-levels' commands: the word after the program's name where a usage line starts.
commands() { grep -oE '^ *(usage: )?plandex-levels [a-z][a-z-]*' | awk '{ print $NF }' | sort -u; }
variables() { grep -oE 'PLANDEX_[A-Z_]+' | sort -u; }
# The page's SYNOPSIS section alone.
synopsis() { sed -n '/^SYNOPSIS/,/^[A-Z]/p'; }

# The two lists, or the difference.
same() {
    local what=$1 from_help=$2 from_page=$3
    if [ "$from_help" != "$from_page" ]; then
        fail "$what differ between --help and the page:
$(diff <(echo "$from_help") <(echo "$from_page"))"
    elif [ -z "$from_help" ]; then
        fail "no $what found"
    fi
}

for page in plandex plandex-levels; do
    [ -f "$pages/$page.1" ] || { fail "$pages/$page.1 was not made"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$pages/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page.1 warns: $warnings"
    [ -f "$pages/$page.1.gz" ] || fail "$page.1.gz was not made"
    cmp -s <(gzip -dc "$pages/$page.1.gz") "$pages/$page.1" || fail "$page.1.gz is not $page.1 compressed"
done

help=$("$plandex" --help)
page=$(page_text plandex)
same "plandex's options" "$(options <<<"$help")" "$(options <<<"$page")"
same "plandex's environment variables" "$(variables <<<"$help")" "$(variables <<<"$page")"

help=$("$levels" --help)
page=$(page_text plandex-levels)
same "plandex-levels' options" "$(options <<<"$help")" "$(options <<<"$page")"
same "plandex-levels' commands" "$(commands <<<"$help")" "$(synopsis <<<"$page" | commands)"
# Every command has its own paragraph under COMMANDS too.
for command in $(commands <<<"$help"); do
    sed -n '/^COMMANDS/,/^OPTIONS/p' <<<"$page" | grep -qE "^ +$command( |$)" ||
        fail "the page's COMMANDS do not describe $command"
done

[ "$failures" -eq 0 ] || exit 1
echo "the pages render without warnings and agree with --help"
