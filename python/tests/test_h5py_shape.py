"""The reading API has the shape of h5py's: object paths as keys, mapping
methods on files and groups, shape/size/dtype of channels, NumPy indexing,
reprs, scales that read back, timestamp properties as datetimes."""

import datetime as dt

import numpy as np
import pytest

import zarf

VALUES = np.arange(40, dtype=np.int32) * 3 - 50


@pytest.fixture
def recording(path):
    """Two groups; daq1/sine_5Hz is split over two segments and has a unit."""
    with zarf.File(path, "w") as f:
        daq1 = f.create_group("daq1")
        sine = daq1.create_channel("sine_5Hz", np.int32)
        sine.append(VALUES[:25])
        f.flush()
        sine.append(VALUES[25:])
        sine.properties.update(unit_string="V", wf_increment=0.5)
        daq1.create_channel("noise", np.float64).append(np.zeros(3))
        f.create_group("it's/odd").create_channel("a/b", str).append(["x"])
    return path


PATHS = [
    ("daq1/sine_5Hz", ("daq1", "sine_5Hz")),
    ("/daq1/sine_5Hz", ("daq1", "sine_5Hz")),
    ("/'daq1'/'sine_5Hz'", ("daq1", "sine_5Hz")),
    ("daq1", ("daq1", None)),
    ("/'daq1'", ("daq1", None)),
    ("it's/odd", ("it's/odd", None)),          # a group name that holds a slash
    ("/'it''s/odd'/'a/b'", ("it's/odd", "a/b")),
]


@pytest.mark.parametrize("key, names", PATHS, ids=[p for p, _ in PATHS])
def test_object_paths_as_keys(recording, key, names):
    with zarf.File(recording) as f:
        found = f[key]
        group, channel = names
        if channel is None:
            assert isinstance(found, zarf.Group) and found.name == group
        else:
            assert isinstance(found, zarf.Channel) and (found.group, found.name) == names
        assert key in f


@pytest.mark.parametrize("key", ["daq1/missing", "missing", "/'daq1'/'missing'", "daq1/sine_5Hz/x",
                                 "/'unclosed", "//", ""])
def test_keys_that_name_nothing(recording, key):
    with zarf.File(recording) as f:
        with pytest.raises(KeyError):
            f[key]
        assert key not in f


def test_mapping_methods_of_file_and_group(recording):
    with zarf.File(recording) as f:
        assert f["/"] is f and "/" in f
        assert f.keys() == list(f) == ["daq1", "it's/odd"] and len(f) == 2
        assert [g.name for g in f.values()] == f.keys()
        assert [(n, g.name) for n, g in f.items()] == [(n, n) for n in f.keys()]
        daq1 = f["daq1"]
        assert daq1.keys() == list(daq1) == ["sine_5Hz", "noise"] and len(daq1) == 2
        assert [c.path for c in daq1.values()] == [zarf.object_path("daq1", n) for n in daq1.keys()]
        assert "noise" in daq1 and "nothing" not in daq1
        assert daq1.get("nothing") is None and f.get("nothing", 5) == 5


def test_channel_shape_size_dtype(recording):
    with zarf.File(recording) as f:
        sine = f["daq1/sine_5Hz"]
        assert (sine.shape, sine.size, sine.ndim, len(sine), sine.dtype) == ((40,), 40, 1, 40, np.int32)
        np.testing.assert_array_equal(np.asarray(sine), VALUES)
        assert f["daq1/noise"].unit is None and sine.unit == "V"


INDEXES = [
    slice(None), slice(3, 30, 4), slice(None, None, -3), slice(-5, None), slice(30, 2, -7), slice(50, 60),
    7, -1, -40, np.int64(12),
    [0, 39, 5, 5, -1], np.array([24, 25, 26]), np.array([], dtype=np.int64), [],
    VALUES % 2 == 0, np.zeros(40, dtype=bool),
    Ellipsis, (Ellipsis,), (slice(1, 3), Ellipsis), (Ellipsis, [2, 1]), (),
]


@pytest.mark.parametrize("key", INDEXES, ids=[repr(k)[:40] for k in INDEXES])
def test_indexing_matches_numpy(recording, key):
    with zarf.File(recording) as f:
        got = f["daq1/sine_5Hz"][key]
    expected = VALUES[key]
    np.testing.assert_array_equal(got, expected)
    assert np.shape(got) == np.shape(expected)


