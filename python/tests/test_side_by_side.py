"""Every row of docs/h5py-side-by-side.md runs: both code cells of a Python
row (with equal values where the row says "same"), and the zarf command of
a tool row. Rows marked with a dagger use zarf commands still being added
and are skipped while the tool refuses them as a wrong command line."""

import os
import re
import shlex
import shutil
import subprocess

import numpy as np
import pytest

import zarf

h5py = pytest.importorskip("h5py")
pd = pytest.importorskip("pandas")
da = pytest.importorskip("dask.array")
import zarf.dask  # noqa: E402

DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "h5py-side-by-side.md")
CODE = re.compile(r"`([^`]+)`")


def rows(kind):
    """(task, cells) of the table under the heading that names kind."""
    found, inside = [], False
    with open(DOCUMENT, encoding="utf-8") as text:
        for line in text:
            if line.startswith("## "):
                inside = kind in line
            elif inside and line.startswith("| ") and not line.startswith("| Task"):
                cells = [c.strip() for c in line.strip().strip("|").split(" | ")]
                found.append((cells[0], cells[1:]))
    return found


PYTHON_ROWS = rows("Python")
TOOL_ROWS = rows("Command line")


def record(directory):
    """run.zarf and copy.zarf with their HDF5 exports run.h5 and copy.h5."""
    with zarf.File(os.path.join(directory, "run.zarf"), "w") as f:
        daq1 = f.create_group("daq1")
        daq1.create_channel("noise", np.float64).append(np.random.default_rng(1).normal(0, 0.1, 2000))
        sine = daq1.create_channel("sine_5Hz", np.float64)
        for second in range(2):
            sine.append(np.sin(2 * np.pi * 5 * np.arange(second * 1000, (second + 1) * 1000) / 1000))
            f.flush()
        sine.properties.update(wf_increment=0.001, unit_string="V")
    shutil.copy(os.path.join(directory, "run.zarf"), os.path.join(directory, "copy.zarf"))
    for name in ("run", "copy"):
        zarf.export_hdf5(os.path.join(directory, name + ".zarf"), os.path.join(directory, name + ".h5"))


@pytest.fixture
def folder(tmp_path, monkeypatch):
    record(str(tmp_path))
    monkeypatch.chdir(tmp_path)
    return tmp_path


def run_cell(code, namespace):
    """The value of an expression, or None after running a statement."""
    try:
        compiled = compile(code, "<table>", "eval")
    except SyntaxError:
        exec(compile(code, "<table>", "exec"), namespace)
        return None
    return eval(compiled, namespace)


def test_the_tables_have_rows():
    assert len(PYTHON_ROWS) > 15 and len(TOOL_ROWS) > 5
    assert all(len(cells) == 3 for _, cells in PYTHON_ROWS) and all(len(cells) == 2 for _, cells in TOOL_ROWS)


@pytest.mark.parametrize("task, cells", PYTHON_ROWS, ids=[task for task, _ in PYTHON_ROWS])
def test_python_row(folder, task, cells):
    h5_code, zarf_code, result = cells
    opened = {"h5py": (h5py.File("run.h5", "r"), h5py.File("copy.h5", "r+")),
              "zarf": (zarf.File("run.zarf", "r"), zarf.File("copy.zarf", "r+"))}
    try:
        values = {}
        for side, code in (("h5py", h5_code), ("zarf", zarf_code)):
            f, w = opened[side]
            namespace = {"np": np, "pd": pd, "da": da, "h5py": h5py, "zarf": zarf, "f": f, "w": w}
            spans = CODE.findall(code)
            assert spans or code == "\u2014", f"{side} cell of {task!r} holds no code"
            values[side] = [run_cell(span, namespace) for span in spans]
        if result == "same":
            for value in values["zarf"]:
                np.testing.assert_array_equal(np.asarray(value), np.asarray(values["h5py"][0]))
    finally:
        for f, w in opened.values():
            f.close()
            w.close()


@pytest.mark.parametrize("task, cells", TOOL_ROWS, ids=[task for task, _ in TOOL_ROWS])
def test_tool_row(folder, task, cells):
    cli = os.environ.get("ZARF_CLI")
    if not cli:
        pytest.skip("ZARF_CLI does not name the zarf tool")
    spans = CODE.findall(cells[1])
    assert spans and all(s.startswith("zarf ") for s in spans), cells[1]
    for span in spans:
        result = subprocess.run([cli] + shlex.split(span)[1:], capture_output=True, text=True, timeout=60)
        assert result.returncode == 0, f"{span}: {result.stderr}"
        # Like h5diff, zarf diff says nothing about files that are equal.
        if not span.startswith("zarf diff"):
            assert result.stdout.strip(), f"{span} printed nothing"
