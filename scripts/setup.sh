#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures (with PDF datasheets read
# directly) and builds into build/.
#   BUILD_DIR=DIR   build folder (default build)
#   VXT_WERROR=ON   warnings are errors (CI)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libicu-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev qt6-base-dev xvfb xauth clang libclang-rt-14-dev
          libpoppler-cpp-dev poppler-utils python3 time)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DVXT_WERROR="${VXT_WERROR:-OFF}" -DVXT_PDF=ON >/dev/null
fi
cmake --build "$BUILD_DIR"
