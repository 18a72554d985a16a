#!/usr/bin/env bash
# What the editor costs in the real window, against its floor and against Tiled: on one Xvfb
# of 1280 x 1024, in RUNS rounds (default 5), the editor, the floor (bench/sdl_floor.cpp: a
# bare SDL2 program opening the same window and sending it the same presents, doing nothing
# else) and Tiled each do the same tasks, driven by xdotool, in alternating order (editor,
# floor, Tiled; then Tiled, floor, editor; ...), every program started afresh each round:
#   stroke  a paint stroke of 60 cells of row 91 of level 0 of the demo file, a move a cell
#           20 ms apart (the editor's Edit tool at cell size 3; Tiled's stamp brush on the
#           map `plandex-levels export-tmx --cell 8` makes of the level)
#   zoom    with the pointer over the map, Ctrl+wheel 8 notches in and 8 out, 100 ms apart
#   scroll  zoomed in 7 notches, the wheel 30 notches down and Shift+wheel 30 sideways, 50 ms
#           apart
#   walk    the first-person view (F8), turned by Left 36 times, 50 ms apart (not in Tiled,
#           which has none)
# The editor runs with PLANDEX_TRACE_PRESENTS=1: the presents it made in each task are what
# the floor sends for the same events (one present an input event, in order). The editor's
# stroke is checked by saving: the file must hold the 60 painted cells; so is Tiled's.
# Measured for each task: processor time of every thread of the program and of the X server
# from the task's first event to half a second after its last (/proc/PID/task/*/schedstat).
# Printed: each run, then "figure NAME MEDIAN LO HI UNIT" lines (median, lowest, highest over
# the rounds; ratios are taken round by round) for bench/report, and a summary.
# WINDOW_SHORT=1: shorter tasks and settling (the test suite's setting).
# Usage: bench/window_cpu.sh [BUILD_DIR] [RUNS]   (default build/release, built if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
mkdir -p "$build" && build=$(cd "$build" && pwd)
runs=${2:-5}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is missing (scripts/setup --tests)" >&2; exit 2; }
done
if [ ! -x "$build/plandex" ] || [ ! -x "$build/tools/plandex-levels" ] || [ ! -x "$build/bench/bench_level_codes" ] ||
  [ ! -x "$build/bench/sdl_floor" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLANDEX_TESTS=OFF -DPLANDEX_BENCH=ON >/dev/null
  cmake --build "$build" --target plandex plandex-levels bench_level_codes sdl_floor -j3 >/dev/null
fi
levels=$build/tools/plandex-levels
bin=$build/plandex
codes=$build/bench/bench_level_codes
floor=$build/bench/sdl_floor
tiled=$(command -v tiled || true)
[ -n "$tiled" ] || echo "window_cpu: Tiled is not installed (apt-get install tiled): the editor and the floor only"

# The stroke: row 91 of level 0, from column 33, where most cells hold another code than the
# one painted (wall code 2, the left button's code at start-up).
ROW=91 FIRST=33 CELLS=60 CODE=2 ZOOMS=8 SCROLLS=30 TURNS=36 SETTLE=1.5 AFTER=0.5
if [ -n "${WINDOW_SHORT:-}" ]; then CELLS=12 ZOOMS=3 SCROLLS=6 TURNS=6 SETTLE=0.4 AFTER=0.2; fi

bench_name=window_cpu bench_keep=${WINDOW_KEEP:-}
# shellcheck source=bench/xvfb_session.sh
source "$root/bench/xvfb_session.sh"

# The tasks' events, each one xdotool process. x y: a point of the map.
stroke() { # x0 y dx: button down at x0, CELLS - 1 moves of dx, button up
  local args=(mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.02) i
  for ((i = 1; i < CELLS; ++i)); do
    args+=(mousemove "$(awk -v a="$1" -v b="$3" -v i=$i 'BEGIN {printf "%d", a + b * i}')" "$2" sleep 0.02)
  done
  xdotool "${args[@]}" mouseup 1
}
notches() { # x y button count pause [modifier]
  local args=(mousemove "$1" "$2" sleep 0.1) i
  [ -n "${6:-}" ] && args+=(keydown "$6")
  for ((i = 0; i < $4; ++i)); do args+=(click "$3" sleep "$5"); done
  [ -n "${6:-}" ] && args+=(keyup "$6")
  xdotool "${args[@]}"
}
zoom() { notches "$1" "$2" 4 "$ZOOMS" 0.1 ctrl; notches "$1" "$2" 5 "$ZOOMS" 0.1 ctrl; }
scroll() { notches "$1" "$2" 5 "$SCROLLS" 0.05; notches "$1" "$2" 5 "$SCROLLS" 0.05 shift; }
turns() { # to the window with the focus
  local args=() i
  for ((i = 0; i < TURNS; ++i)); do args+=(key Left sleep 0.05); done
  xdotool "${args[@]}"
}

# Runs task "$2 ..." against program $app_pid; "program task ns x_ns" goes into runs.
# The editor's presents during the task (its trace) go into $work/presents.TASK.
measure() { # program task-command...
  local who=$1 task=$2
  shift 2
  sleep "$SETTLE"
  local lines=0
  [ "$who" = editor ] && lines=$(wc -l <"$work/editor.err")
  local n0 xn0
  n0=$(ns "$app_pid"); xn0=$(ns "$xvfb_pid")
  "$@"
  sleep "$AFTER"
  echo "$who $task $(($(ns "$app_pid") - n0)) $(($(ns "$xvfb_pid") - xn0))" >>"$work/runs"
  if [ "$who" = editor ]; then tail -n +$((lines + 1)) "$work/editor.err" | grep 'window update: ' >"$work/presents.$task" || true; fi
}

# Cells of row ROW, columns FIRST.. FIRST+CELLS-1, whose code in plane CSV $1 is $2.
painted() {
  python3 - "$1" "$2" "$ROW" "$FIRST" "$CELLS" <<'EOF'
import sys
path, code, row, first, cells = sys.argv[1], int(sys.argv[2]), *map(int, sys.argv[3:])
rows = [r for r in open(path).read().replace(',\n', '\n').split('\n') if r]
print(sum(1 for c in map(int, rows[row].split(',')[first:first + cells]) if c == code))
EOF
}

mkdir "$work/data"
cp -r "$root"/data/. "$work/data/"
"$codes" "$work/data/velkrin.rtl" 0 0 >"$work/before.csv"

# At scale 2 a cell of size 3 is 6 window pixels; the map area starts at screen (49, 31).
MAP_X=$(((49 + 64 * 3) * 2)) MAP_Y=$(((31 + 64 * 3) * 2))
editor_run() {
  local dir=$work/editor
  rm -rf "$dir" && cp -r "$work/data" "$dir"
  (cd "$dir" && exec env PLANDEX_DISPLAY=sdl PLANDEX_SCALE=2 PLANDEX_TRACE_PRESENTS=1 "$bin" >"$dir/stdout" 2>"$work/editor.err") &
  app_pid=$!
  local w
  w=$(find_window '^Plandex$')
  [ -n "$w" ] || { echo "window_cpu: no editor window" >&2; exit 1; }
  xdotool mousemove 0 0
  keys() { xdotool windowfocus "$w" 2>/dev/null || true; xdotool key "$@"; }
  keys space; sleep 0.5; keys 1; sleep 1.5; keys space; sleep 1; keys e
  # The mode change centres the window; the tasks are given in screen pixels from its corner.
  xdotool windowmove "$w" 0 0; sleep 0.5
  measure editor stroke stroke $(((49 + FIRST * 3 + 1) * 2)) $(((31 + ROW * 3 + 1) * 2)) 6
  measure editor zoom zoom $MAP_X $MAP_Y
  notches $MAP_X $MAP_Y 4 7 0.1 ctrl
  measure editor scroll scroll $MAP_X $MAP_Y
  notches $MAP_X $MAP_Y 5 7 0.1 ctrl
  xdotool mousemove $MAP_X $MAP_Y; keys F8; sleep 0.5
  measure editor walk turns
  keys F8; sleep 0.3
  keys ctrl+s; sleep 1; keys Return; sleep 0.5
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
  "$codes" "$dir/velkrin1.rtl" 0 0 >"$dir/after.csv" 2>/dev/null || { echo "window_cpu: the editor saved nothing" >&2; exit 1; }
  local n; n=$(painted "$dir/after.csv" "$CODE")
  [ "$n" -eq "$CELLS" ] || { echo "window_cpu: the editor's stroke painted $n of $CELLS cells" >&2; exit 1; }
}

# The floor, started afresh for each task with the editor's presents of that task.
floor_task() { # task pointer-x pointer-y command...
  local task=$1 px=$2 py=$3
  shift 3
  (cd "$work" && exec env PLANDEX_SCALE=2 "$floor" --presents "$work/presents.$task" >"$work/floor.out" 2>&1) &
  app_pid=$!
  local w
  w=$(find_window '^Plandex floor$')
  [ -n "$w" ] || { echo "window_cpu: no floor window" >&2; exit 1; }
  xdotool windowmove "$w" 0 0 mousemove "$px" "$py"
  xdotool windowfocus "$w" 2>/dev/null || true
  sleep 0.3
  measure floor "$task" "$@"
  xdotool windowfocus "$w" 2>/dev/null || true
  xdotool key F12
  wait "$app_pid" 2>/dev/null || true; app_pid=
  echo "floor $task: $(cat "$work/floor.out") of $(wc -l <"$work/presents.$task") the editor made" >>"$work/floor.log"
}
floor_run() {
  floor_task stroke 0 0 stroke $(((49 + FIRST * 3 + 1) * 2)) $(((31 + ROW * 3 + 1) * 2)) 6
  floor_task zoom 0 0 zoom $MAP_X $MAP_Y
  floor_task scroll 0 0 scroll $MAP_X $MAP_Y
  floor_task walk $MAP_X $MAP_Y turns
}

# Tiled's map of the same level (8-pixel tiles: the map fits Tiled's view as the editor's
# fits its own), and a cell of the painted code away from the stroke for the stamp.
(cd "$work/data" && "$levels" export-tmx velkrin.rtl 0 "$work/level0.tmx" --cell 8 >/dev/null)
read -r PICK_C PICK_R < <(python3 - "$work/before.csv" "$CODE" "$ROW" <<'EOF'
import sys
rows = [[int(c) for c in r.split(',')] for r in open(sys.argv[1]).read().replace(',\n', '\n').split('\n') if r]
code, row = int(sys.argv[2]), int(sys.argv[3])
print(*next((c, r) for r in range(128) for c in range(128) if rows[r][c] == code and abs(r - row) > 2))
EOF
)
tmx_walls() { # the walls layer of a saved map as CSV of codes, through each tile's "code"
  python3 - "$1" "$2" <<'EOF'
import sys, xml.etree.ElementTree as ET
code = {int(t.get('id')) + 1: int(p.get('value')) for t in ET.parse(sys.argv[2]).getroot().iter('tile')
        for p in t.iter('property') if p.get('name') == 'code'}
layer = [l for l in ET.parse(sys.argv[1]).getroot().iter('layer') if l.get('name') == 'walls'][0]
cells = [code.get(int(v), 0) for v in layer.find('data').text.replace('\n', '').split(',')]
print(',\n'.join(','.join(map(str, cells[r * 128:(r + 1) * 128])) for r in range(128)))
EOF
}
# Tiled fits the map at 39%: 3.12 pixels a cell from about (549, 188.5).
tx() { awk -v c="$1" 'BEGIN {printf "%d", 549 + (c + 0.5) * 3.12}'; }
ty() { awk -v r="$1" 'BEGIN {printf "%d", 188.5 + (r + 0.5) * 3.12 + 0.5}'; }
tiled_run() {
  local dir=$work/tiled
  rm -rf "$dir" && mkdir -p "$dir/home"
  cp "$work"/level0.* "$dir/"
  # A settings folder of its own each run: the same first-start layout every time.
  (cd "$dir" && exec env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/home" \
    "$tiled" "$dir/level0.tmx" >"$dir/stdout" 2>"$dir/stderr") &
  app_pid=$!
  local w
  w=$(find_window 'level0.tmx')
  [ -n "$w" ] || { echo "window_cpu: no Tiled window" >&2; exit 1; }
  xdotool windowsize "$w" 1280 960 windowmove "$w" 0 0 mousemove 0 0
  sleep 2
  xdotool windowfocus "$w" 2>/dev/null || true
  # The stamp brush is the tool at start; a right click takes the tile under the pointer.
  xdotool key b mousemove "$(tx "$PICK_C")" "$(ty "$PICK_R")" click 3
  measure tiled stroke stroke "$(tx $FIRST)" "$(ty $ROW)" 3.12
  local mx my; mx=$(tx 64) my=$(ty 64)
  measure tiled zoom zoom "$mx" "$my"
  notches "$mx" "$my" 4 7 0.1 ctrl
  measure tiled scroll scroll "$mx" "$my"
  notches "$mx" "$my" 5 7 0.1 ctrl
  xdotool windowfocus "$w" 2>/dev/null || true
  xdotool key ctrl+s
  sleep 1
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
  tmx_walls "$dir/level0.tmx" "$dir/level0.tsx" >"$dir/after.csv"
  local n; n=$(painted "$dir/after.csv" "$CODE")
  [ "$n" -eq "$CELLS" ] || { echo "window_cpu: Tiled's stroke painted $n of $CELLS cells" >&2; exit 1; }
}

: >"$work/runs"
: >"$work/floor.log"
for ((i = 1; i <= runs; ++i)); do
  if ((i % 2)); then
    editor_run; floor_run; [ -z "$tiled" ] || tiled_run
  else
    [ -z "$tiled" ] || tiled_run; floor_run; editor_run
  fi
done
cat "$work/runs" "$work/floor.log"
python3 - "$work/runs" "$CELLS" "$TURNS" <<'EOF'
import statistics, sys
cells, turns = int(sys.argv[2]), int(sys.argv[3])
runs = {}
for line in open(sys.argv[1]):
    who, task, ns, xns = line.split()
    runs.setdefault((who, task), []).append((int(ns) / 1e6, int(xns) / 1e6))
def figure(name, values, unit):
    if values:
        print(f"figure {name} {statistics.median(values):.3g} {min(values):.3g} {max(values):.3g} {unit}")
for task in ("stroke", "zoom", "scroll", "walk"):
    e = runs.get(("editor", task), [])
    for who in ("editor", "floor", "tiled"):
        r = runs.get((who, task), [])
        figure(f"window.{task}.{who}_ms", [a for a, _ in r], "ms")
        figure(f"window.{task}.{who}_x_ms", [x for _, x in r], "ms")
    for who in ("floor", "tiled"):
        r = runs.get((who, task), [])
        n = min(len(e), len(r))
        figure(f"window.{task}.editor_per_{who}", [e[i][0] / r[i][0] for i in range(n) if r[i][0] > 0], "x")
        figure(f"window.{task}.x_editor_per_{who}", [e[i][1] / r[i][1] for i in range(n) if r[i][1] > 0], "x")
    # How near Tiled the floor itself is: no program in this window can go below it.
    f, t = runs.get(("floor", task), []), runs.get(("tiled", task), [])
    figure(f"window.{task}.floor_per_tiled", [f[i][0] / t[i][0] for i in range(min(len(f), len(t))) if t[i][0] > 0], "x")
figure("window.stroke.editor_step_us", [a * 1000 / cells for a, _ in runs.get(("editor", "stroke"), [])], "us")
figure("window.walk.editor_frame_us", [a * 1000 / turns for a, _ in runs.get(("editor", "walk"), [])], "us")
figure("window.walk.floor_frame_us", [a * 1000 / turns for a, _ in runs.get(("floor", "walk"), [])], "us")
EOF
