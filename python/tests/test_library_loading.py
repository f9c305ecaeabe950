"""Where the package finds libzarf.so: ZARF_LIBRARY, beside the package, or
the dynamic loader's search."""

import os
import shutil
import subprocess
import sys

import pytest

import zarf

PACKAGE = os.path.dirname(os.path.abspath(zarf.__file__))
LIBRARY = os.path.realpath(zarf.library_path())


def import_zarf(package_parent, **env):
    environment = {k: v for k, v in os.environ.items() if k not in ("ZARF_LIBRARY", "LD_LIBRARY_PATH")}
    environment.update(env)
    script = "import sys; sys.path.insert(0, sys.argv[1]); import zarf; print(zarf.library_path())"
    return subprocess.run([sys.executable, "-c", script, package_parent], env=environment,
                          capture_output=True, text=True)


def test_zarf_library_names_the_file():
    result = import_zarf(os.path.dirname(PACKAGE), ZARF_LIBRARY=LIBRARY)
    assert result.returncode == 0 and result.stdout.strip() == LIBRARY


def test_a_wrong_zarf_library_fails_the_import():
    result = import_zarf(os.path.dirname(PACKAGE), ZARF_LIBRARY="/nonexistent/libzarf.so")
    assert result.returncode != 0 and "ZARF_LIBRARY" in result.stderr


def test_library_beside_the_package(tmp_path):
    copy = tmp_path / "zarf"
    shutil.copytree(PACKAGE, copy, ignore=shutil.ignore_patterns("__pycache__"))
    os.symlink(LIBRARY, copy / "libzarf.so")
    result = import_zarf(str(tmp_path))
    assert result.returncode == 0 and result.stdout.strip() == str(copy / "libzarf.so")


def test_library_from_the_loader_search(tmp_path):
    if os.path.exists(os.path.join(PACKAGE, "libzarf.so")):
        pytest.skip("a library beside the package comes first")
    os.symlink(LIBRARY, tmp_path / "libzarf.so")
    result = import_zarf(os.path.dirname(PACKAGE), LD_LIBRARY_PATH=str(tmp_path))
    assert result.returncode == 0 and result.stdout.strip() == "libzarf.so"
