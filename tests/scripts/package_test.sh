#!/usr/bin/env bash
# The Debian package: made by CPack from this build, checked by lintian (no error), its
# dependencies resolved by apt-get, installed with dpkg into a scratch root (its own
# database, the machine's libraries), both programs run from its /usr/bin on the installed
# data set (the editor headless), and removed again.
# Usage: package_test.sh BUILD_DIR CPACK
set -uo pipefail
build=$1
cpack=$2
for program in lintian dpkg-shlibdeps apt-get dpkg man; do
    if ! command -v "$program" >/dev/null; then
        echo "$program is not installed: scripts/setup --tests installs it"
        exit 77
    fi
done
if [ "$(id -u)" -ne 0 ]; then
    # dpkg installs files owned by root, into a scratch root as anywhere.
    echo "installing a package takes root: run as root (as the CI does)"
    exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package, from the build as it is.
(cd "$build" && "$cpack" -G DEB -B "$dir/out" >"$dir/cpack.log" 2>&1) || fail "cpack: $(cat "$dir/cpack.log")"
debs=("$dir"/out/plandex_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single plandex_*.deb: $(ls "$dir/out")"
deb=${debs[0]}
echo "made $(basename "$deb")"

# lintian: no error; the warnings and notes are shown.
lintian --no-cfg --fail-on error --info "$deb" >"$dir/lintian.log" 2>&1 || fail "lintian: $(cat "$dir/lintian.log")"
grep -v 'running with root privileges' "$dir/lintian.log"

# The control fields, and a dependency on the package of every library the programs link.
control=$(dpkg-deb --field "$deb")
for field in "Package: plandex" "Architecture: $(dpkg --print-architecture)" "Maintainer: " "Description: "; do
    grep -q "^$field" <<<"$control" || fail "no \"$field\" in the control file: $control"
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libpugixml1v5 libzstd1 zlib1g liblua5.4-0; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "no dependency on $library: $depends"
done
# apt-get resolves them on this machine, as `apt-get install ./plandex_*.deb` would.
apt-get install --simulate --no-install-recommends "$deb" >"$dir/apt.log" 2>&1 || fail "apt-get: $(cat "$dir/apt.log")"
grep -q '^Inst plandex ' "$dir/apt.log" || fail "apt-get would not install it: $(cat "$dir/apt.log")"

# Installed into a scratch root with its own dpkg database: the libraries are the
# machine's, so the root's empty database may not know them.
root="$dir/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$dir/dpkg.log" 2>&1 ||
    fail "dpkg -i: $(cat "$dir/dpkg.log")"
dpkg --root="$root" --status plandex | grep -q '^Status: install ok installed' ||
    fail "dpkg does not list it as installed"
for file in usr/bin/plandex usr/bin/plandex-levels; do
    [ -x "$root/$file" ] || fail "$file is not an installed program"
done
for file in usr/share/plandex/velkrin.rtl usr/share/plandex/mapdata.kvr usr/share/plandex/pc6x8.fnt \
    usr/share/applications/plandex.desktop usr/share/icons/hicolor/64x64/apps/plandex.png \
    usr/share/man/man1/plandex.1.gz usr/share/man/man1/plandex-levels.1.gz \
    usr/share/bash-completion/completions/plandex usr/share/bash-completion/completions/plandex-levels \
    usr/share/doc/plandex/copyright usr/share/doc/plandex/changelog.gz; do
    [ -f "$root/$file" ] || fail "$file is not installed"
done
if [ -d "$(dirname "$0")/../../data/scripts" ]; then
    [ -d "$root/usr/share/plandex/scripts" ] || fail "the example scripts are not installed"
fi
for page in plandex plandex-levels; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page warns: $warnings"
done

# plandex-levels on the installed data set, finding its definitions from its own folder.
run="$dir/run"
mkdir -p "$run"
cd "$run" || exit 1
"$root/usr/bin/plandex-levels" list "$root/usr/share/plandex/velkrin.rtl" >list.txt 2>&1 ||
    fail "plandex-levels list: $(cat list.txt)"
grep -q 'used levels' list.txt || fail "plandex-levels list: $(cat list.txt)"
cp "$root/usr/share/plandex/velkrin.rtl" mine.rtl
"$root/usr/bin/plandex-levels" render mine.rtl 0 level000.png >render.txt 2>&1 ||
    fail "plandex-levels render: $(cat render.txt)"
[ "$(head -c 8 level000.png | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ] || fail "render wrote no PNG"
if [ -d "$root/usr/share/plandex/scripts" ]; then
    "$root/usr/bin/plandex-levels" run "$root/usr/share/plandex/scripts/level_table.lua" mine.rtl >table.txt 2>&1 ||
        fail "plandex-levels run of an installed example: $(cat table.txt)"
    grep -q 'The Gatehouse' table.txt || fail "plandex-levels run of an installed example: $(cat table.txt)"
fi

# The editor, started from a folder without its files, headless: it makes its working
# folder from the installed data set and shows the main screen.
[ "$("$root/usr/bin/plandex" --version)" = "Plandex Version 1.0a" ] || fail "plandex --version"
printf 'key 32\nkey 49\nkey 32\nidle 2\nshot %s\nclose\nkey 13\n' "$run/main.png" >start.events
env -u DISPLAY PLANDEX_DISPLAY=headless PLANDEX_EVENTS="$run/start.events" XDG_DATA_HOME="$dir/xdg" \
    XDG_CONFIG_HOME="$dir/config" HOME="$dir/home" ASAN_OPTIONS=detect_leaks=0 \
    "$root/usr/bin/plandex" >editor.out 2>editor.err || fail "plandex: $(cat editor.err editor.out)"
grep -q "plandex: working in $dir/xdg/plandex" editor.err || fail "plandex: $(cat editor.err)"
cmp -s "$dir/xdg/plandex/velkrin.rtl" "$root/usr/share/plandex/velkrin.rtl" || fail "the data set was not copied"
[ -s "$run/main.png" ] || fail "the editor showed no main screen"

# Removed again: nothing of it is left.
cd "$dir" || exit 1
dpkg --root="$root" --force-depends --force-script-chrootless -r plandex >"$dir/remove.log" 2>&1 ||
    fail "dpkg -r: $(cat "$dir/remove.log")"
left=$(find "$root" -path "$root/var" -prune -o -type f -print | head -5)
[ -z "$left" ] || fail "files left after the removal: $left"
echo "installed, run and removed in a scratch root"
