#!/bin/sh
# The Windows packaging step as scripts/windows takes it (scripts/utf8-locale,
# then cpack), started as on a bare build machine or container: no LANG, no
# LC_ALL, nothing of the caller's environment. The ZIP must take the Cyrillic
# file names, which it refuses in the POSIX locale, and keep them as they are.
# usage: bare_packaging.sh SOURCE_FOLDER WINDOWS_BUILD_FOLDER
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
env -i PATH=/usr/bin:/bin sh -c '. "$1/scripts/utf8-locale" && cpack --config "$2/CPackConfig.cmake" -G ZIP -B "$3" >/dev/null' \
    - "$1" "$2" "$out"
python3 - "$out"/*.zip <<'PYTHON'
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
if not any(name.endswith("/тестирование.txt") for name in names):
    sys.exit("no тестирование.txt in the ZIP: %s" % names)
PYTHON
echo "packaged with no locale given"
