#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need (Debian 12).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libicu-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libgl-dev
  # Qt 6.4's accessibility bridge is turned on through its own slot, behind Qt's private platform API
  qt6-base-private-dev
  libqrencode-dev libzxing-dev libsecret-1-dev libpam0g-dev
  # the keychain contract test: a private D-Bus session with its own keyring daemon
  dbus-daemon gnome-keyring
  # the keyring's unlock prompt tests answer the daemon's prompts through gcr's secret exchange
  libgcr-3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  openssl ca-certificates xauth fonts-dejavu-core
  # a "Mono" face that is not fixed-pitch behind the desktop's monospace alias: the font tests see it
  fonts-noto-mono
  qt6-qpa-plugins
  # the accessibility tests turn Qt's platform accessibility on through its private API
  qt6-base-private-dev
  # Qt's desktop-portal platform theme: the desktop's own file chooser (QT_QPA_PLATFORMTHEME=xdgdesktopportal)
  qt6-xdgdesktopportal-platformtheme
  # a private message bus for the widget reload signal's tests
  dbus
  # the desktop's accessibility bus launcher and registry: a screen reader's view of the app in the tests
  at-spi2-core
  # the desktop's screen reader: the accessibility tests hear what it says of the app (its debug log)
  orca
  # camera frames for the QR scanner through Qt Multimedia's GStreamer backend (v4l2src)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # a standard MIME parser (Python's email package) reads the upload form back in the tests
  python3
  # the app lock's tests (a PAM stack made up per test), the desktop entry's check, the start-up benchmark
  libpam-wrapper libpamtest0-dev desktop-file-utils xvfb x11-utils
  # the idle benchmark minimises the window on a bare X server as a window manager would
  libxcb1-dev
  # the keyboard's tests on a private X server type through XTEST from a small client of our own
  libxtst-dev
  # CI links with mold (preset ci-speed)
  mold
  # the sanitizer build and the libFuzzer targets (presets ci-asan, fuzz): clang 16 has
  # std::source_location with GCC 12's library, clang 14 does not
  clang-16 libclang-rt-16-dev
  # scripts/stress-suite.sh: the suite beside busy and memory-heavy processes
  stress-ng
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
