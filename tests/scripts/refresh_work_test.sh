#!/usr/bin/env bash
# The run script's refresh of work/: missing files are copied, files still as copied are
# renewed, a file changed in work/ is kept, and a copy that fails stops the script.
set -euo pipefail
refresh=$1
dir=$(mktemp -d)
trap 'chmod -R u+rwx "$dir"; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$dir/data"
echo level-1 > "$dir/data/demo.rtl"
echo defs-1 > "$dir/data/mapdata.kvr"

"$refresh" "$dir/data" "$dir/work"
[ "$(cat "$dir/work/demo.rtl")" = level-1 ] || fail "missing file not copied"

echo saved-by-editor > "$dir/work/demo.rtl"
echo level-2 > "$dir/data/demo.rtl"
echo defs-2 > "$dir/data/mapdata.kvr"
"$refresh" "$dir/data" "$dir/work" 2> "$dir/err"
[ "$(cat "$dir/work/demo.rtl")" = saved-by-editor ] || fail "an edited level file was overwritten"
grep -q "Keeping $dir/work/demo.rtl" "$dir/err" || fail "the kept file was not named"
[ "$(cat "$dir/work/mapdata.kvr")" = defs-2 ] || fail "an unchanged copy was not renewed"

# Still kept on the next run, even though the data set changed again.
echo level-3 > "$dir/data/demo.rtl"
"$refresh" "$dir/data" "$dir/work" 2> /dev/null
[ "$(cat "$dir/work/demo.rtl")" = saved-by-editor ] || fail "kept only once"

# The example scripts' folder comes along, and a script changed in work/ is kept too.
mkdir "$dir/data/scripts"
echo 'print(1)' > "$dir/data/scripts/one.lua"
"$refresh" "$dir/data" "$dir/work" 2> /dev/null
[ "$(cat "$dir/work/scripts/one.lua")" = 'print(1)' ] || fail "a script of the data set was not copied"
echo 'print(2)' > "$dir/work/scripts/one.lua"
echo 'print(3)' > "$dir/data/scripts/one.lua"
"$refresh" "$dir/data" "$dir/work" 2> /dev/null
[ "$(cat "$dir/work/scripts/one.lua")" = 'print(2)' ] || fail "an edited script was overwritten"

# A copy that cannot be made is an error, not silence.
if [ "$(id -u)" -ne 0 ]; then
  echo defs-3 > "$dir/data/mapdata.kvr"
  chmod 000 "$dir/data/mapdata.kvr"
  if "$refresh" "$dir/data" "$dir/work" 2> /dev/null; then fail "an unreadable data file was ignored"; fi
fi
chmod u+r "$dir/data/mapdata.kvr"
echo new > "$dir/data/help.hhh"
mkdir "$dir/work/help.hhh"
if "$refresh" "$dir/data" "$dir/work" 2> /dev/null; then fail "a target that cannot be replaced was ignored"; fi
echo ok
