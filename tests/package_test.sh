#!/usr/bin/env bash
# Builds the Debian package and its -dbgsym companion, installs them on this
# machine, checks what they put there, takes one whole test with the installed
# program, and removes them again.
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
for package in testirovanie testirovanie-dbgsym; do
    if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q 'install ok installed'; then
        echo "skipped: $package is installed here already, and stays untouched"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'apt-get remove -y -qq testirovanie testirovanie-dbgsym >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(echo "$work"/testirovanie_*.deb)
dbgsym=$(echo "$work"/testirovanie-dbgsym_*.ddeb)
test -f "$dbgsym" || fail "no -dbgsym package beside $deb"
# Every answer read whole before grep looks at it: a grep -q that stops early
# would end the writer with SIGPIPE, which pipefail takes for a failure.
grep -q 'libqt6widgets6' <<<"$(dpkg-deb --field "$deb" Depends)" || fail "no computed dependencies"
# Debian's own checks of a package: no error (its copyright and changelog among them).
lintian_status=0
lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors in $(basename "$deb")"
grep -q '/usr/share/doc/testirovanie/copyright$' <<<"$(dpkg-deb --contents "$deb")" || fail "no copyright file"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null

# Every executable and library the package installs, now and later ones too.
elves=()
while read -r path; do
    [ -f "$path" ] && [[ $(file -b "$path") == ELF* ]] && elves+=("$path")
done < <(dpkg -L testirovanie)
for wanted in /usr/bin/testirovanie /usr/bin/testcheck; do
    [[ " ${elves[*]} " == *" $wanted "* ]] || fail "$wanted is not among the package's ELF files: ${elves[*]}"
done

# gdb's answers, read whole: a grep that stops early must not make gdb fail.
lines_of_main() { gdb -nx -batch -ex 'info line main' "$1" 2>&1 || true; }
click_handler() { gdb -nx -batch -ex 'info functions Command1_Click' /usr/bin/testirovanie 2>&1 || true; }

# Stripped, so that a cold start reads no debug information; and without the
# -dbgsym package gdb finds neither lines nor functions in them.
for elf in "${elves[@]}"; do
    [[ $(file -b "$elf") == *", stripped"* ]] || fail "$elf is not stripped: $(file -b "$elf")"
    [[ $(lines_of_main "$elf") != *"Line "*" of \""* ]] || fail "$elf has line information of its own"
done
[[ $(click_handler) != *"Form1::Command1_Click"* ]] || fail "the stripped testirovanie still names Form1::Command1_Click"

# With it, gdb finds each one's debug information by its build ID.
apt-get install -y -qq "$dbgsym" >/dev/null
debug_files=$(dpkg -L testirovanie-dbgsym)
for elf in "${elves[@]}"; do
    id=$(readelf -n "$elf" | sed -n 's/^ *Build ID: //p')
    [ -n "$id" ] || fail "$elf has no build ID"
    debug_file=/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    grep -qx "$debug_file" <<<"$debug_files" || fail "testirovanie-dbgsym has no $debug_file for $elf"
    answer=$(lines_of_main "$elf")
    [[ $answer =~ ^Line\ [0-9]+\ of\ \".+\" ]] || fail "gdb finds no lines of main in $elf: $answer"
done
[[ $(click_handler) == *"void Form1::Command1_Click();"* ]] || fail "gdb finds no Form1::Command1_Click in testirovanie"

desktop-file-validate /usr/share/applications/testirovanie.desktop
# The checker's window is offered for text files («Открыть с помощью») and opens on one.
desktop-file-validate /usr/share/applications/testcheck-window.desktop
grep -qx 'MimeType=text/plain;' /usr/share/applications/testcheck-window.desktop
grep -qx 'Exec=testcheck-window %f' /usr/share/applications/testcheck-window.desktop
xvfb-run -a sh -c '/usr/bin/testcheck-window "$0" & window=$! shown=1
    for i in $(seq 100); do
        if xdotool search --onlyvisible --name "^Проверка теста$" >/dev/null; then shown=0; break; fi
        sleep 0.1
    done
    kill $window; exit $shown' "$source/examples/тестирование.txt" || fail "testcheck-window shows no window"

# The editor is offered for text files too and opens on the one chosen, started
# as the desktop starts it, from its entry.
editor_entry=/usr/share/applications/testcheck-editor.desktop
desktop-file-validate "$editor_entry"
grep -qx 'MimeType=text/plain;' "$editor_entry"
grep -qx 'Exec=testcheck-window --edit %f' "$editor_entry"
mkdir "$work/lesson"
cp "$source/examples/тестирование.txt" "$work/lesson/"
dbus-run-session -- xvfb-run -a sh -c 'gio launch "$0" "$1" || exit 1
    shown=1
    for i in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^Редактор теста" 2>/dev/null | head -n 1)
        if [ -n "$window" ]; then shown=0; kill "$(xdotool getwindowpid "$window")"; break; fi
        sleep 0.1
    done
    exit $shown' "$editor_entry" "$work/lesson/тестирование.txt" || fail "the editor's entry shows no window «Редактор теста»"
# Offered for text files, not made their default: the package names no default
# application, so the one a desktop or a user has named stays. (Where nothing
# names one at all, GLib takes the first entry offered, by name.)
grep -q 'mimeapps\.list$' <<<"$(dpkg -L testirovanie)" && fail "the package names default applications"
mkdir "$work/home"
apps=$(HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_DATA_HOME=$work/home gio mime text/plain)
grep -qx $'\ttestcheck-editor.desktop' <<<"$(sed -n '/^Registered applications:/,/^[^[:space:]]/p' <<<"$apps")" \
    || fail "the editor is not offered for text files: $apps"
for size in 16 32; do
    grep -q "$size x $size" <<<"$(file "/usr/share/icons/hicolor/${size}x${size}/apps/testirovanie.png")"
done
/usr/bin/testcheck "$source/examples/тестирование.txt" >/dev/null
dbus-run-session -- /usr/bin/python3 "$source/tests/e2e.py" /usr/bin/testirovanie whole "$source/examples/тестирование.txt"

apt-get remove -y -qq testirovanie testirovanie-dbgsym >/dev/null
test ! -e /usr/bin/testirovanie
test ! -e "$debug_file"

# The one package serves Debian 13 too, whose Qt libraries were renamed for
# 64-bit time: made on Debian 12, it is installed in a Debian 13 root and
# takes a whole test there.
if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" = bookworm ]; then
    "$source/scripts/in-debian-root" trixie --with "$deb" sh -c '
        scripts/setup test >/dev/null &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$0")" >/dev/null &&
        dbus-run-session -- /usr/bin/python3 tests/e2e.py /usr/bin/testirovanie whole examples/тестирование.txt' \
        "$deb" || fail "the package made on Debian 12 takes no whole test on Debian 13"
fi
echo "passed: package"
