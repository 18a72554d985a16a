#!/usr/bin/env bash
# What an idle editor costs: plandex sits in its main loop in an Xvfb window for 10 seconds,
# and its processor time (utime + stime of /proc/PID/stat) is printed as a percentage of
# one core. Target: under 2%.
# Usage: bench/idle_cost.sh [PLANDEX_BINARY]   (default: build/release/plandex, built if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/release/plandex}
seconds=10

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cost: $tool is missing (scripts/setup --tests)" >&2; exit 2; }
done
if [ ! -x "$bin" ]; then
  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPLANDEX_TESTS=OFF -DPLANDEX_BENCH=OFF >/dev/null
  cmake --build "$root/build/release" --target plandex -j"$(nproc)" >/dev/null
  bin=$root/build/release/plandex
fi

work=$(mktemp -d)
xvfb_pid=
plandex_pid=
cleanup() {
  [ -n "$plandex_pid" ] && kill "$plandex_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle_cost: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

cp "$root"/data/* "$work/"
cd "$work"
PLANDEX_DISPLAY=sdl PLANDEX_TRACE_KEYS=1 "$bin" >"$work/stdout.txt" 2>"$work/stderr.txt" &
plandex_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Plandex$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "idle_cost: no window appeared" >&2; cat "$work/stderr.txt" >&2; exit 1; }

# Past the notice screen, the mode screen (640 x 480) and the title picture.
keys() { xdotool windowfocus "$window" 2>/dev/null || true; xdotool key "$@"; }
keys space; sleep 0.5
keys 1; sleep 1
[ -f title.bmp ] && { keys space; sleep 0.5; }
sleep 2  # start-up settles: the first frames are drawn

kill -0 "$plandex_pid" 2>/dev/null || {
  echo "idle_cost: plandex ended before it reached its main loop" >&2
  cat "$work/stdout.txt" "$work/stderr.txt" >&2
  exit 1
}

cpu_ticks() { local f; read -r -a f <"/proc/$plandex_pid/stat"; echo $((f[13] + f[14])); }
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)

kill -0 "$plandex_pid" 2>/dev/null || { echo "idle_cost: plandex ended while measured" >&2; exit 1; }
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  printf "idle cost: %.1f%% of one core (%d ms of processor time in %d s)\n", 100 * t / hz / s, 1000 * t / hz, s
}'
