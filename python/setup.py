"""Builds the tarnbeck package: CMake compiles the extension module
tarnbeck._tarnbeck from this repository's sources (the engine, the public
library and the binding in python/src) with pybind11 and the interpreter that
runs this script.

    /usr/bin/python3 -m venv --system-site-packages .venv
    .venv/bin/python -m pip install --no-build-isolation ./python
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(tarnbeck VERSION ([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures the project with only the module on, builds it, and puts
    it where setuptools packs extension modules."""

    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        build = Path(self.build_temp).resolve() / "cmake"
        built = build / "module"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=" + os.environ.get("TARNBECK_BUILD_TYPE", "Release"),
            "-DTARNBECK_BUILD_PYTHON=ON",
            "-DTARNBECK_BUILD_TESTS=OFF",
            "-DTARNBECK_BUILD_BENCH=OFF",
            "-DTARNBECK_BUILD_GUI=OFF",
            "-DPython_EXECUTABLE=" + sys.executable,
            "-DCMAKE_LIBRARY_OUTPUT_DIRECTORY=" + str(built),
        ]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        try:
            import pybind11  # Debian's python3-pybind11 says where its CMake files are

            configure.append("-Dpybind11_DIR=" + pybind11.get_cmake_dir())
        except ImportError:
            pass  # pybind11-dev's files in /usr/lib/cmake are found without help
        subprocess.run(configure, check=True)
        jobs = str(os.cpu_count() or 1)
        subprocess.run(
            ["cmake", "--build", str(build), "--target", "tarnbeck_python", "-j", jobs],
            check=True,
        )
        modules = list(built.glob("_tarnbeck*.so"))
        if len(modules) != 1:
            raise RuntimeError(f"expected one built module in {built}, found {modules}")
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(modules[0], target)


setup(
    name="tarnbeck",
    version=version(),
    description="Reads, converts and writes JCAMP-DX spectra with Tarnbeck's engine",
    packages=["tarnbeck"],
    package_data={"tarnbeck": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("tarnbeck._tarnbeck")],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy"],
    zip_safe=False,
)
