"""Values written through the binding read back unchanged: every data type,
several flushes, pending values, reopened read-only, sliced."""

import datetime as dt

import numpy as np
import pytest

import zarf
from samples import NUMERIC, sample

LAYOUTS = [
    pytest.param(4713, False, id="4713"),
    pytest.param(4712, False, id="4712"),
    pytest.param(4713, True, id="4713-big-endian"),
]


@pytest.mark.parametrize("version, big_endian", LAYOUTS)
@pytest.mark.parametrize("dtype", NUMERIC, ids=lambda d: np.dtype(d).name)
def test_numeric_channel_round_trip(path, dtype, version, big_endian):
    values = sample(dtype)
    with zarf.File(path, "w", version=version, big_endian=big_endian) as f:
        channel = f.create_group("g").create_channel("c", dtype)
        channel.append(values[:10])
        f.flush()
        channel.append(values[10:18])
        # Pending values are readable before the flush, after those in the file.
        np.testing.assert_array_equal(channel[:], values[:18])
        f.flush()
        channel.append(values[18:])
    with zarf.File(path) as f:
        channel = f["g"]["c"]
        assert channel.dtype == np.dtype(dtype)
        assert len(channel) == len(values)
        out = channel.read()
        assert out.dtype == np.dtype(dtype)
        np.testing.assert_array_equal(out, values)
        np.testing.assert_array_equal(channel.read(7, 9), values[7:16])


@pytest.mark.parametrize("version", [4712, 4713])
def test_string_channel_round_trip(path, version):
    values = ["", "plain", "ünïcödé ✓", "it's", "x" * 5000, "last"]
    with zarf.File(path, "w", version=version) as f:
        channel = f.create_group("log").create_channel("messages", str)
        channel.append(values[:3])
        f.flush()
        channel.append(values[3:])
        assert list(channel[:]) == values
    with zarf.File(path) as f:
        out = f["log"]["messages"][:]
        assert out.dtype == object
        assert list(out) == values
        assert list(f["log"]["messages"][2:4]) == values[2:4]


def test_timestamp_channel_round_trip(path):
    stamps = np.array(["1969-12-31T23:59:59.999999999", "1970-01-01", "2024-02-29T12:34:56.123456789",
                       "2262-04-11T00:00:00"], dtype="datetime64[ns]")
    exact = np.zeros(3, zarf.TIMESTAMP_DTYPE)
    exact["seconds"] = [-5, 0, 1 << 40]
    exact["fraction"] = [1, (1 << 64) - 1, 1 << 63]
    with zarf.File(path, "w") as f:
        g = f.create_group("t")
        g.create_channel("instants", "datetime64").append(stamps)
        g.create_channel("exact", "datetime64").append(exact)
    with zarf.File(path) as f:
        out = f["t"]["instants"][:]
        assert out.dtype == np.dtype("datetime64[ns]")
        np.testing.assert_array_equal(out, stamps)
        np.testing.assert_array_equal(f["t"]["exact"].read(exact_timestamps=True), exact)


def test_channel_type_comes_from_the_first_values(path):
    with zarf.File(path, "w") as f:
        g = f.create_group("g")
        g.create_channel("ints").append([1, 2, 3])
        g.create_channel("floats").append([0.5])
        g.create_channel("texts").append(["a", "b"])
        g.create_channel("when").append([dt.datetime(2020, 1, 1)])
        f.flush()
        # Later values are converted to the stored type.
        g["ints"].append(np.array([4, 5], dtype=np.int16))
    with zarf.File(path) as f:
        g = f["g"]
        assert [g[name].dtype for name in ("ints", "floats", "texts", "when")] == [
            np.dtype(np.int64), np.dtype(np.float64), np.dtype(object), np.dtype("datetime64[ns]")]
        np.testing.assert_array_equal(g["ints"][:], [1, 2, 3, 4, 5])
        assert g["when"][0] == np.datetime64("2020-01-01")


def test_arrays_handed_over_as_they_are_read_back(path):
    """Arrays with the channel's layout go to the library without a copy:
    read-only, empty, views and reused buffers each arrive as they were."""
    base = np.arange(20, dtype=np.float64)
    read_only = base[10:15].copy()
    read_only.flags.writeable = False
    reused = np.zeros(3)
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", np.float64)
        channel.append(base[:5])  # a view into a larger array
        channel.append(np.empty(0))
        channel.append(read_only)
        for k in range(3):
            reused[:] = 100 + k
            channel.append(reused)
            f.flush()  # the buffer changes after the flush took its values
    with zarf.File(path) as f:
        np.testing.assert_array_equal(
            f["g"]["c"][:], np.concatenate([base[:5], read_only, np.repeat([100.0, 101.0, 102.0], 3)]))


def test_appending_to_an_existing_file_extends_its_channels(path):
    with zarf.File(path, "w") as f:
        f.create_group("g").create_channel("c", np.int32).append(np.arange(5))
    with zarf.File(path, "a") as f:
        assert list(f["g"]) == ["c"]
        f["g"]["c"].append(np.arange(5, 12))
        f["g"].create_channel("d", np.float32).append([1.5])
    with zarf.File(path, "r") as f:
        np.testing.assert_array_equal(f["g"]["c"][:], np.arange(12))
        assert f["g"]["c"].dtype == np.int32
        assert list(f["g"]) == ["c", "d"]


def test_many_flushes_of_many_channels(path):
    expected = {name: [] for name in ("a", "b", "c")}
    with zarf.File(path, "w") as f:
        group = f.create_group("g")
        for name in expected:
            group.create_channel(name, np.float64)
        for block in range(20):
            for k, name in enumerate(expected):
                values = np.arange(block * 50, block * 50 + 50 + k) * (k + 1.0)
                group[name].append(values)
                expected[name].append(values)
            f.flush()
    with zarf.File(path) as f:
        for name, parts in expected.items():
            np.testing.assert_array_equal(f["g"][name][:], np.concatenate(parts))


SLICES = [
    (slice(None), None),
    (slice(3, 7), None),
    (slice(-3, None), None),
    (slice(None, None, 2), None),
    (slice(8, 2, -2), None),
    (slice(None, None, -1), None),
    (slice(5, 5), None),
    (slice(100, None), None),
    (0, None),
    (-1, None),
    (10, IndexError),
    (-11, IndexError),
]


@pytest.mark.parametrize("key, error", SLICES, ids=[repr(k) for k, _ in SLICES])
def test_indexing_matches_numpy(path, key, error):
    values = np.arange(10, dtype=np.int32) * 3
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", np.int32)
        channel.append(values[:4])
        f.flush()
        channel.append(values[4:])
    with zarf.File(path) as f:
        channel = f["g"]["c"]
        if error:
            with pytest.raises(error):
                channel[key]
        else:
            np.testing.assert_array_equal(channel[key], values[key])


def test_time_from_waveform_properties(path):
    start = dt.datetime(2024, 1, 2, 3, 4, 5, tzinfo=dt.timezone.utc)
    with zarf.File(path, "w") as f:
        g = f.create_group("g")
        timed = g.create_channel("timed", np.float64)
        timed.append(np.zeros(4))
        timed.properties.update(wf_increment=0.25, wf_start_offset=1.0, wf_start_time=start)
        g.create_channel("untimed", np.float64).append([1.0])
    with zarf.File(path) as f:
        timed = f["g"]["timed"]
        np.testing.assert_array_equal(timed.time(), [1.0, 1.25, 1.5, 1.75])
        assert timed.time(absolute=True)[1] == np.datetime64("2024-01-02T03:04:06.250")
        with pytest.raises(KeyError):
            f["g"]["untimed"].time()
