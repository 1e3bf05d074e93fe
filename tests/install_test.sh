#!/usr/bin/env bash
# Installs the build as a user installs it for themselves (a prefix of
# ~/.local in a temporary home) and checks what a desktop and the session's
# service manager need: the program, its language files in the data folder
# and its help in the documentation folder (where the installed program
# finds them), the manual page, the icon, a valid menu entry, the "Share
# over FTP" actions of file managers and a valid user
# service where `systemctl --user` looks, each naming the installed
# executable.
set -euo pipefail
build="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
prefix="$home/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null
exe="$prefix/lib/ambrel-ftp-server/AmbrelFTPserver"
data="$prefix/share/ambrel-ftp-server"
test -x "$exe"
for file in lang/english.lng lang/russian.lng; do test -f "$data/$file"; done
for file in AmbrelFTPserver.html AmbrelFTPserver.ru.html help.css README.md; do
  test -f "$prefix/share/doc/ambrel-ftp-server/$file"
done
test -f "$prefix/share/man/man1/AmbrelFTPserver.1.gz"
test -f "$prefix/share/icons/hicolor/scalable/apps/ambrel-ftp-server.svg"
test "$(readlink -f "$prefix/bin/AmbrelFTPserver")" = "$exe"
desktop-file-validate "$prefix/share/applications/ambrel-ftp-server.desktop"
grep -q "^Exec=\"$exe\"" "$prefix/share/applications/ambrel-ftp-server.desktop"
# "Share over FTP" is a file-manager action that asks the program with /ADD;
# no application entry may claim folders, or opening a folder would share it.
! grep -rq "MimeType=.*inode/directory" "$prefix/share/applications"
for action in kio/servicemenus/ambrel-ftp-server-share.desktop nemo/actions/ambrel-ftp-server-share.nemo_action \
              file-manager/actions/ambrel-ftp-server-share.desktop; do
  grep -qx "Name=Share over FTP" "$prefix/share/$action"
  grep -Eq "^Exec=\"?$exe\"? /ADD %[fF]$" "$prefix/share/$action"
done
grep -q "^PROGRAM = \"$exe\"$" "$prefix/share/nautilus-python/extensions/ambrel-ftp-server-share.py"

# Started through the link in bin/, the program finds its data folder.
mkdir -m 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
unset XDG_DATA_HOME
"$prefix/bin/AmbrelFTPserver" --help | grep -qx "Language files and help: $data/"

unit="$prefix/share/systemd/user/ambrel-ftp-server.service"
test -f "$unit"
if command -v systemd-analyze >/dev/null; then
  systemd-analyze --user unit-paths | grep -qx "$prefix/share/systemd/user"
fi
grep -qx "ExecStart=\"$exe\" --headless" "$unit"
type=exec
grep -q '^SYSTEMD_FOUND:INTERNAL=1$' "$build/CMakeCache.txt" && type=notify
grep -qx "Type=$type" "$unit"
grep -qx "Restart=on-failure" "$unit"
if ! command -v systemd-analyze >/dev/null; then
  echo "SKIPPED: systemd-analyze is not installed; the service unit is not verified"
else
  # verify warns about what it ignores without failing: any output fails.
  if ! report="$(systemd-analyze --user verify "$unit" 2>&1)" && grep -q "Failed to initialize manager" <<<"$report"; then
    echo "SKIPPED: systemd-analyze cannot run here ($report); the service unit is not verified"
  elif [ -n "$report" ]; then
    echo "$report"
    exit 1
  fi
fi
echo "install layout ok"