def test_scattered_indexes_read_only_what_they_name(path):
    n = 300_000
    with zarf.File(path, "w") as f:
        f.create_group("g").create_channel("c", np.int64).append(np.arange(n))
    with zarf.File(path) as f:
        channel = f["g/c"]
        reads = []
        original = channel.read
        channel.read = lambda start=0, count=None, **kw: reads.append(count) or original(start, count, **kw)
        np.testing.assert_array_equal(channel[[n - 1, 0, 150_000, 1]], [n - 1, 0, 150_000, 1])
        assert sum(reads) < 10


BAD_INDEXES = [
    (1.0, TypeError), (np.float64(2), TypeError), ("3", TypeError), (None, TypeError), (True, TypeError),
    ([1.5, 2.0], TypeError), (40, IndexError), (-41, IndexError), ([0, 40], IndexError),
    (np.ones(39, dtype=bool), IndexError), ((1, 2), IndexError), ((Ellipsis, Ellipsis), IndexError),
]


@pytest.mark.parametrize("key, error", BAD_INDEXES, ids=[repr(k)[:30] for k, _ in BAD_INDEXES])
def test_bad_indexes_raise_as_in_numpy(recording, key, error):
    with zarf.File(recording) as f:
        with pytest.raises(error):
            f["daq1/sine_5Hz"][key]


def test_reprs_say_what_the_objects_are(recording):
    with zarf.File(recording) as f:
        assert repr(f) == f"<zarf.File {f.path!r} (mode 'r', version 4713, 2 groups)>"
        assert repr(f["daq1"]) == "<zarf.Group 'daq1' (2 channels)>"
        assert repr(f["daq1/sine_5Hz"]) == "<zarf.Channel 'daq1/sine_5Hz': shape (40,), dtype int32, unit 'V'>"
        assert repr(f.groups) == f"<zarf.Groups of {f.path!r}: ['daq1', \"it's/odd\"]>"
        assert repr(f["daq1"].channels) == "<zarf.Channels of group 'daq1': ['sine_5Hz', 'noise']>"
        assert "/'it''s/odd'/'a/b'" in repr(f["/'it''s/odd'/'a/b'"])
        channel = f["daq1/sine_5Hz"]
    assert repr(f).endswith("(closed)>") and repr(channel).endswith("(file closed)>")


def test_scales_iterate_and_read_back(path):
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", np.int16)
        channel.append([1, 2])
        channel.scales.linear(2.0, 1.0)
        channel.scales.polynomial([0.0, 1.0, 0.5], input=0)
    with zarf.File(path) as f:
        scales = f["g/c"].scales
        assert len(scales) == 2
        assert [s["Scale_Type"] for s in scales] == ["Linear", "Polynomial"]
        assert scales[0]["Linear_Slope"] == 2.0 and scales[0]["Linear_Y_Intercept"] == 1.0
        assert repr(scales) == "<zarf.Scales of /'g'/'c': ['Linear', 'Polynomial']>"
        with pytest.raises(IndexError):
            scales[2]


def test_timestamp_properties_show_and_convert(path):
    start = dt.datetime(2024, 5, 1, 12, 0, 0, 250000, tzinfo=dt.timezone.utc)
    with zarf.File(path, "w") as f:
        f.properties["start"] = start
    with zarf.File(path) as f:
        stamp = f.properties["start"]
    assert str(stamp) == "2024-05-01T12:00:00.250000000Z"
    assert repr(stamp) == "zarf.Timestamp('2024-05-01T12:00:00.250000000Z', seconds=1714564800, fraction=%d)" % (1 << 62)
    assert stamp.to_datetime() == start
    assert stamp.to_datetime64() == np.datetime64("2024-05-01T12:00:00.25")
    # Beyond what datetime64[ns] holds, shown to the second.
    assert str(zarf.Timestamp(1 << 40)) == str(np.datetime64(1 << 40, "s")) + "Z"


def test_follow_waits_for_a_channel_that_does_not_exist_yet(path):
    with zarf.File(path, "w") as writer:
        writer.create_group("other")
        reader = zarf.File(path)
        waiting = reader.follow("live/counter", interval=0.001, timeout=5)
        with pytest.raises(KeyError):
            reader["live/counter"]
        writer.create_group("live").create_channel("counter", np.int16).append([1, 2, 3])
        writer.flush()
        # The writer's handle is still open: the reader sees the flushed segment on refresh.
        np.testing.assert_array_equal(next(waiting), [1, 2, 3])
        reader.close()


def test_a_file_is_true_while_open_even_without_groups(path):
    f = zarf.File(path, "w")
    assert f and len(f) == 0
    f.close()
    assert not f
