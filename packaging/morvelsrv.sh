#!/bin/sh
# Starts the relay server installed by the package, with its log and settings in a folder of the
# user's (MORVELSRV_HOME names another; the systemd unit sets it).
set -e
: "${MORVELSRV_HOME:=${XDG_DATA_HOME:-$HOME/.local/share}/morvelsrv}"
export MORVELSRV_HOME
mkdir -p "$MORVELSRV_HOME"
exec /usr/lib/tolvex/morvelsrv "$@"
