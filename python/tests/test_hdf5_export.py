"""zarf.export_hdf5 writes what h5py reads back: a dataset per channel with
the values as the binding reads them, properties and timing as attributes."""

import datetime as dt
import os
import sys

import numpy as np
import pytest

import zarf
from samples import NUMERIC, sample

h5py = pytest.importorskip("h5py")

START = dt.datetime(2024, 3, 1, 8, 0, 0, 123456, tzinfo=dt.timezone.utc)


@pytest.fixture
def source(path):
    with zarf.File(path, "w") as f:
        f.properties.update(operator="lab 3", start=START, trials=np.int16(7))
        numbers = f.create_group("numbers")
        numbers.properties["rate"] = 1000.0
        for dtype in NUMERIC:
            channel = numbers.create_channel(np.dtype(dtype).name, dtype)
            channel.append(sample(dtype)[:12])
            f.flush()
            channel.append(sample(dtype)[12:])
        volts = numbers["float64"]
        volts.properties.update(unit_string="V", wf_increment=0.001, wf_start_offset=0.5, wf_start_time=START)
        other = f.create_group("other/odd%")
        other.create_channel("log", str).append(["first", "ünïcödé", ""])
        stamps = np.zeros(2, zarf.TIMESTAMP_DTYPE)
        stamps["seconds"], stamps["fraction"] = [-3, 1 << 40], [1, (1 << 64) - 1]
        other.create_channel("when", "datetime64").append(stamps)
        scaled = other.create_channel("scaled", np.int16)
        scaled.append(np.array([1, 2, 3], dtype=np.int16))
        scaled.scales.linear(2.0, 0.5)
        other.create_channel("empty", np.float32)
    return path


def test_round_trip_through_h5py(source, tmp_path):
    target = str(tmp_path / "out.h5")
    zarf.export_hdf5(source, target)
    with zarf.File(source) as f, h5py.File(target, "r") as h:
        assert h.attrs["operator"] == "lab 3" and h.attrs["trials"] == 7
        assert h.attrs["start"] == "2024-03-01T08:00:00.123456000Z"
        assert list(h) == sorted(["numbers", "other%2Fodd%25"])
        assert h["other%2Fodd%25"].attrs["zarf_name"] == "other/odd%"
        assert h["numbers"].attrs["rate"] == 1000.0
        for dtype in NUMERIC:
            name = np.dtype(dtype).name
            dataset = h["numbers"][name]
            assert dataset.dtype == np.dtype(dtype) and dataset.shape == (25,)
            np.testing.assert_array_equal(dataset[:], f["numbers"][name][:])
        volts = h["numbers/float64"]
        assert volts.attrs["unit_string"] == "V" and volts.attrs["wf_increment"] == 0.001
        assert volts.attrs["wf_start_offset"] == 0.5 and volts.attrs["zarf_name"] == "float64"
        assert volts.attrs["wf_start_time"] == "2024-03-01T08:00:00.123456000Z"
        other = h["other%2Fodd%25"]
        assert [v.decode() for v in other["log"][:]] == ["first", "ünïcödé", ""]
        np.testing.assert_array_equal(other["when"][:], f["other/odd%"]["when"].read(exact_timestamps=True))
        np.testing.assert_array_equal(other["scaled"][:], [2.5, 4.5, 6.5])
        assert other["scaled"].attrs["zarf_values"] == "scaled"
        assert "zarf_values" not in volts.attrs
        assert other["empty"].shape == (0,)


def test_the_target_must_not_exist(source, tmp_path):
    target = tmp_path / "out.h5"
    target.write_bytes(b"keep")
    with pytest.raises((FileExistsError, OSError)):
        zarf.export_hdf5(source, target)
    assert target.read_bytes() == b"keep"


def test_an_open_file_can_be_exported_and_stays_open(source, tmp_path):
    with zarf.File(source) as f:
        zarf.export_hdf5(f, os.path.join(tmp_path, "out.h5"))
        assert not f.closed and len(f["numbers"]) == len(NUMERIC)


def test_without_h5py_the_error_names_the_package(source, tmp_path, monkeypatch):
    monkeypatch.setitem(sys.modules, "h5py", None)
    with pytest.raises(ImportError, match="apt-get install python3-h5py"):
        zarf.export_hdf5(source, str(tmp_path / "out.h5"))
