#!/usr/bin/env bash
# Configures the release build in build/release; shared by the test command and the run command.
# A unity build (the sources of a target compiled a few at a time as one) cuts about a third of
# a clean build's time; TOLVEX_UNITY_BUILD=OFF turns it off where single files are rebuilt often.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVEX_WERROR=ON \
      -DCMAKE_UNITY_BUILD="${TOLVEX_UNITY_BUILD:-ON}" -DTOLVEX_TEST_COMPILE_OPTIONS="-O1;-g1" >/dev/null
