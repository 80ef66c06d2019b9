# Builds the extension hcapair._core with CMake, from the repository around
# this folder: CMakeLists.txt alone names the module's sources and the
# floating-point rules, for the programs and the module alike, so that the
# module writes the same bytes. Needs cmake (3.20 or later) and a C++17
# compiler.
#
# HCAPAIR_SANITIZE=1 builds with AddressSanitizer and UBSan, HCAPAIR_TSAN=1
# with ThreadSanitizer, for the tests; each in a build folder of its own, so
# that no build takes another's objects for up to date. HCAPAIR_BUILD_JOBS
# sets how many compilers run at once (2 by default).
import glob
import importlib.machinery
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)

if not os.path.isfile(os.path.join(root, "CMakeLists.txt")):
    sys.exit(
        "hcapair: the C++ sources are not beside this folder; build from a "
        "checkout of the repository: pip install ./python"
    )

with open(os.path.join(root, "VERSION")) as f:
    version = f.readline().strip()


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            sys.exit("hcapair: cmake not found; install CMake 3.20 or later")
        import pybind11

        tsan = bool(os.environ.get("HCAPAIR_TSAN"))
        sanitize = bool(os.environ.get("HCAPAIR_SANITIZE"))
        variant = "tsan" if tsan else "sanitize" if sanitize else "release"
        build = os.path.join(here, "build", "cmake-" + variant)
        configure = [
            cmake, "-S", root, "-B", build,
            "-DCMAKE_BUILD_TYPE=Release",
            "-DHCAPAIR_PYTHON=ON",
            "-DHCAPAIR_TESTS=OFF",
            "-DHCAPAIR_BENCH=OFF",
            "-DHCAPAIR_SANITIZE=" + ("ON" if sanitize else "OFF"),
            "-DHCAPAIR_TSAN=" + ("ON" if tsan else "OFF"),
            "-DPython_EXECUTABLE=" + sys.executable,
            "-Dpybind11_DIR=" + pybind11.get_cmake_dir(),
        ]
        # nlohmann/json from a folder of one's own, where the system has none.
        if os.environ.get("HCAPAIR_NLOHMANN_JSON"):
            configure.append(
                "-DHCAPAIR_NLOHMANN_JSON=" + os.environ["HCAPAIR_NLOHMANN_JSON"])
        jobs = os.environ.get("HCAPAIR_BUILD_JOBS", "2")
        subprocess.check_call(configure)
        subprocess.check_call(
            [cmake, "--build", build, "--target", "hcapair_python", "-j", jobs])
        suffix = importlib.machinery.EXTENSION_SUFFIXES[0]
        built = glob.glob(os.path.join(build, "python", "_core*" + suffix))
        if len(built) != 1:
            sys.exit("hcapair: the build made no single _core%s" % suffix)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    version=version,
    ext_modules=[Extension("hcapair._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
