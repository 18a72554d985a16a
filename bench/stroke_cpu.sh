#!/usr/bin/env bash
# What a 60-cell paint stroke costs in the real window: the editor's processor time and the
# X server's while it paints 60 cells of one row of level 0 of the demo file with the Edit
# tool, against Tiled's stamp brush painting the same 60 cells of the same level, each in a
# window of 1280 x 960 on one Xvfb. The runs alternate (editor, Tiled, Tiled, editor, ...),
# RUNS of each (default 5); every run starts its program afresh and saves afterwards, and the
# saved file must hold the painted cells, so a stroke that missed is never counted.
# Between the editor's runs, bench_editor's in-memory drag step is timed, for the ratio of
# a drag step in the real window (the editor's time for the stroke over its 60 steps) to it.
# Printed: each run, then the medians of the ratios with their lowest and highest.
# Processor time is utime + stime of every thread (/proc/PID/stat, in clock ticks) and, more
# finely, the time on a processor of every thread (/proc/PID/task/*/schedstat, in ns); the
# ratios are taken from the latter.
# Without Tiled (Debian package tiled) only the editor's half runs, saying so.
# Usage: bench/stroke_cpu.sh [BUILD_DIR] [RUNS]   (default build/release, built if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
mkdir -p "$build" && build=$(cd "$build" && pwd)
runs=${2:-5}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "stroke_cpu: $tool is missing (scripts/setup --tests)" >&2; exit 2; }
done
if [ ! -x "$build/plandex" ] || [ ! -x "$build/tools/plandex-levels" ] || [ ! -x "$build/bench/bench_level_codes" ] ||
  [ ! -x "$build/bench/bench_editor" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLANDEX_TESTS=OFF -DPLANDEX_BENCH=ON >/dev/null
  cmake --build "$build" --target plandex plandex-levels bench_level_codes bench_editor -j8 >/dev/null
fi
levels=$build/tools/plandex-levels
bin=$build/plandex
codes=$build/bench/bench_level_codes
tiled=$(command -v tiled || true)
[ -n "$tiled" ] || echo "stroke_cpu: Tiled is not installed (apt-get install tiled): only the editor's half runs"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "${STROKE_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The stroke: row 91 of level 0, columns 33 to 92, where 57 of the 60 cells hold another
# code than the one painted (wall code 2, the left button's code at start-up).
ROW=91 FIRST=33 CELLS=60 CODE=2

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "stroke_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

ticks() { local f; read -r -a f <"/proc/$1/stat"; echo $((f[13] + f[14])); }
ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d", n}'; }
find_window() { # name pattern; the first visible window, waited for
  local w=
  for _ in $(seq 150); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
# One xdotool process for the whole stroke: from cell to cell 20 ms apart, as a hand drags.
stroke() { # x0 y dx: button down at x0, 59 moves of dx, button up
  local args=(mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.02) i
  for ((i = 1; i < CELLS; ++i)); do
    args+=(mousemove "$(awk -v a="$1" -v b="$3" -v i=$i 'BEGIN {printf "%d", a + b * i}')" "$2" sleep 0.02)
  done
  args+=(mouseup 1)
  xdotool "${args[@]}"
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
# Runs a measured stroke of program $app_pid: the before and after counters into $1.
measure() { # out_file x0 y dx
  sleep 1.5  # start-up settles
  local t0 n0 x0 xn0
  t0=$(ticks "$app_pid"); n0=$(ns "$app_pid"); x0=$(ticks "$xvfb_pid"); xn0=$(ns "$xvfb_pid")
  stroke "$2" "$3" "$4"
  sleep 0.5  # the last frames go out
  echo "$(($(ticks "$app_pid") - t0)) $(($(ns "$app_pid") - n0)) $(($(ticks "$xvfb_pid") - x0)) $(($(ns "$xvfb_pid") - xn0))" >"$1"
}

mkdir "$work/data"
cp "$root"/data/* "$work/data/"
"$codes" "$work/data/velkrin.rtl" 0 0 >"$work/before.csv"
before=$(painted "$work/before.csv" "$CODE")

editor_run() { # n
  local dir=$work/editor$1
  cp -r "$work/data" "$dir"
  (cd "$dir" && exec env PLANDEX_DISPLAY=sdl PLANDEX_SCALE=2 "$bin" >"$dir/stdout" 2>"$dir/stderr") &
  app_pid=$!
  local w
  w=$(find_window '^Plandex$')
  [ -n "$w" ] || { echo "stroke_cpu: no editor window" >&2; exit 1; }
  xdotool mousemove 0 0
  keys() { xdotool windowfocus "$w" 2>/dev/null || true; xdotool key "$@"; }
  keys space; sleep 0.5; keys 1; sleep 1.5; keys space; sleep 1; keys e
  # The mode change centres the window; the stroke is given in screen pixels from its corner.
  xdotool windowmove "$w" 0 0; sleep 0.5
  # At scale 2 a cell of size 3 is 6 window pixels; the map area starts at screen (49, 31).
  measure "$dir/cpu" $(((49 + FIRST * 3 + 1) * 2)) $(((31 + ROW * 3 + 1) * 2)) 6
  [ -n "${STROKE_KEEP:-}" ] && command -v scrot >/dev/null && scrot -o "$dir/after.png"
  keys ctrl+s; sleep 1; keys Return; sleep 0.5
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
  "$codes" "$dir/velkrin1.rtl" 0 0 >"$dir/after.csv" 2>/dev/null || { echo "stroke_cpu: the editor saved nothing" >&2; exit 1; }
  local n; n=$(painted "$dir/after.csv" "$CODE")
  [ "$n" -eq "$CELLS" ] || { echo "stroke_cpu: the editor's stroke painted $n of $CELLS cells" >&2; exit 1; }
  # The in-memory drag step, for the real window's step against it.
  "$build/bench/bench_editor" --benchmark_filter=BM_DragStep --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_DragStep/ {for (i = 1; i <= NF; ++i) if (h[i] == "\"work_us\"" || h[i] == "work_us") print $i} NR == 1 || /^name/ {for (i = 1; i <= NF; ++i) h[i] = $i}' >"$dir/step_us"
  echo "editor $(cat "$dir/cpu") $(cat "$dir/step_us")" >>"$work/runs"
}

# Tiled's map of the same level, as `plandex-levels export-tmx` makes it (8-pixel tiles:
# the map fits Tiled's view as the editor's map fits its own), and a cell of the painted
# code away from the stroke, from which the stamp brush takes its tile.
(cd "$work/data" && "$levels" export-tmx velkrin.rtl 0 "$work/level0.tmx" --cell 8 >/dev/null)
read -r PICK_C PICK_R < <(python3 - "$work/before.csv" "$CODE" "$ROW" <<'EOF'
import sys
rows = [[int(c) for c in r.split(',')] for r in open(sys.argv[1]).read().replace(',\n', '\n').split('\n') if r]
code, row = int(sys.argv[2]), int(sys.argv[3])
print(*next((c, r) for r in range(128) for c in range(128) if rows[r][c] == code and abs(r - row) > 2))
EOF
)

# The walls layer of a saved map as CSV of codes, through the tileset's "code" of each tile.
tmx_walls() {
  python3 - "$1" "$2" <<'EOF'
import sys, xml.etree.ElementTree as ET
code = {int(t.get('id')) + 1: int(p.get('value')) for t in ET.parse(sys.argv[2]).getroot().iter('tile')
        for p in t.iter('property') if p.get('name') == 'code'}
layer = [l for l in ET.parse(sys.argv[1]).getroot().iter('layer') if l.get('name') == 'walls'][0]
cells = [code.get(int(v), 0) for v in layer.find('data').text.replace('\n', '').split(',')]
print(',\n'.join(','.join(map(str, cells[r * 128:(r + 1) * 128])) for r in range(128)))
EOF
}

tiled_run() { # n
  local dir=$work/tiled$1
  mkdir -p "$dir/home"
  cp "$work"/level0.* "$dir/"
  # A settings folder of its own each run: the same first-start layout every time.
  (cd "$dir" && exec env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/home" \
    "$tiled" "$dir/level0.tmx" >"$dir/stdout" 2>"$dir/stderr") &
  app_pid=$!
  local w
  w=$(find_window 'level0.tmx')
  [ -n "$w" ] || { echo "stroke_cpu: no Tiled window" >&2; exit 1; }
  xdotool windowsize "$w" 1280 960 windowmove "$w" 0 0 mousemove 0 0
  sleep 2
  xdotool windowfocus "$w" 2>/dev/null || true
  # The map fits its view at 39%: 3.12 pixels a cell; the pointer finds cell (0, 0) from
  # about (549, 188.5), a pixel or two inside its drawn corner. The stamp brush is
  # the tool at start; a right click takes the tile under the pointer as its stamp.
  xdotool key b mousemove "$(awk -v c="$PICK_C" 'BEGIN {printf "%d", 549 + (c + 0.5) * 3.12}')" \
    "$(awk -v r="$PICK_R" 'BEGIN {printf "%d", 188.5 + (r + 0.5) * 3.12 + 0.5}')" click 3
  measure "$dir/cpu" "$(awk -v c=$FIRST 'BEGIN {printf "%d", 549 + (c + 0.5) * 3.12}')" \
    "$(awk -v r=$ROW 'BEGIN {printf "%d", 188.5 + (r + 0.5) * 3.12 + 0.5}')" 3.12
  [ -n "${STROKE_KEEP:-}" ] && command -v scrot >/dev/null && scrot -o "$dir/after.png"
  xdotool windowfocus "$w" 2>/dev/null || true
  xdotool key ctrl+s
  sleep 1
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
  tmx_walls "$dir/level0.tmx" "$dir/level0.tsx" >"$dir/after.csv"
  local n; n=$(painted "$dir/after.csv" "$CODE")
  [ "$n" -eq "$CELLS" ] || { echo "stroke_cpu: Tiled's stroke painted $n of $CELLS cells (before: $before)" >&2; exit 1; }
  echo "tiled $(cat "$dir/cpu")" >>"$work/runs"
}

: >"$work/runs"
for ((i = 1; i <= runs; ++i)); do
  if [ -z "$tiled" ]; then editor_run "$i"
  elif ((i % 2)); then editor_run "$i"; tiled_run "$i"
  else tiled_run "$i"; editor_run "$i"; fi
done
cat "$work/runs"
hz=$(getconf CLK_TCK)
awk -v hz="$hz" -v cells=$CELLS '
function sort(a, n,   i, j, t) { for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
function med(a, n,   m) { sort(a, n); m = int((n + 1) / 2); return n % 2 ? a[m] : (a[m] + a[m + 1]) / 2 }
$1 == "editor" { ne++; et[ne] = $2; en[ne] = $3; xt[ne] = $4; xn[ne] = $5; step[ne] = $6 }
$1 == "tiled" { nt++; tt[nt] = $2; tn[nt] = $3; yt[nt] = $4; yn[nt] = $5 }
END {
  for (i = 1; i <= ne; ++i) { s[i] = en[i] / cells / 1000 / step[i]; e_ms[i] = en[i] / 1e6; x_ms[i] = xn[i] / 1e6 }
  printf "editor: %.1f ms of processor for the stroke (median of %d), the X server %.1f ms for it\n", med(e_ms, ne), ne, med(x_ms, ne)
  for (i = 1; i <= ne; ++i) { es[i] = en[i] / cells / 1000 }
  printf "drag step in the real window: %.0f us, %.1fx the in-memory drag step (", med(es, ne), med(s, ne); printf "%.1f to %.1f)\n", s[1], s[ne]
  if (nt == 0) { print "Tiled: not measured"; exit }
  n = ne < nt ? ne : nt
  for (i = 1; i <= n; ++i) { r[i] = en[i] / tn[i]; rx[i] = xn[i] / yn[i]; t_ms[i] = tn[i] / 1e6; y_ms[i] = yn[i] / 1e6 }
  printf "Tiled: %.1f ms of processor for the stroke, the X server %.1f ms for it\n", med(t_ms, nt), med(y_ms, nt)
  printf "editor / Tiled: %.2f (", med(r, n); printf "%.2f to %.2f) of processor time\n", r[1], r[n]
  printf "X server for the editor / for Tiled: %.2f (", med(rx, n); printf "%.2f to %.2f)\n", rx[1], rx[n]
  printf "(utime + stime in ticks of 1/%d s: editor", hz; for (i = 1; i <= ne; ++i) printf " %d", et[i]; printf ", Tiled"; for (i = 1; i <= nt; ++i) printf " %d", tt[i]; printf "; X server for the editor"; for (i = 1; i <= ne; ++i) printf " %d", xt[i]; printf ", for Tiled"; for (i = 1; i <= nt; ++i) printf " %d", yt[i]; print ")"
}' "$work/runs"
