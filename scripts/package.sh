#!/usr/bin/env bash
# The one packaging command: installs what is missing, builds the release (build/release) with the
# installer setup, and makes the Debian package build/release/tolvex_<version>_amd64.deb; then
# checks it (the test with label "package": unpacked into a scratch root, its files, lintian).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
./scripts/configure-release.sh
cmake --build build/release -j"$jobs" --target setup tolvex morvelsrv kalvent

TOLVEX_PACKAGE_TEST=1 TOLVEX_PACKAGE_OUT=build/release \
    ctest --test-dir build/release -L package --output-on-failure

echo "Installer: build/release/src/setup/setup"
echo "Package:   $(ls build/release/tolvex_*_amd64.deb)"
