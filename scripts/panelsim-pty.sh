# Sourced by the scripts that run the program against the simulated panel on a pseudo-terminal.
#
# start_panelsim_pty PANELSIM WORK [panelsim options...]
# Starts panelsim on a pseudo-terminal in the background. panelsim ends at the end of its
# input, so a fifo in WORK is held open on descriptor 3 for as long as the caller runs; closing
# descriptor 3 (or killing $panel_pid) ends it. Sets panel_pid and pty (the terminal's path);
# returns 1, with panelsim's errors on standard error, when no terminal came within 10 s.
start_panelsim_pty() {
  local panelsim=$1 work=$2
  shift 2
  mkfifo "$work/panel-in"
  "$panelsim" "$@" --pty <"$work/panel-in" >"$work/panel-out" 2>"$work/panel-err" &
  panel_pid=$!
  exec 3>"$work/panel-in"
  pty=""
  for _ in $(seq 1 100); do
    pty=$(head -n 1 "$work/panel-out" 2>/dev/null || true)
    [ -n "$pty" ] && return 0
    sleep 0.1
  done
  cat "$work/panel-err" >&2
  return 1
}
