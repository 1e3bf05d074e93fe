#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the program with its language files, the icon, and two valid entries that
# name the installed executable.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
exe="$prefix/lib/ambrel-ftp-server/AmbrelFTPserver"
test -x "$exe"
test -f "$prefix/lib/ambrel-ftp-server/lang/english.lng"
test -f "$prefix/share/icons/hicolor/scalable/apps/ambrel-ftp-server.svg"
test "$(readlink "$prefix/bin/AmbrelFTPserver")" = "$exe"
for entry in ambrel-ftp-server ambrel-ftp-server-share; do
  file="$prefix/share/applications/$entry.desktop"
  desktop-file-validate "$file"
  grep -q "^Exec=\"$exe\"" "$file"
done
grep -q '^MimeType=inode/directory;$' "$prefix/share/applications/ambrel-ftp-server-share.desktop"
grep -q ' /ADD %f$' "$prefix/share/applications/ambrel-ftp-server-share.desktop"
echo "install layout ok"
