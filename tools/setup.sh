#!/usr/bin/env bash
# Installs, without questions and only when missing, everything the build, the tests,
# the benchmarks, the demo and the package need: Debian packages and the pinned npm font packages.
# With --fuzz, also the compiler and runtime of the fuzz targets (clang, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build ccache g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev qcoro-qt6-dev qt6-svg-dev
    qt6-translations-l10n qt6-httpserver-dev libqt6opengl6-dev
    libbenchmark-dev libcurl4-openssl-dev zlib1g-dev
    openssl ca-certificates curl fontconfig fonts-dejavu-core
    xvfb xauth imagemagick hyperfine mawk time clang-format
    dpkg-dev file desktop-file-utils appstream
    clickhouse-server clickhouse-client
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Fonts: pinned in package.json and the lock file; the build works without them.
if [ ! -d node_modules/geist ] || [ ! -d node_modules/lucide-static ] ||
    [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "setup: installing font packages"
    npm ci --no-audit --no-fund --loglevel=error || echo "setup: font packages unavailable; system fonts will be used" >&2
fi
