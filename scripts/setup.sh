#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

# Debian 12 packages needed to build, test and run Thesaro ME.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-multimedia-dev qt6-qpa-plugins
  libgl-dev libsqlite3-dev sqlite3 libssl-dev libbibutils-dev libzip-dev zlib1g-dev libhunspell-dev hunspell-en-us hunspell-en-gb hunspell-de-de
  adwaita-icon-theme fonts-dejavu-core
  pandoc citation-style-language-styles weasyprint fonts-liberation2 poppler-utils strace ccache clang-format
  desktop-file-utils appstream shared-mime-info
)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {
  # A compiler cache makes the next build fast, this clone's or another's of the same code.
  local cache=()
  if command -v ccache >/dev/null; then
    cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Precompiled headers are hashed by content, not by their time.
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true \
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  fi
  # A writer's build: full debug information, and no new compiler's warning stops it.
  # The arguments after these (the test command's) take their place.
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${cache[@]}" \
    -DTHESARO_STRICT=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG=-g "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
