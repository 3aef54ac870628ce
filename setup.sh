#!/usr/bin/env bash
# Installs Velka's build stack on Debian 12 (idempotent) and builds its programs into build/.
set -euo pipefail
cd "$(dirname "$0")"

# SQLCipher 4.6 with FTS5 comes from bookworm-backports; bookworm's own 3.4 lacks FTS5.
BACKPORTS=/etc/apt/sources.list.d/bookworm-backports.sources

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git clang-format
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
    qt6-qpa-plugins libqt6svg6 libgl-dev libxcb1-dev
    libssl-dev libcurl4-openssl-dev libgumbo-dev libsecret-1-dev libical-dev
    libebook1.2-dev evolution-data-server
    libtesseract-dev tesseract-ocr tesseract-ocr-eng libphonenumber-dev
    qt6-multimedia-dev libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us pocketsphinx-testdata
    fonts-inter adwaita-icon-theme
    gnome-keyring libsecret-tools dbus dbus-x11 xvfb xauth
    shared-mime-info desktop-file-utils xdg-utils
)
BACKPORT_PACKAGES=(libsqlcipher-dev libsqlcipher1 sqlcipher)

need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup.sh: installing packages needs root (run it as root or with sudo)" >&2
        exit 1
    fi
}

missing=()
for p in "${PACKAGES[@]}" "${BACKPORT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# An installed SQLCipher older than 4 is bookworm's own: replace it with the backport.
if dpkg-query -W -f='${Version}' libsqlcipher-dev 2>/dev/null | grep -q '^3\.'; then
    missing+=(libsqlcipher-dev)
fi

if [ "${#missing[@]}" -gt 0 ]; then
    need_root
    export DEBIAN_FRONTEND=noninteractive
    if [ ! -f "$BACKPORTS" ] && ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        cat > "$BACKPORTS" <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    fi
    apt-get update -q
    apt-get install -y -q -t bookworm-backports "${BACKPORT_PACKAGES[@]}"
    apt-get install -y -q "${PACKAGES[@]}"
fi

# Fail loudly on a SQLCipher without FTS5.
if ! echo "CREATE VIRTUAL TABLE t USING fts5(x);" | sqlcipher ":memory:" >/dev/null 2>&1; then
    echo "setup.sh: the installed SQLCipher has no FTS5; install libsqlcipher-dev 4.6 from bookworm-backports" >&2
    exit 1
fi

LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Clones side by side share the compiler cache: paths below the folder that holds them are
# hashed relative to the build folder, and the build folder itself is not hashed.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$(pwd)")}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
GENERATOR=()
command -v ninja >/dev/null && [ ! -f build/CMakeCache.txt ] && GENERATOR=(-G Ninja)

# VELKA_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake -S . -B build "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKA_WERROR="${VELKA_WERROR:-OFF}" "${LAUNCHER[@]}" >/dev/null
# Only what running Velka needs: the tests are built by the first test ctest runs, the benchmarks
# by `cmake --build build --target velka_benchmarks`. Velka registers its velka: links and backup
# file type for each user at its first start.
cmake --build build --parallel "$(nproc)"
