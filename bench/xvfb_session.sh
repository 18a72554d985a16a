# Sourced by the window benchmarks (bench/window_cpu.sh, bench/docked_view_cpu.sh): a scratch
# folder `work`, one Xvfb of 1280 x 1024 that DISPLAY names, and at exit the program under
# test (`app_pid`) and the Xvfb stopped and the folder removed. Before sourcing, set
# `bench_name` (the messages' name) and `bench_keep` (non-empty keeps the folder, printing
# it). Gives `ns PID`, the time on a processor of every thread of PID in ns, and
# `find_window PATTERN`, the first visible window of that name, waited for.
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "$bench_keep" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$bench_name: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d", n}'; }
find_window() {
  local w=
  for _ in $(seq 150); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
