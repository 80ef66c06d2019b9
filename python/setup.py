# Builds the extension hcapair._core from the judge's own C++ sources in the
# repository around this folder: the same files, and the same floating-point
# rules, as the command-line programs, so the module writes the same bytes.
import glob
import os
import platform
import sys

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)

core = [
    "alignment/byte_source.cpp",
    "alignment/reader.cpp",
    "alignment/text_mode.cpp",
    "judge/judge.cpp",
    "stats/column_counts.cpp",
    "stats/pair_scores.cpp",
    "stats/significance.cpp",
    "report/console.cpp",
    "report/format.cpp",
    "report/results_table.cpp",
    "platform/windows.cpp" if sys.platform == "win32" else "platform/posix.cpp",
    "platform/rules.cpp",
    "step/file_step.cpp",
    "batch/input_files.cpp",
    "batch/input_pairs.cpp",
    "batch/judge_pair.cpp",
    "batch/pipeline.cpp",
    "report/jsonl.cpp",
    "report/results_reader.cpp",
    "report/warnings.cpp",
]
# The readers of other tools' formats: every source of pairs/, so that a
# reader added there is built without a change here.
core += sorted(
    os.path.relpath(f, root).replace(os.sep, "/")
    for f in glob.glob(os.path.join(root, "pairs", "*.cpp"))
)
missing = [f for f in core if not os.path.isfile(os.path.join(root, f))]
if missing:
    sys.exit(
        "hcapair: the C++ sources are not beside this folder (%s missing); "
        "build from a checkout of the repository: pip install ./python"
        % missing[0]
    )


# JSON Lines records are written with nlohmann/json, header-only: Debian's
# nlohmann-json3-dev, or the folder HCAPAIR_NLOHMANN_JSON names (holding
# nlohmann/json.hpp), or the copy a CMake build of the checkout made.
json_dirs = [os.environ.get("HCAPAIR_NLOHMANN_JSON", ""), "/usr/include",
             "/usr/local/include", os.path.join(root, "build", "third_party")]
json_dir = next((d for d in json_dirs
                 if d and os.path.isfile(os.path.join(d, "nlohmann", "json.hpp"))),
                None)
if json_dir is None:
    sys.exit(
        "hcapair: nlohmann/json.hpp not found; install nlohmann-json3-dev "
        "(Debian) or set HCAPAIR_NLOHMANN_JSON to the folder that holds "
        "nlohmann/json.hpp"
    )

with open(os.path.join(root, "VERSION")) as f:
    version = f.readline().strip()

# Sources are named relative to this folder, as setuptools wants them.
sources = ["src/module.cpp"] + [os.path.join("..", f) for f in core]

# Results must be the same bits as the programs': no fused multiply-add, no
# value-changing optimisation, and SSE2 doubles on 32-bit x86.
# Built with GCC or Clang, as the programs are.
flags = ["-ffp-contract=off", "-fno-fast-math"]
if platform.machine().lower() in ("i386", "i486", "i586", "i686", "x86"):
    flags += ["-msse2", "-mfpmath=sse"]
libraries = ["shell32"] if sys.platform == "win32" else []
# Gzip input is read with zlib, where the core is built with it.
macros = []
if sys.platform != "win32":
    libraries.append("z")
    macros.append(("HCAPAIR_WITH_ZLIB", "1"))
# HCAPAIR_SANITIZE=1 builds with AddressSanitizer and UBSan, for the tests;
# in a build folder of its own, so that neither build takes the other's
# objects for up to date.
sanitize = bool(os.environ.get("HCAPAIR_SANITIZE"))
if sanitize:
    flags += ["-fsanitize=address,undefined", "-fno-sanitize-recover=all",
              "-fno-omit-frame-pointer", "-g"]

# Every header of the core, so that a change to one rebuilds the module.
headers = sorted(
    os.path.relpath(h, here)
    for folder in {os.path.dirname(f) for f in core}
    for h in glob.glob(os.path.join(root, folder, "*.h"))
) + [os.path.join("..", "apps", "hcabatch", "options.h")]  # max_jobs

extension = Pybind11Extension(
    "hcapair._core",
    sources,
    include_dirs=[os.path.relpath(root, here)]
    + ([] if json_dir in ("/usr/include", "/usr/local/include") else [json_dir]),
    define_macros=macros,
    cxx_std=17,
    extra_compile_args=flags,
    extra_link_args=["-pthread"] if sys.platform != "win32" else [],
    libraries=libraries,
    depends=headers,
)
if sys.platform != "win32":
    extension.extra_compile_args.append("-pthread")
if sanitize:
    extension.extra_link_args.append("-fsanitize=address,undefined")

# Two compilers at once unless HCAPAIR_BUILD_JOBS says otherwise.
ParallelCompile("HCAPAIR_BUILD_JOBS", default=2).install()

setup(
    version=version,
    ext_modules=[extension],
    options={"build": {"build_base": "build/sanitize" if sanitize else "build/release"}},
)
