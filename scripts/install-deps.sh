#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# chromium renders the HTML page in a test (headless, no display needed);
# parallel runs scripts/convert-tree.sh; clang-format checks the layout of
# the sources in CI.
set -euo pipefail
# clang and its runtime libraries build the fuzzers (libFuzzer). The Python
# package builds with Debian's interpreter, pybind11 and numpy (no package
# index is needed): see python/setup.py.
pkgs=(build-essential cmake ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev chromium parallel clang-format clang libclang-rt-14-dev
      python3-dev python3-venv python3-setuptools python3-wheel pybind11-dev python3-pybind11
      python3-numpy python3-pytest)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
