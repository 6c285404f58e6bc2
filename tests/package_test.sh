#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, checks what it put
# there, takes one whole test with the installed program, and removes it again.
# usage: package_test.sh BUILD_DIR SOURCE_DIR
# Only when asked, with TESTIROVANIE_INSTALL_TESTS=1 in the environment (CI sets it).
set -euo pipefail
build=$1
source=$2
if [ "${TESTIROVANIE_INSTALL_TESTS:-}" != 1 ]; then
    echo "skipped: installs a package on this machine; set TESTIROVANIE_INSTALL_TESTS=1 to allow it"
    exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' testirovanie 2>/dev/null | grep -q 'install ok installed'; then
    echo "skipped: testirovanie is installed here already, and stays untouched"
    exit 77
fi
work=$(mktemp -d)
trap 'apt-get remove -y -qq testirovanie >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(echo "$work"/testirovanie_*.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || { echo "no computed dependencies"; exit 1; }
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

desktop-file-validate /usr/share/applications/testirovanie.desktop
for size in 16 32; do
    file "/usr/share/icons/hicolor/${size}x${size}/apps/testirovanie.png" | grep -q "$size x $size"
done
/usr/bin/testcheck "$source/examples/тестирование.txt" >/dev/null
dbus-run-session -- /usr/bin/python3 "$source/tests/e2e.py" /usr/bin/testirovanie whole "$source/examples/тестирование.txt"

apt-get remove -y -qq testirovanie >/dev/null
test ! -e /usr/bin/testirovanie
echo "passed: package"
