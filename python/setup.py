"""pip's build of the package quenwell (pip install --no-build-isolation .
from this folder): the extension from the same C++ sources the CMake tree
builds it from (python/CMakeLists.txt), with Debian's pybind11, {fmt} and
fast_float, and the version of the project (the root CMakeLists.txt)."""
import os
import re
from pathlib import Path

import pybind11
from setuptools import Extension, setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent

VERSION = re.search(r"project\(Quenwell VERSION ([0-9.]+)",
                    (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")).group(1)

# res/version.h as CMake writes it from res/version.h.in.
GENERATED = HERE / "build" / "generated"
_parts = (VERSION.split(".") + ["", "", "", ""])[:4]
_header = (ROOT / "res" / "version.h.in").read_text(encoding="utf-8")
for _name, _value in zip(["MAJOR", "MINOR", "PATCH", "TWEAK"], _parts):
    _header = _header.replace(f"@PROJECT_VERSION_{_name}@", _value)
_header = _header.replace("@PROJECT_VERSION@", VERSION)
(GENERATED / "res").mkdir(parents=True, exist_ok=True)
if not (GENERATED / "res" / "version.h").exists() or \
        (GENERATED / "res" / "version.h").read_text(encoding="utf-8") != _header:
    (GENERATED / "res" / "version.h").write_text(_header, encoding="utf-8")

# The layers the extension links in the tree: the core, the CSV, table and
# workbook libraries, the diagrams without Qt and the batch tool without its
# main and its Qt module.
LAYERS = ["core", "csv", "table", "diagram", "workbook", "cli"]
NOT_LINKED = {"cli/main.cpp", "cli/plot_module.cpp", "diagram/plot.cpp", "diagram/qt_canvas.cpp"}
SOURCES = sorted(str(p.relative_to(ROOT)) for layer in LAYERS for p in (ROOT / layer).rglob("*.cpp")
                 if str(p.relative_to(ROOT)) not in NOT_LINKED)

extension = Extension(
    "quenwell._core",
    sources=["python/src/module.cpp"] + SOURCES,
    include_dirs=[str(ROOT), str(GENERATED), pybind11.get_include()],
    define_macros=[("FMT_HEADER_ONLY", "1")],
    # -ffp-contract=off: the same bits as every other build (quenwell::exact_fp).
    extra_compile_args=["-std=c++17", "-O2", "-ffp-contract=off", "-fvisibility=hidden"],
    extra_link_args=["-pthread"],
    libraries=["zip", "expat"],  # the workbook library's (libzip-dev, libexpat1-dev)
    language="c++",
)


def relative_to_root(ext):
    ext.sources = [str(ROOT / s) for s in ext.sources]
    return ext


setup(
    name="quenwell",
    version=VERSION,
    description="Fluid-inclusion microthermometry: XNaCl and salinity in H2O-NaCl-CaCl2, "
                "the heating stage in H2O-NaCl",
    license="MIT",
    packages=["quenwell"],
    package_data={"quenwell": ["__init__.pyi", "py.typed"]},
    ext_modules=[relative_to_root(extension)],
    python_requires=">=3.9",
    install_requires=["numpy", "pandas"],
    zip_safe=False,
    options={"build_ext": {"parallel": os.cpu_count() or 1}},
)
