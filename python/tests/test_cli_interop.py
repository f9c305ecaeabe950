"""Files travel between the binding and the zarf command-line tool (a C++
client of the library): the tool's demo recording reads in Python with the
values `zarf dump` prints, and a file written in Python dumps with the
values written."""

import csv
import io
import os
import subprocess

import numpy as np
import pytest

import zarf
from samples import NUMERIC, sample

CLI = os.environ.get("ZARF_CLI")
pytestmark = pytest.mark.skipif(not CLI or not os.path.exists(CLI), reason="zarf tool not built (ZARF_CLI)")


def dump(path, *args):
    """The columns of `zarf dump`, by channel path, as text cells."""
    out = subprocess.run([CLI, "dump", path, *args], capture_output=True, text=True, check=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    header, body = rows[0], rows[1:]
    assert header[0] == "index" and [int(r[0]) for r in body] == list(range(len(body)))
    return {name: [r[k] for r in body] for k, name in enumerate(header) if k}


def parse(cells, dtype):
    """Cells of one column, in the dtype the binding reads."""
    dtype = np.dtype(dtype)
    if dtype.kind == "O":
        return np.array(cells, dtype=object)
    if dtype.kind == "M":
        return np.array([c.rstrip("Z") for c in cells], dtype="datetime64[ns]")
    if dtype.kind == "b":
        assert set(cells) <= {"true", "false"}
        return np.array([c == "true" for c in cells])
    if dtype.kind == "c":
        return np.array([complex(c.replace("i", "j")) for c in cells], dtype=dtype)
    if dtype.kind in "iu":
        return np.array([int(c) for c in cells], dtype=dtype)
    return np.array([float(c) for c in cells], dtype=dtype)


def test_demo_recording_reads_as_dumped(tmp_path):
    path = str(tmp_path / "demo.zarf")
    subprocess.run([CLI, "demo", path, "--seconds", "0.5", "--rate", "40"], capture_output=True, check=True)
    scaled, raw = dump(path), dump(path, "--raw")
    with zarf.File(path) as f:
        seen = []
        for group in f:
            for name in f[group]:
                channel = f[group][name]
                seen.append(channel.path)
                values = channel[:]
                np.testing.assert_array_equal(values, parse(scaled[channel.path][:len(values)], channel.dtype))
                stored = channel.read(scaled=False)
                np.testing.assert_array_equal(stored, parse(raw[channel.path][:len(stored)], stored.dtype))
                assert all(c == "" for c in scaled[channel.path][len(values):])
        assert sorted(seen) == sorted(scaled)
        assert f["daq2"]["thermocouple"].read(scaled=False).dtype == np.int16


def test_python_file_dumps_with_the_written_values(path):
    written = {}
    with zarf.File(path, "w") as f:
        group = f.create_group("all types")
        for dtype in NUMERIC:
            written[np.dtype(dtype).name] = sample(dtype)
        written["text"] = np.array(["plain", 'with "quotes", commas', "", "ünï"], dtype=object)
        written["time"] = np.array(["2024-01-01T00:00:00.5", "1969-07-20T20:17:40"], dtype="datetime64[ns]")
        for name, values in written.items():
            channel = group.create_channel(name)
            channel.append(values[:2])
            f.flush()
            channel.append(values[2:])
    columns = dump(path)
    for name, values in written.items():
        cells = columns[zarf.object_path("all types", name)]
        np.testing.assert_array_equal(parse(cells[:len(values)], values.dtype), values, err_msg=name)
