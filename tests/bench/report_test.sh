#!/usr/bin/env bash
# bench/report on its short setting writes a page with every figure: a row for every
# benchmark each program lists, every window figure of the editor, the floor and Tiled, the
# idle figures, every aim measured, and the run's date, machine and load average. The
# figures' values are not checked: the short run is too short to mean anything.
# Usage: report_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The window benchmarks need an X server of their own and a hand to drive it.
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup --tests)"; exit 77; }
done

# The floor refuses what it cannot use, with a message.
if "$build/bench/sdl_floor" --presents "$work/none" 2>"$work/err"; then fail "sdl_floor read a missing file"; fi
grep -q "cannot read" "$work/err" || fail "sdl_floor said: $(cat "$work/err")"
if "$build/bench/sdl_floor" --size 0x5 2>/dev/null; then fail "sdl_floor took a picture of 0 x 5"; fi

status=0
python3 "$src/bench/report" --short --build "$build" --out "$work/benchmarks.md" 2>"$work/report.err" || status=$?
page=$work/benchmarks.md
[ -s "$page" ] || fail "no page written: $(cat "$work/report.err")"
[ "$status" -eq 0 ] || fail "the report failed ($status): $(grep -m1 '^- Failed' "$page" || cat "$work/report.err")"

for line in '^- Run: [0-9]{4}-[0-9]{2}-[0-9]{2} ' '^- Machine: .+' '^- Load average \(1, 5, 15 minutes\): [0-9.]+ [0-9.]+ [0-9.]+ before' '^- Code: commit '; do
  grep -Eq "$line" "$page" || fail "no line matching $line"
done
grep -q "not measured" "$page" && fail "an aim was not measured: $(grep 'not measured' "$page")"

# Every benchmark of every program has a row with a figure.
while read -r exe; do
  [ -n "$exe" ] || continue
  grep -q "^## $(basename "$exe")\$" "$page" || fail "no section for $(basename "$exe")"
  while read -r name; do
    row=$(grep -F "| \`${name%/manual_time}\` |" "$page" || true)
    [ -n "$row" ] || fail "no row for $name"
    case $row in *"failed"*) fail "$name failed: $row" ;; esac
    echo "$row" | grep -Eq '\| [0-9.e+-]+( us| ns| ms| s)? \|' || fail "no figure in the row of $name: $row"
  done < <(PLANDEX_BENCH_SHORT=1 "$exe" --benchmark_list_tests=true)
done <"$build/bench/benchmarks.txt"

# The window figures: each program on each of its tasks, the ratios, the idle figures.
whos="editor floor"
command -v tiled >/dev/null && whos="$whos tiled"
for task in stroke zoom scroll walk; do
  for who in $whos; do
    [ "$task/$who" = walk/tiled ] && continue
    for f in "window.$task.${who}_ms" "window.$task.${who}_x_ms"; do
      grep -Eq "^\| \`$f\` \| [0-9.e+-]+ \|" "$page" || fail "no figure $f"
    done
  done
  grep -Eq "^\| \`window.$task.editor_per_floor\` \| [0-9.e+-]+ \|" "$page" || fail "no editor/floor ratio for $task"
  grep -Eq "^    floor $task: floor: [0-9]+ events, [1-9][0-9]* presents" "$page" || fail "the floor made no presents for $task"
done
for f in idle.cpu_percent idle.wakeups idle.peak_mb window.stroke.editor_step_us window.walk.editor_frame_us \
  docked.editor_click_us docked.bare_click_us docked.editor_per_bare; do
  grep -Eq "^\| \`$f\` \| [0-9.e+-]+ \|" "$page" || fail "no figure $f"
done
# Written again from the figures kept, the page is the same.
python3 "$src/bench/report" --again --build "$build" --out "$work/again.md" 2>/dev/null
cmp -s "$page" "$work/again.md" || fail "the page written again differs: $(diff "$page" "$work/again.md" | head -5)"
echo "every figure is on the page"
