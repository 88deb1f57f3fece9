#!/usr/bin/env bash
# The Debian package as a user's machine receives it: built by CPack from the build folder given,
# unpacked into a scratch root, its files, control fields and starters checked, the packaged
# program started, and lintian without errors. It takes a while (CPack and lintian), so it runs
# only when asked: TOLVEX_PACKAGE_TEST=1 (scripts/package.sh); otherwise it reports itself skipped.
# The package is left in TOLVEX_PACKAGE_OUT when that is set.
set -euo pipefail
build=$(realpath "$1")
if [ "${TOLVEX_PACKAGE_TEST:-0}" != 1 ]; then
    echo "skipped: the package test runs with TOLVEX_PACKAGE_TEST=1 (scripts/package.sh)"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=${TOLVEX_PACKAGE_OUT:-$scratch/out}
mkdir -p "$out"
out=$(realpath "$out")

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$out" >"$scratch/cpack.log") || { cat "$scratch/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$out/tolvex_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no package $deb"; ls "$out"; exit 1; }

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/bin/tolvex usr/bin/morvelsrv usr/lib/tolvex/tolvex usr/lib/tolvex/morvelsrv; do
    [ -x "$root/$f" ] || fail "$f missing or not executable"
done
for f in usr/lib/tolvex/libkalvent.so usr/lib/tolvex/help/index.html usr/lib/tolvex/help/201.html \
         usr/share/applications/tolvex.desktop usr/share/icons/hicolor/scalable/apps/tolvex.svg \
         lib/systemd/system/morvelsrv.service usr/share/doc/tolvex/copyright usr/share/doc/tolvex/changelog.gz \
         usr/share/man/man1/tolvex.1.gz usr/share/man/man1/morvelsrv.1.gz; do
    [ -f "$root/$f" ] || fail "$f missing"
done
[ ! -e "$root/opt" ] || fail "files under /opt"
[ ! -e "$root/etc/systemd" ] || fail "the relay server's unit is enabled"
[ ! -e "$root/usr/lib/tolvex/setup" ] || fail "the installer is packaged"
file "$root/usr/lib/tolvex/tolvex" | grep -q "stripped" && ! file "$root/usr/lib/tolvex/tolvex" | grep -q "not stripped" \
    || fail "tolvex carries debugging information"

grep -qx 'Exec=tolvex' "$root/usr/share/applications/tolvex.desktop" || fail "the menu entry does not start tolvex"
grep -qx 'ExecStart=/usr/lib/tolvex/morvelsrv --headless' "$root/lib/systemd/system/morvelsrv.service" \
    || fail "the unit does not start the packaged relay server"
grep -q 'exec /usr/lib/tolvex/tolvex' "$root/usr/bin/tolvex" || fail "the starter does not run the packaged program"

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6serialport6 libssl3; do
    grep -q "$p" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# The packaged program runs (without a display: the export needs none) and finds nothing to export.
if "$root/usr/lib/tolvex/tolvex" --export-events "$scratch/no-system" "$scratch/x.csv" 2>"$scratch/run.err"; then
    fail "the export of a missing system succeeded"
fi
grep -q "Nie ma folderu systemu" "$scratch/run.err" || { cat "$scratch/run.err"; fail "the packaged program did not run"; }

lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
grep -v "root privileges" "$scratch/lintian.log" || true
if grep -q '^E: ' "$scratch/lintian.log"; then
    fail "lintian reports errors"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package $deb: files, fields and lintian fine"
