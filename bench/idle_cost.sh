#!/usr/bin/env bash
# What an idle editor costs: plandex shows its main screen (640 x 480, demo data, scale 1) in
# an Xvfb window and sits in its main loop for SECONDS (default 20). Before measuring, the
# window's picture is compared pixel for pixel with the headless display's shot of the same
# start, so the figures are those of the main screen and not of a screen before it.
# Printed: processor time as a percentage of one core (utime + stime of every thread), wake-ups
# a second (times a thread was put on a processor, /proc/PID/task/*/schedstat, and the
# voluntary context switches), threads, and the peak resident memory (VmHWM).
# Targets: at most 0.5% of a core, under 25 wake-ups a second, at most 25 MB.
# The same figures follow as "figure NAME MEDIAN LO HI UNIT" lines for bench/report.
# Usage: bench/idle_cost.sh [BUILD_DIR] [SECONDS]   (default build/release, built if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
mkdir -p "$build" && build=$(cd "$build" && pwd)
seconds=${2:-20}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cost: $tool is missing (scripts/setup --tests)" >&2; exit 2; }
done
if [ ! -x "$build/plandex" ] || [ ! -x "$build/bench/bench_window_shot" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLANDEX_TESTS=OFF >/dev/null
  cmake --build "$build" --target plandex bench_window_shot -j"$(nproc)" >/dev/null
fi
bin=$build/plandex
shot_tool=$build/bench/bench_window_shot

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

# The main screen as the headless display draws it: the reference picture.
mkdir "$work/headless" "$work/sdl"
cp -r "$root"/data/. "$work/headless/"
cp -r "$root"/data/. "$work/sdl/"
printf 'key 32\nkey 49\nkey 32\nshot %s\nclose\n' "$work/main.png" >"$work/headless/events"
(cd "$work/headless" && PLANDEX_DISPLAY=headless PLANDEX_EVENTS=events "$bin" >/dev/null 2>&1) || true
[ -s "$work/main.png" ] || { echo "idle_cost: the headless run made no shot of the main screen" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle_cost: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

cd "$work/sdl"
PLANDEX_DISPLAY=sdl PLANDEX_SCALE=1 "$bin" >"$work/stdout.txt" 2>"$work/stderr.txt" &
plandex_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Plandex$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "idle_cost: no window appeared" >&2; cat "$work/stderr.txt" >&2; exit 1; }

# The pointer stays off the window (it is centred on a larger screen), as in the headless run.
xdotool mousemove 0 0
keys() { xdotool windowfocus "$window" 2>/dev/null || true; xdotool key "$@"; }
keys space; sleep 0.5
keys 1; sleep 1
keys space

# The main screen is up once the window shows what the headless run drew.
same=
for _ in $(seq 100); do
  if result=$("$shot_tool" "$window" "$work/main.png" 2>&1); then same=1; break; fi
  sleep 0.1
done
[ -n "$same" ] || {
  echo "idle_cost: the window does not show the main screen ($result)" >&2
  cat "$work/stderr.txt" >&2
  exit 1
}
echo "main screen up: the window matches the headless shot pixel for pixel"
sleep 2  # start-up settles

alive() { kill -0 "$plandex_pid" 2>/dev/null; }
alive || { echo "idle_cost: plandex ended before it was measured" >&2; exit 1; }

cpu_ticks() { local f; read -r -a f <"/proc/$plandex_pid/stat"; echo $((f[13] + f[14])); }
# Every thread's schedstat: nanoseconds on a processor, and times put on one (wake-ups).
cpu_ns() { cat /proc/"$plandex_pid"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d", n}'; }
runs() { cat /proc/"$plandex_pid"/task/*/schedstat 2>/dev/null | awk '{n += $3} END {print n + 0}'; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$plandex_pid/status"; }
hz=$(getconf CLK_TCK)
# Four stretches of SECONDS / 4: the figures are their median, with the lowest and highest.
samples=4
stretch=$(awk -v s="$seconds" -v n=$samples 'BEGIN {printf "%.3f", s / n}')
: >"$work/samples"
cpu_start=$(cpu_ticks)
for _ in $(seq $samples); do
  ns0=$(cpu_ns); runs0=$(runs); sw0=$(switches); t0=$(date +%s.%N)
  sleep "$stretch"
  ns1=$(cpu_ns); runs1=$(runs); sw1=$(switches); t1=$(date +%s.%N)
  echo "$((ns1 - ns0)) $((runs1 - runs0)) $((sw1 - sw0)) $t0 $t1" >>"$work/samples"
done
cpu_end=$(cpu_ticks)
alive || { echo "idle_cost: plandex ended while measured" >&2; exit 1; }
threads=$(awk '/^Threads/ {print $2}' "/proc/$plandex_pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$plandex_pid/status")

awk -v ticks=$((cpu_end - cpu_start)) -v hz="$hz" -v th="$threads" -v kb="$hwm" '
function sort(a, n,   i, j, t) { for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
{ s = $5 - $4; total += s; n++; cpu[n] = $1 / 1e7 / s; wake[n] = $2 / s; vol[n] = $3 / s }
END {
  sort(cpu, n); sort(wake, n); sort(vol, n)
  m = int((n + 1) / 2)
  med_cpu = n % 2 ? cpu[m] : (cpu[m] + cpu[m + 1]) / 2
  med_wake = n % 2 ? wake[m] : (wake[m] + wake[m + 1]) / 2
  med_vol = n % 2 ? vol[m] : (vol[m] + vol[m + 1]) / 2
  printf "idle cost: %.2f%% of one core (median of %d stretches of %.1f s, %.2f to %.2f; utime + stime over all %.1f s: %.2f%%)\n", med_cpu, n, total / n, cpu[1], cpu[n], total, 100 * ticks / hz / total
  printf "wake-ups: %.1f a second (%.1f to %.1f; voluntary context switches %.1f a second)\n", med_wake, wake[1], wake[n], med_vol
  printf "threads: %d; peak resident memory: %.1f MB (VmHWM %d kB)\n", th, kb / 1024, kb
  # For bench/report: name, median, lowest, highest, unit.
  printf "figure idle.cpu_percent %.3g %.3g %.3g %%\n", med_cpu, cpu[1], cpu[n]
  printf "figure idle.wakeups %.3g %.3g %.3g /s\n", med_wake, wake[1], wake[n]
  printf "figure idle.threads %d %d %d threads\n", th, th, th
  printf "figure idle.peak_mb %.3g %.3g %.3g MB\n", kb / 1024, kb / 1024, kb / 1024
}' "$work/samples"
