#!/bin/sh
# Starts the administration program installed by the package. The program keeps its alarm
# systems in its program folder; the package's folder is not the user's to write, so each user
# gets one of his own (TOLVEX_HOME names another).
set -e
: "${TOLVEX_HOME:=${XDG_DATA_HOME:-$HOME/.local/share}/tolvex}"
export TOLVEX_HOME
mkdir -p "$TOLVEX_HOME"
exec /usr/lib/tolvex/tolvex "$@"
