#!/usr/bin/env bash
# The one test command: installs what is missing, builds the release and the sanitizer
# configurations, and runs every test (the sanitizer build runs the tests that need no windows).
# At the end, also after a failure, it prints how many seconds each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

stage_names=()
stage_seconds=()
stage_results=()
run_started=$(date +%s)

print_split() {
    local status=$?
    echo
    echo "== Time per stage (seconds)"
    local i
    for i in "${!stage_names[@]}"; do
        printf '  %-18s %6s  %s\n' "${stage_names[$i]}" "${stage_seconds[$i]}" "${stage_results[$i]}"
    done
    printf '  %-18s %6s\n' "total" "$(($(date +%s) - run_started))"
    return "$status"
}
trap print_split EXIT

# Runs one stage with errexit on inside it, records its time, and stops the run if it failed.
stage() {
    local name=$1
    shift
    local started status
    started=$(date +%s)
    set +e
    (set -e; "$@")
    status=$?
    set -e
    stage_names+=("$name")
    stage_seconds+=("$(($(date +%s) - started))")
    if [ "$status" -eq 0 ]; then
        stage_results+=("")
    else
        stage_results+=("failed (status $status)")
        exit "$status"
    fi
}

build_release() {
    echo "== Release build (build/release)"
    ./scripts/configure-release.sh
    cmake --build build/release -j"$jobs"
}

# Only what the sanitizer tests need (target nowindow_tests: the tests and the programs they
# start), optimised a little (-O1) with line tables only (-g1): the sanitizers' checks and
# their reports with file and line stay, the compile, the link and the test run get faster.
build_sanitizer() {
    echo "== Sanitizer build (build/asan)"
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
          -DTOLVEX_SANITIZE=ON -DTOLVEX_BENCH=OFF -DTOLVEX_WERROR=ON >/dev/null
    cmake --build build/asan -j"$jobs" --target nowindow_tests
}

test_release() {
    echo "== Tests (release, all)"
    ctest --test-dir build/release --output-on-failure -j"$jobs"
}

test_sanitizer() {
    echo "== Tests (sanitizers, no windows)"
    ctest --test-dir build/asan --output-on-failure -j"$jobs" -L nowindow -LE realtime
}

stage install ./scripts/install-deps.sh
stage "release build" build_release
stage "sanitizer build" build_sanitizer
stage "release tests" test_release
stage "sanitizer tests" test_sanitizer

echo "All tests passed."
