"""Shared fixtures. The binding is imported from the source tree; the
library comes from ZARF_LIBRARY (CTest sets it to the library just built)."""

import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import zarf  # noqa: E402


@pytest.fixture
def path(tmp_path):
    """A fresh file path in a temporary directory."""
    return str(tmp_path / "run.zarf")

