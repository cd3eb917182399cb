#!/usr/bin/env bash
# Configures and builds into build/ (tarnbeck-cli ends up at build/tarnbeck-cli).
# Arguments are build targets (default: everything, tests and benchmarks
# included). TARNBECK_WERROR=ON turns warnings into errors, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNBECK_WERROR="${TARNBECK_WERROR:-OFF}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
