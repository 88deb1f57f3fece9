#!/usr/bin/env bash
# Idle load of the whole program as an operator runs it: tolvex on Qt's offscreen platform,
# connected through a pseudo-terminal to `panelsim --type 24 --firmware 103` (which streams at the
# keypad line's pace), logged in as the service user from the command line, the panel's names
# read, nothing happening. After a warm-up that covers the login and the reading, it samples the
# tolvex process's CPU time over `seconds` and prints the share of one core and the resident
# memory.
#
#   bench/idle_program.sh [seconds] [build-folder]
#
# seconds       the measured stretch (default 60)
# build-folder  a configured build folder to take tolvex, tolvex-demo-system and panelsim from
#               (they are built there first); default build/release, configured like the
#               test command does
# TOLVEX_BENCH_WARMUP  seconds from the start of tolvex to the measurement (default 150: at the
#               line's pace the 24-panel with firmware 103 has finished reading after about 110 s)
#
# The CPU time is utime+stime of /proc/<pid>/stat (all threads, tick-sampled); the scheduler's
# exact run time of the threads (/proc/<pid>/task/*/schedstat) is printed beside it where the
# kernel keeps it. Run it on a quiet machine: the panel's own process runs beside it.
set -euo pipefail
seconds=${1:-60}
build=build/release
if [ -n "${2:-}" ]; then build=$(realpath -m "$2"); fi
cd "$(dirname "$0")/.."
warmup=${TOLVEX_BENCH_WARMUP:-150}
system_name="Dom Kowalskich"

work=$(mktemp -d)
panel_pid=""
tolvex_pid=""
cleanup() {
  if [ -n "$tolvex_pid" ]; then
    kill -TERM "$tolvex_pid" 2>/dev/null || true
    wait "$tolvex_pid" 2>/dev/null || true
  fi
  exec 3>&- || true
  if [ -n "$panel_pid" ]; then
    kill "$panel_pid" 2>/dev/null || true
    wait "$panel_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$build" = build/release ]; then ./scripts/configure-release.sh; fi
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  echo "$build is not a configured build folder" >&2
  exit 2
fi
if ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target tolvex tolvex-demo-system panelsim \
  >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
bin=$build/src

export TOLVEX_HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$TOLVEX_HOME" "$XDG_CONFIG_HOME"
"$bin/app/tolvex-demo-system" "$TOLVEX_HOME/Demo" "$system_name"

source scripts/panelsim-pty.sh
if ! start_panelsim_pty "$bin/sim/panelsim" "$work" --type 24 --firmware 103; then
  echo "panelsim gave no pseudo-terminal." >&2
  exit 1
fi
"$bin/app/tolvex-demo-system" --port COM3 "$pty" >/dev/null

touch "$work/started"
"$bin/app/tolvex" COM3 "$system_name" PASS:12345 >"$work/tolvex-out" 2>"$work/tolvex-err" &
tolvex_pid=$!

echo "tolvex (pid $tolvex_pid) on $pty; warm-up ${warmup} s, then ${seconds} s measured" >&2
for _ in $(seq 1 "$warmup"); do
  if ! kill -0 "$tolvex_pid" 2>/dev/null; then
    echo "tolvex ended during the warm-up:" >&2
    cat "$work/tolvex-err" >&2
    exit 1
  fi
  sleep 1
done

# The system is stored at the panel's identification, which comes only after the login.
if [ ! "$TOLVEX_HOME/Demo/Std.dat" -nt "$work/started" ]; then
  echo "the panel was not identified during the warm-up (no login?)" >&2
  exit 1
fi
link_open=no
for fd in /proc/"$tolvex_pid"/fd/*; do
  [ "$(readlink "$fd" 2>/dev/null)" = "$pty" ] && link_open=yes
done
if [ "$link_open" != yes ]; then
  echo "tolvex does not hold the panel's pseudo-terminal open" >&2
  exit 1
fi

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { # utime + stime; the fields after the command name, which may hold spaces
  local stat
  stat=$(cat /proc/"$tolvex_pid"/stat)
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}
run_ns() { # the scheduler's run time of every thread, or nothing where the kernel keeps none
  cat /proc/"$tolvex_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { if (NR > 0) printf "%.0f\n", s }'
}

ticks0=$(cpu_ticks)
ns0=$(run_ns)
t0=$(date +%s.%N)
sleep "$seconds"
ticks1=$(cpu_ticks)
ns1=$(run_ns)
t1=$(date +%s.%N)
rss_kb=$(awk '/^VmRSS:/ { print $2 }' /proc/"$tolvex_pid"/status)

awk -v t0="$t0" -v t1="$t1" -v c0="$ticks0" -v c1="$ticks1" -v hz="$ticks_per_second" \
  -v n0="${ns0:-}" -v n1="${ns1:-}" -v rss="$rss_kb" 'BEGIN {
    wall = t1 - t0
    cpu = (c1 - c0) / hz
    line = sprintf("tolvex idle over %.1f s: CPU %.2f s = %.2f %% of one core", wall, cpu, 100 * cpu / wall)
    if (n0 != "" && n1 != "") line = line sprintf(" (scheduler run time %.2f %%)", 100 * (n1 - n0) / 1e9 / wall)
    printf "%s, RSS %.1f MB\n", line, rss / 1024
  }'
