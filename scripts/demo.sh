#!/usr/bin/env bash
# Builds the console program (only it) and converts the bundled example into
# examples/new/. Standard input is closed, so the confirmation takes its
# default (go on).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh tarnbeck-cli
./build/tarnbeck-cli examples/h1-sample.jdx keep=1 </dev/null
echo "Converted file: examples/new/h1-sample.jdx (session log: ./tarnbeck.log)"
