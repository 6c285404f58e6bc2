#!/bin/sh
# usage: small_disks.sh EXAMPLE_TEST COMMAND...
# Runs the command with two small file systems of its own, in a mount
# namespace that ends with it: a tmpfs filled to its last block, and one
# mounted read-only. Each holds the example test as «тестирование.txt» and
# a test with a fault the checker mends, «с ошибкой.txt»; the full one an
# older mended copy, «копия.txt», too. Their folders are given to the command
# as TESTIROVANIE_FULL_DISK and TESTIROVANIE_READ_ONLY_DISK. Status 77
# (skipped) where no mount can be made: not root, and no user namespaces.
set -eu
if [ -z "${TESTIROVANIE_IN_SMALL_DISKS:-}" ]; then
    export TESTIROVANIE_IN_SMALL_DISKS=1
    if [ "$(id -u)" -eq 0 ]; then
        exec unshare --mount --propagation private -- sh "$0" "$@"
    elif unshare --user --map-root-user --mount true 2>/dev/null; then
        exec unshare --user --map-root-user --mount --propagation private -- sh "$0" "$@"
    fi
    echo "small_disks: no mount namespace can be made here: skipped"
    exit 77
fi
example=$1
shift
top=$(mktemp -d)
trap 'umount "$top/full" "$top/readonly" 2>/dev/null || true; rm -rf "$top"' EXIT
mkdir "$top/full" "$top/readonly"
for disk in full readonly; do
    mount -t tmpfs -o size=128k,mode=0755 "testirovanie-$disk" "$top/$disk"
    cp "$example" "$top/$disk/тестирование.txt"
    sed '7s/^3/3./' "$example" >"$top/$disk/с ошибкой.txt"
done
printf 'an older copy\r\n' >"$top/full/копия.txt"
mount -o remount,ro "$top/readonly"
# To the last block: what dd leaves, a byte at a time.
dd if=/dev/zero of="$top/full/filler" bs=4096 2>/dev/null || true
while printf x >>"$top/full/filler" 2>/dev/null; do :; done
status=0
TESTIROVANIE_FULL_DISK=$top/full TESTIROVANIE_READ_ONLY_DISK=$top/readonly "$@" || status=$?
exit $status
