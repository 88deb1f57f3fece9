#!/usr/bin/env bash
# The run command: installs what is missing, builds the release, and starts the program tolvex
# against the simulated panel, with a ready demonstration system. The demonstration's program
# folder lives outside the source tree (TOLVEX_DEMO_HOME, by default
# ${XDG_DATA_HOME:-$HOME/.local/share}/tolvex-demo) and is created on the first run; its settings
# connect at once ("Auto") on COM3, which stands for the pseudo-terminal of a panelsim started in
# the background and stopped when tolvex ends.
#
# "run.sh --modem" (or TOLVEX_LINK=modem) runs the demonstration over the modem instead: panelsim
# serves the panel's telephone modem (--modem, at TOLVEX_MODEM_SPEED bit/s, 9600 by default) on
# the pseudo-terminal, the settings name it COM7 as the modem's port, and the program starts with
# the demonstration system and "Modem" chosen: the modem window initialises the modem and
# "Połącz" dials the panel.
set -euo pipefail
cd "$(dirname "$0")/.."

link=${TOLVEX_LINK:-keypad}
if [ "${1:-}" = "--modem" ]; then
  link=modem
  shift
fi
if [ "$link" != keypad ] && [ "$link" != modem ]; then
  echo "TOLVEX_LINK: keypad albo modem (jest: $link)." >&2
  exit 2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Brak ekranu (DISPLAY i WAYLAND_DISPLAY są puste)." >&2
  echo "Bez ekranu uruchom program na ekranie wirtualnym: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
echo "== Release build (build/release)"
./scripts/configure-release.sh
cmake --build build/release -j"$jobs" --target tolvex tolvex-demo-system panelsim

bin=build/release/src
demo="${TOLVEX_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/tolvex-demo}"
system_name="Dom Kowalskich"
mkdir -p "$demo"
export TOLVEX_HOME="$demo"
if [ ! -f "$demo/Demo/Std.dat" ]; then
  "$bin/app/tolvex-demo-system" "$demo/Demo" "$system_name"
  echo "Utworzono system demonstracyjny: $demo/Demo"
fi

source scripts/panelsim-pty.sh
work=$(mktemp -d)
panel_pid=""
cleanup() {
  exec 3>&- || true
  kill "$panel_pid" 2>/dev/null || true
  wait "$panel_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

panel_options=(--type 128 --firmware 104 --events 300)
modem_speed=${TOLVEX_MODEM_SPEED:-9600}
[ "$link" = modem ] && panel_options+=(--modem --modem-speed "$modem_speed")
if ! start_panelsim_pty "$bin/sim/panelsim" "$work" "${panel_options[@]}"; then
  echo "panelsim nie podał pseudoterminala." >&2
  exit 1
fi
if [ "$link" = modem ]; then
  settings=$("$bin/app/tolvex-demo-system" --modem COM7 "$pty" Demo 0221234567)
  panel_text="panelsim (Altrina 128, 300 zdarzeń w pamięci) za modemem na $pty, w programie port COM7"
  start_text="Okno modemu zainicjuje modem; \"Połącz\" dzwoni do centrali (numer 0221234567, linia $modem_speed bit/s).
Po połączeniu program poprosi o hasło operatora. Użytkownicy symulowanej centrali:"
else
  settings=$("$bin/app/tolvex-demo-system" --port COM3 "$pty")
  panel_text="panelsim (Altrina 128, 300 zdarzeń w pamięci) na $pty, w programie port COM3"
  start_text="Po chwili program poprosi o hasło operatora. Użytkownicy symulowanej centrali:"
fi

cat <<TEXT
== Tolvex
Folder programu:  $demo
Ustawienia:       $settings
Centrala:         $panel_text
$start_text
  1111   Jan Kowalski (administrator, użytkownik 241)
  12345  Serwis (użytkownik 255)
  2222   Anna Żak (użytkownik 1)
  3333   Piotr Wiśniewski (użytkownik 2)
Menu programu otwiera obrazek na górze paska przy lewej krawędzi ekranu (lub F10).
Polecenia dla symulowanej centrali (np. "alarm 5", "help") wpisuj tutaj, po jednym w wierszu;
odpowiedzi centrali: $work/panel-out
TEXT
[ "$link" = modem ] && echo "Modem: \"call\" - centrala dzwoni do programu, \"drop\" - zerwanie linii."

# The program runs in the background; this terminal's lines go to the simulated panel's console
# until the program ends (without a terminal, e.g. under a script, the script just waits).
# "run.sh /serw" starts the service variant (the "Testy" entry), which connects with the last
# choice of the systems dialog - the demonstration's COM3 and system.
# Over the modem the program starts without arguments: it connects with the systems dialog's
# choice the demonstration stored (the system and "Modem").
if [ "$link" = modem ]; then
  "$bin/app/tolvex" &
elif [ "${1:-}" = "/serw" ]; then
  "$bin/app/tolvex" /serw &
else
  "$bin/app/tolvex" COM3 "$system_name" &
fi
tolvex_pid=$!
# A background program does not get the terminal's Ctrl-C: it is passed on as an ordinary close.
trap 'kill -TERM "$tolvex_pid" 2>/dev/null || true' INT TERM
while kill -0 "$tolvex_pid" 2>/dev/null; do
  if IFS= read -r -t 1 line; then
    printf '%s\n' "$line" >&3
  elif [ $? -le 128 ]; then
    # The end of this script's input: nothing more to forward.
    break
  fi
done
status=0
wait "$tolvex_pid" || status=$?
exit "$status"
