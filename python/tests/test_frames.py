"""Channels as pandas Series and DataFrames and xarray Datasets, with time
axes from the timing properties and properties as attributes; without
pandas or xarray the methods name the package to install."""

import datetime as dt
import sys

import numpy as np
import pytest

import zarf

pd = pytest.importorskip("pandas")
xr = pytest.importorskip("xarray")

START = dt.datetime(2024, 1, 2, 3, 4, 5, tzinfo=dt.timezone.utc)


@pytest.fixture
def recording(path):
    with zarf.File(path, "w") as f:
        f.properties["operator"] = "lab 3"
        daq = f.create_group("daq")
        daq.properties["rate"] = 4.0
        for name, values in (("volts", np.arange(8) * 0.5), ("amps", np.arange(8) * -1.0)):
            channel = daq.create_channel(name, np.float64)
            channel.append(values)
            channel.properties.update(wf_increment=0.25, wf_start_time=START, unit_string=name[0].upper())
        daq.create_channel("counts", np.int16).append(np.arange(8, dtype=np.int16))
        slow = f.create_group("slow").create_channel("temperature", np.float32)
        slow.append([20.0, 20.5])
        slow.properties.update(wf_increment=2.0, wf_start_offset=1.0)
    return path


TIME_AXES = [
    ("volts", "auto", pd.DatetimeIndex(np.datetime64("2024-01-02T03:04:05") + np.arange(8) * np.timedelta64(250, "ms"))),
    ("volts", "relative", pd.Index(np.arange(8) * 0.25)),
    ("volts", "index", pd.RangeIndex(8)),
    ("counts", "auto", pd.RangeIndex(8)),
]


@pytest.mark.parametrize("name, time, index", TIME_AXES, ids=[f"{n}-{t}" for n, t, _ in TIME_AXES])
def test_to_series_takes_its_index_from_the_timing(recording, name, time, index):
    with zarf.File(recording) as f:
        series = f["daq"][name].to_series(time=time)
        np.testing.assert_array_equal(series.values, f["daq"][name][:])
    assert series.name == name
    np.testing.assert_array_equal(series.index.values, index.values)
    if name == "volts":
        assert series.attrs["unit_string"] == "V" and series.attrs["wf_increment"] == 0.25
        assert series.attrs["wf_start_time"] == np.datetime64("2024-01-02T03:04:05")


def test_to_series_relative_starts_at_the_offset(recording):
    with zarf.File(recording) as f:
        np.testing.assert_array_equal(f["slow/temperature"].to_series().index, [1.0, 3.0])
        with pytest.raises(KeyError, match="wf_start_time"):
            f["slow/temperature"].to_series(time="absolute")


def test_to_dataframe_has_a_column_per_channel(recording):
    with zarf.File(recording) as f:
        frame = f["daq"].to_dataframe()
        assert list(frame.columns) == ["volts", "amps", "counts"]
        assert frame["counts"].dtype == np.int16
        np.testing.assert_array_equal(frame["amps"], np.arange(8) * -1.0)
        assert frame.index[1] == pd.Timestamp("2024-01-02T03:04:05.25")
        assert frame.attrs["volts"]["unit_string"] == "V"
        assert list(f["daq"].to_dataframe(channels=["counts"]).columns) == ["counts"]


def test_to_dataframe_refuses_channels_of_unequal_length(recording):
    with zarf.File(recording, "a") as f:
        f["daq/amps"].append([1.0])
        with pytest.raises(ValueError, match="differ in length"):
            f["daq"].to_dataframe()


def test_to_xarray_shares_dimensions_of_equal_timing(recording):
    with zarf.File(recording) as f:
        ds = f.to_xarray()
        group = f["daq"].to_xarray()
    assert set(ds.data_vars) == {"daq/volts", "daq/amps", "daq/counts", "slow/temperature"}
    assert ds["daq/volts"].dims == ds["daq/amps"].dims == ("time",)
    assert ds["daq/counts"].dims == ("sample",)
    assert ds["slow/temperature"].dims == ("time_1",)
    np.testing.assert_array_equal(ds["time_1"], [1.0, 3.0])
    assert ds["time"].dtype == np.dtype("datetime64[ns]")
    assert ds.attrs["operator"] == "lab 3" and ds["daq/volts"].attrs["unit_string"] == "V"
    assert set(group.data_vars) == {"volts", "amps", "counts"} and group.attrs["rate"] == 4.0
    np.testing.assert_array_equal(group["volts"], np.arange(8) * 0.5)


@pytest.mark.parametrize("module, call", [
    ("pandas", lambda f: f["daq/volts"].to_series()),
    ("pandas", lambda f: f["daq"].to_dataframe()),
    ("xarray", lambda f: f.to_xarray()),
])
def test_without_the_library_the_error_names_the_package(recording, monkeypatch, module, call):
    monkeypatch.setitem(sys.modules, module, None)   # import fails as if not installed
    with zarf.File(recording) as f:
        with pytest.raises(ImportError, match=f"apt-get install python3-{module}"):
            call(f)
