# Shared by scripts/run and scripts/test: the packages the project needs and
# the build step. Sourced, not run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build, the tests and the program need on a fresh Debian.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev python3 curl lftp desktop-file-utils)
# OpenSSL 3 for explicit FTPS; its command-line tool for the TLS tests.
packages+=(libssl-dev openssl)
# libsodium for the Argon2id hash of the optional access password.
packages+=(libsodium-dev)
# Readiness reported to systemd and the DNS-SD announcement through Avahi;
# the packager's tools, the service manager's checker, and an Avahi daemon
# with its message bus and browser for the tests of the system install.
packages+=(libsystemd-dev libavahi-client-dev dpkg-dev file systemd avahi-daemon avahi-utils dbus-daemon iproute2)
# Debian's checkers of a package, for the package test: lintian,
# hardening-check (in devscripts), the AppStream validator and man.
packages+=(lintian devscripts appstream man-db)
# More real FTP clients for the end-to-end tests.
packages+=(rclone ncftp python3-aioftp tnftp)
# Qt 6 Widgets for the window layer (its offscreen platform runs the widget
# tests); a font for its texts; Xvfb to look at the windows without a desktop.
packages+=(qt6-base-dev fonts-dejavu-core xvfb xauth)
# libmicrohttpd: the HTTP server library of the web side.
packages+=(libmicrohttpd-dev)
# Headless Chromium driven through its DevTools protocol, for the browser
# tests of the web side.
packages+=(chromium python3-websocket)
# QR codes of the server's address in the window (for phones).
packages+=(libqrcodegencpp-dev)
# rclone, a real client of machine listings and file times, for the tests.
packages+=(rclone)
# clang with its libFuzzer runtime for the fuzz targets (scripts/fuzz).
packages+=(clang libclang-rt-dev)
# Only for scripts/screenshots: a window manager, a panel with a tray, the
# tools that drive and photograph an X display, and a Qt theme that sets the
# font and the colours as a desktop's settings would.
screenshot_packages=(openbox tint2 x11-apps netpbm xdotool qt6ct)
# Only for bench/web_throughput.py: Debian's nginx, the web side's yardstick.
bench_packages=(nginx-light)

ensure_packages() {
  local missing=() p
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure DIR [cmake options...]
configure() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

# build DIR [cmake options...]: everything, the tests included
build() {
  configure "$@"
  cmake --build "$1" -j "$(nproc)"
}
