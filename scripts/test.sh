#!/usr/bin/env bash
# The one test command: installs what is missing, builds the release and the sanitizer
# configurations, and runs every test (the sanitizer build runs the tests that need no windows).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== Release build (build/release)"
./scripts/configure-release.sh
cmake --build build/release -j"$jobs"

echo "== Sanitizer build (build/asan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVEX_SANITIZE=ON -DTOLVEX_BENCH=OFF \
      -DTOLVEX_WERROR=ON >/dev/null
cmake --build build/asan -j"$jobs"

echo "== Tests (release, all)"
ctest --test-dir build/release --output-on-failure -j"$jobs"

echo "== Tests (sanitizers, no windows)"
ctest --test-dir build/asan --output-on-failure -j"$jobs" -L nowindow -LE realtime

echo "All tests passed."
