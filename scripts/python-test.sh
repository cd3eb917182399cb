#!/usr/bin/env bash
# Builds the Python package into a virtual environment of Debian's interpreter
# (/usr/bin/python3, whose numpy, pybind11 and pytest come from Debian; a
# python3 earlier on the PATH may lack them) and runs its tests against the
# console program of build/.
#   python-test.sh [VENV]      (default build/python-venv)
set -euo pipefail
cd "$(dirname "$0")/.."
venv=${1:-build/python-venv}
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/python" -m pip install --no-build-isolation --no-index --quiet ./python
TARNBECK_CLI=${TARNBECK_CLI:-$PWD/build/tarnbeck-cli} "$venv/bin/python" -m pytest -q python/tests
