"""`pip install ./python` works offline with Debian's setuptools and NumPy:
in a virtual environment that sees the system's packages, pip builds and
installs the package without an index, and the installed package imports
and finds the library."""

import os
import shutil
import subprocess
import sys

import pytest

import zarf

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def test_pip_installs_the_package_offline(tmp_path):
    pytest.importorskip("ensurepip", reason="python3-venv is not installed")
    pytest.importorskip("setuptools")
    # pip builds in the source folder: build a copy, not the work tree.
    source = tmp_path / "src"
    source.mkdir()
    shutil.copy(os.path.join(SOURCE, "pyproject.toml"), source)
    shutil.copytree(os.path.join(SOURCE, "zarf"), source / "zarf", ignore=shutil.ignore_patterns("__pycache__"))
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python")
    env = {k: v for k, v in os.environ.items() if not k.startswith("PIP_")}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    result = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", str(source)],
                            env=env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    shown = subprocess.run([python, "-m", "pip", "show", "-f", "zarf"], env=env, capture_output=True, text=True)
    assert "zarf/dask.py" in shown.stdout and "Requires: numpy" in shown.stdout
    script = "import zarf; print(zarf.__file__); print(zarf.library_version())"
    imported = subprocess.run([python, "-c", script], cwd=str(tmp_path), env=env, capture_output=True, text=True)
    assert imported.returncode == 0, imported.stderr
    where, version = imported.stdout.split()
    assert where.startswith(str(venv)) and version == zarf.library_version()
