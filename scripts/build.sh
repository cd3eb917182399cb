#!/usr/bin/env bash
# Configures and builds into build/ (tarnbeck-cli ends up at build/tarnbeck-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNBECK_WERROR=ON
cmake --build build -j"$(nproc)"
