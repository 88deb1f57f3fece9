#!/usr/bin/env bash
# Saves pictures of the program as the operator sees it - the splash, the bar, its main menu
# with the configuration submenu, the link menu, the systems dialog, the three tabs of the
# connection settings, the alarm and troubles windows with an example house's alarms and
# troubles, its event list (without and with colours), the event filter, both tabs of the
# service options, the user and card windows and a map in edit mode and in alarm - running it
# on a virtual screen (Xvfb). Then the installer's pages (setup-*.png: welcome, licence, shortcuts,
# the end), installing into a scratch folder, and the same views of the program it installed, in
# its Russian edition, in the subfolder "ru". Pictures go to the folder given
# (default build/screenshots), each as the window alone and as the whole screen ("-screen").
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"

./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
./scripts/configure-release.sh
cmake --build build/release -j"$jobs" --target tolvex tolvex-demo-system setup

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TOLVEX_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
build/release/src/app/tolvex-demo-system "$TOLVEX_HOME/Demo" "Dom Kowalskich"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1024x768x24" build/release/src/app/tolvex --screenshot "$out"
# The installer writes the language switch into the scratch settings (XDG_CONFIG_HOME above).
xvfb-run -a -s "-screen 0 1024x768x24" build/release/src/setup/setup --target "$work/Korda/Tolvex" --screenshot "$out"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/Korda/Tolvex/tolvex" --screenshot "$out/ru"
echo "Zapisano w $out:"
ls "$out"
