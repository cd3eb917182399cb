#!/usr/bin/env bash
# Builds the program and converts the bundled example into examples/new/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
./build/tarnbeck-cli examples/*.jdx || true
