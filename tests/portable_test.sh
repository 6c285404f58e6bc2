#!/usr/bin/env bash
# The portable programs where they must run: in a fresh root of a Debian with
# no Qt at all, only what a desktop has (X, fonts, D-Bus) and this test's own
# tools, the archive unpacked as a teacher would: the quiz takes the whole
# example test in an X server, testcheck prints its report of the example, the
# editor takes a test typed into it, saves it, and the quiz takes that one; and
# each program, started normally in any environment, prints nothing of Qt's.
# Run by scripts/portable inside the root (scripts/in-debian-root), at the top
# of the source, with the archive there.
set -euo pipefail
archive=$(echo testirovanie-*-linux-x64.tar.gz)
[ -f "$archive" ] || { echo "no portable archive here"; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# A desktop's libraries (their names as Debian 11 and 13 both have them), and the test's X server and tools.
apt-get install -y -qq --no-install-recommends \
    libx11-6 libx11-xcb1 libxcb1 libxcb-xkb1 libxcb-icccm4 libxcb-image0 libxcb-keysyms1 libxcb-randr0 \
    libxcb-render-util0 libxcb-shape0 libxcb-shm0 libxcb-sync1 libxcb-xfixes0 libxcb-render0 libxcb-cursor0 \
    libxkbcommon0 libxkbcommon-x11-0 libfontconfig1 libfreetype6 libdbus-1-3 fonts-dejavu-core \
    xvfb xauth python3 python3-xlib xdotool >/dev/null
if dpkg-query -W -f='${Package}\n' | grep -q '^libqt'; then
    echo "the root has Qt installed: $(dpkg-query -W -f='${Package}\n' | grep '^libqt' | tr '\n' ' ')"
    exit 1
fi
unpacked=$(mktemp -d)
tar -xzf "$archive" -C "$unpacked"
top=$(echo "$unpacked"/testirovanie-*-linux-x64)
for program in testirovanie testcheck testcheck-window; do
    [ -x "$top/$program" ] || { echo "no $program in the archive"; exit 1; }
done
. /etc/os-release
echo "on $PRETTY_NAME, glibc $(ldd --version | head -n 1 | grep -o '[0-9.]*$')"

# testcheck's report of the example, which is ready for a lesson.
report=$("$top/testcheck" "$top/тестирование.txt")
grep -q 'строка 1: Тест по информатике' <<<"$report" || { echo "testcheck printed: $report"; exit 1; }

status=0
/usr/bin/python3 tests/e2e.py "$top/testirovanie" whole "$top/тестирование.txt" || status=1
TESTIROVANIE_TEACHER_PROGRAM="$top/testcheck-window" \
    /usr/bin/python3 tests/e2e.py "$top/testirovanie" editor_typed_test "$top/тестирование.txt" || status=1
/usr/bin/python3 tests/quiet_start.py "$top/testirovanie" "$top/testcheck" "$top/testcheck-window" \
    "$top/тестирование.txt" || status=1
rm -rf "$unpacked"
[ $status -eq 0 ] && echo "passed: the portable programs on $PRETTY_NAME"
exit $status
