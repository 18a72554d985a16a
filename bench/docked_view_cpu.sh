#!/usr/bin/env bash
# What a one-cell change costs with the first-person view docked beside the map, in the real
# window: the editor's processor time for CLICKS clicks of the Edit tool on one cell in front
# of the docked view's camera (left and right buttons in turn, wall codes 2 and 3 of the demo
# level 0, so that every click changes the cell, the map and the view), each drawn and
# presented, at 640 x 480 shown twice (PLANDEX_SCALE=2) on Xvfb; against a bare SDL2 program
# (bench_bare_present) that at each of the same clicks fills and presents, one update each,
# as many of the boxes of the editor's window updates in its first run as the editor sent a
# click, in their order (PLANDEX_TRACE_PRESENTS gives each update's box; the editor sends
# the rectangles inside it, so the bare program's pixels are at least as many).
# The runs alternate (editor, bare, bare, editor, ...), RUNS of each (default 5); each starts
# its program afresh. Printed: each run's processor time a click (the time on a processor of
# every thread, /proc/PID/task/*/schedstat), then the medians with the lowest and highest and
# the ratio of the medians, and for bench/report "figure NAME MEDIAN LO HI UNIT" lines (the
# editor's and the bare program's microseconds a click, their ratio run by run). Target: at
# most 1 ms a click for the editor.
# Usage: bench/docked_view_cpu.sh [BUILD_DIR] [RUNS] [CLICKS]   (default build/release, built if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
mkdir -p "$build" && build=$(cd "$build" && pwd)
runs=${2:-5}
clicks=${3:-40}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "docked_view_cpu: $tool is missing (scripts/setup --tests)" >&2; exit 2; }
done
if [ ! -x "$build/plandex" ] || [ ! -x "$build/bench/bench_bare_present" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLANDEX_TESTS=OFF -DPLANDEX_BENCH=ON >/dev/null
  cmake --build "$build" --target plandex bench_bare_present -j4 >/dev/null
fi
bin=$build/plandex
bare=$build/bench/bench_bare_present

bench_name=docked_view_cpu bench_keep=${DOCKED_KEEP:-}
# shellcheck source=bench/xvfb_session.sh
source "$root/bench/xvfb_session.sh"
# The camera stands in cell (69, 53) of level 0, looking north up a corridor; the clicks
# go to cell (69, 51), two cells ahead. Screen pixels of a cell of size 3 from the map area
# at (49, 31), doubled in the window.
CAMERA_X=$(((49 + 69 * 3 + 1) * 2)) CAMERA_Y=$(((31 + 53 * 3 + 1) * 2))
CELL_X=$(((49 + 69 * 3 + 1) * 2)) CELL_Y=$(((31 + 51 * 3 + 1) * 2))
# CLICKS clicks on the cell 100 ms apart, left and right in turn, in one xdotool; the
# program's processor time over them, a click, in ns.
measure() { # pid
  local args=(mousemove "$CELL_X" "$CELL_Y" sleep 0.3) i n0
  for ((i = 0; i < clicks; ++i)); do args+=(click $((i % 2 ? 3 : 1)) sleep 0.1); done
  n0=$(ns "$1")
  xdotool "${args[@]}"
  sleep 0.3  # the last frame goes out
  echo $((($(ns "$1") - n0) / clicks))
}

mkdir "$work/data"
cp -r "$root"/data/. "$work/data/"
boxes=()
editor_run() { # n; the ns a click into $work/editorN/ns, the updates' lines from the clicks on into .../updates
  local dir=$work/editor$1
  cp -r "$work/data" "$dir"
  (cd "$dir" && exec env PLANDEX_DISPLAY=sdl PLANDEX_SCALE=2 PLANDEX_TRACE_PRESENTS=1 "$bin" >"$dir/stdout" 2>"$dir/stderr") &
  app_pid=$!
  local w
  w=$(find_window '^Plandex$')
  [ -n "$w" ] || { echo "docked_view_cpu: no editor window" >&2; exit 1; }
  xdotool mousemove 0 0
  keys() { xdotool windowfocus "$w" 2>/dev/null || true; xdotool key "$@"; }
  keys space; sleep 0.5; keys 1; sleep 1.5; keys space; sleep 1; keys e
  xdotool windowmove "$w" 0 0; sleep 0.5
  xdotool mousemove "$CAMERA_X" "$CAMERA_Y"; sleep 0.3; keys shift+F8; sleep 1
  local before; before=$(wc -l <"$dir/stderr")
  measure "$app_pid" >"$dir/ns"
  tail -n +"$((before + 1))" "$dir/stderr" >"$dir/updates"
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
}
bare_run() {
  "$bare" 2 "$clicks" "${boxes[@]}" &
  app_pid=$!
  local w
  w=$(find_window '^Bare$')
  [ -n "$w" ] || { echo "docked_view_cpu: no window of the bare program" >&2; exit 1; }
  xdotool windowmove "$w" 0 0; sleep 0.5
  measure "$app_pid"
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
}

editor=() plain=()
for ((i = 0; i < runs; ++i)); do
  if ((i % 2 == 0)); then
    editor_run "$i"
    editor+=("$(cat "$work/editor$i/ns")")
    # The boxes of the updates the first run's clicks made, for the bare program.
    if [ ${#boxes[@]} -eq 0 ]; then
      mapfile -t boxes < <(sed -n 's/^window update: [0-9]* rectangles in screen \([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)\(:.*\)\{0,1\}$/\1,\2,\3,\4/p' "$work/editor$i/updates" )
    fi
    [ ${#boxes[@]} -gt 0 ] || { echo "docked_view_cpu: the clicks sent no window update" >&2; exit 1; }
    plain+=("$(bare_run)")
  else
    plain+=("$(bare_run)")
    editor_run "$i"
    editor+=("$(cat "$work/editor$i/ns")")
  fi
  echo "run $((i + 1)): editor ${editor[-1]} ns a click, bare SDL2 ${plain[-1]} ns a click"
done
echo "the editor's updates of the first run, which the bare program presents: ${#boxes[@]} for $clicks clicks"
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {printf "median %d (lowest %d, highest %d)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "editor, a one-cell change with the docked view: $(stats "${editor[@]}") ns"
echo "bare SDL2, the same rectangles: $(stats "${plain[@]}") ns"
awk -v e="$(median "${editor[@]}")" -v b="$(median "${plain[@]}")" 'BEGIN {printf "ratio of the medians: %.2f\n", e / b}'
figure() { # name unit values...
  local name=$1 unit=$2
  shift 2
  printf '%s\n' "$@" | sort -g | awk -v n="$name" -v u="$unit" \
    '{v[NR] = $1} END {printf "figure %s %.3g %.3g %.3g %s\n", n, v[int((NR + 1) / 2)], v[1], v[NR], u}'
}
us=() bare_us=() ratios=()
for ((i = 0; i < runs; ++i)); do
  us+=("$(awk -v n="${editor[i]}" 'BEGIN {print n / 1000}')")
  bare_us+=("$(awk -v n="${plain[i]}" 'BEGIN {print n / 1000}')")
  ratios+=("$(awk -v e="${editor[i]}" -v b="${plain[i]}" 'BEGIN {print (b > 0 ? e / b : 0)}')")
done
figure docked.editor_click_us us "${us[@]}"
figure docked.bare_click_us us "${bare_us[@]}"
figure docked.editor_per_bare x "${ratios[@]}"
