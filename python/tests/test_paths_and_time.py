"""Object paths agree with the library's own builder; timestamps convert
exactly."""

import ctypes
import datetime as dt

import numpy as np
import pytest

import zarf
from zarf._library import lib, take_string
from zarf.paths import split_path

NAMES = [("g", None), ("g", "c"), ("a'b", "c"), ("x/y", "''"), ("Grüße", "µV"), (None, None)]


@pytest.mark.parametrize("group, channel", NAMES)
def test_paths_match_the_library(group, channel):
    out = ctypes.c_void_p()
    encode = lambda s: s.encode() if s is not None else None  # noqa: E731
    assert lib.ZrfCreateObjPathU(ctypes.byref(out), encode(group), encode(channel)) == 0
    path = take_string(out)
    assert zarf.object_path(group, channel) == path
    assert split_path(path) == (group or "", channel or "")


@pytest.mark.parametrize("given", ["run.zarf", "./run.zarf"])
def test_the_file_object_is_named_after_the_file(tmp_path, monkeypatch, given):
    monkeypatch.chdir(tmp_path)
    with zarf.File(given, "w") as f:
        f.properties["title"] = "the file object is written with its name"
    with zarf.File(given) as f:
        assert f.properties["name"] == "run"


def test_channel_without_group_is_refused():
    with pytest.raises(ValueError):
        zarf.object_path(None, "c")


def test_names_with_quotes_survive_the_file(path):
    with zarf.File(path, "w") as f:
        f.create_group("it's").create_channel("a/'b'", np.int8).append([1])
    with zarf.File(path) as f:
        assert list(f) == ["it's"]
        assert list(f["it's"]) == ["a/'b'"]


DATETIMES = ["1970-01-01T00:00:00", "1969-12-31T23:59:59.000000001", "2000-02-29T23:59:59.999999999",
             "1677-09-22T00:00:00", "2262-04-11T23:47:16.854775807"]


def test_datetime64_to_timestamps_and_back():
    values = np.array(DATETIMES, dtype="datetime64[ns]")
    pairs = zarf.datetime64_to_timestamps(values)
    np.testing.assert_array_equal(zarf.timestamps_to_datetime64(pairs), values)
    assert (pairs["seconds"][1], pairs["fraction"][1]) == (-1, (1 << 64) // 10**9)


@pytest.mark.parametrize("value, expected", [
    (dt.datetime(1970, 1, 1, 0, 0, 1, 500000), zarf.Timestamp(1, 1 << 63)),
    (dt.datetime(1970, 1, 1, 2, 0, 0, tzinfo=dt.timezone(dt.timedelta(hours=2))), zarf.Timestamp(0, 0)),
    (np.datetime64("1969-12-31T23:59:59.75"), zarf.Timestamp(-1, 3 << 62)),
])
def test_timestamp_from_python_values(value, expected):
    assert zarf.Timestamp.coerce(value) == expected


def test_timestamp_to_python_values():
    stamp = zarf.Timestamp(86400, 1 << 62)
    assert stamp.to_datetime() == dt.datetime(1970, 1, 2, 0, 0, 0, 250000, tzinfo=dt.timezone.utc)
    assert stamp.to_datetime64() == np.datetime64("1970-01-02T00:00:00.25")
    assert float(stamp) == 86400.25
