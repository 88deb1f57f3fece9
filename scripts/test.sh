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
        printf '  %-18s %6s%s\n' "${stage_names[$i]}" "${stage_seconds[$i]}" "${stage_results[$i]:+  ${stage_results[$i]}}"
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
# start), unoptimised, with line tables only (-g1): the sanitizers' reports keep their file and
# line, and the compile and link do without full debug information. (-O1 would take longer to
# compile than it saves in those tests' few seconds.)
build_sanitizer() {
    echo "== Sanitizer build (build/asan)"
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
          -DCMAKE_UNITY_BUILD="${TOLVEX_UNITY_BUILD:-ON}" -DTOLVEX_SANITIZE=ON -DTOLVEX_BENCH=OFF \
          -DTOLVEX_WERROR=ON >/dev/null
    cmake --build build/asan -j"$jobs" --target nowindow_tests
}

# The real-time tests (label realtime) spend minutes waiting on the line at the keypad's speed
# and use almost no processor: they all start at once (their COST puts them first) and the
# other tests run beside them, one per processor.
test_release() {
    echo "== Tests (release, all)"
    local realtime
    realtime=$(ctest --test-dir build/release -N -L realtime | sed -n 's/^Total Tests: //p')
    ctest --test-dir build/release --output-on-failure -j"$((jobs + ${realtime:-0}))"
}

test_sanitizer() {
    echo "== Tests (sanitizers, no windows)"
    ctest --test-dir build/asan --output-on-failure -j"$jobs" -L nowindow -LE 'realtime|nosanitizer'
}

stage install ./scripts/install-deps.sh
stage "release build" build_release
stage "sanitizer build" build_sanitizer
stage "release tests" test_release
stage "sanitizer tests" test_sanitizer

echo "All tests passed."
