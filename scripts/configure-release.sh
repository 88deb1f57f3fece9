#!/usr/bin/env bash
# Configures the release build in build/release; shared by the test command and the run command.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVEX_WERROR=ON >/dev/null
