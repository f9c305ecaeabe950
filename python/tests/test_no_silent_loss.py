"""Nothing is lost without a word: conversions that would change values
raise, a failed create_channel leaves nothing behind, mode "x" does not
touch an existing file, and bad versions or missing timing say so."""

import os

import numpy as np
import pytest

import zarf

# channel dtype, values appended, error (None: stored unchanged)
CONVERSIONS = [
    (np.int32, [1.5], TypeError),
    (np.int32, np.array([1.0, 2.0]), TypeError),      # integral floats too: cast explicitly
    (np.int32, np.array([1.0, 2.0]).astype(np.int32), None),
    (np.uint8, [1j], TypeError),
    (np.float64, [1 + 2j], TypeError),
    (np.int16, [40000], OverflowError),
    (np.int8, np.array([-129], dtype=np.int64), OverflowError),
    (np.uint16, [-1], OverflowError),
    (np.uint64, [2 ** 64 - 1, 0], None),
    (np.uint64, [2 ** 64], OverflowError),
    (np.int64, np.array([2 ** 63], dtype=np.uint64), OverflowError),
    (np.int64, np.array([2 ** 62], dtype=np.uint64), None),
    (np.float32, [1e39], OverflowError),
    (np.float32, [np.inf, -np.inf, np.nan, 0.1], None),  # not an overflow: stored as given
    (np.float32, np.array([1e30]), None),
    (np.float64, [1, 2, 3], None),
    (np.bool_, [0, 1], None),
    (np.bool_, [2], OverflowError),
    (np.bool_, [0.0], TypeError),
    (np.int16, [True, False], None),
    (np.complex64, [1e39 + 0j], OverflowError),
    (np.complex64, [1.5, 2], None),
    (np.int32, ["7"], TypeError),
    (np.float64, ["1.5"], TypeError),
    (np.float64, np.array(["2024-01-01"], dtype="datetime64[ns]"), TypeError),
    (np.complex128, ["1"], TypeError),
]


@pytest.mark.parametrize("dtype, values, error", CONVERSIONS,
                         ids=[f"{np.dtype(d).name}<-{str(v)[:20]}" for d, v, _ in CONVERSIONS])
def test_appending_converts_only_without_loss(path, dtype, values, error):
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", dtype)
        channel.append(np.array([0], dtype=dtype))
        if error:
            with pytest.raises(error):
                channel.append(values)
        else:
            channel.append(values)
    with zarf.File(path) as f:
        out = f["g/c"][:]
    if error:
        np.testing.assert_array_equal(out, [0])
    else:
        expected = np.concatenate([np.zeros(1, dtype), np.array(values, dtype=object).astype(dtype)])
        np.testing.assert_array_equal(out, expected)


def test_the_stored_type_is_kept_for_later_appends(path):
    with zarf.File(path, "w") as f:
        f.create_group("g").create_channel("c").append(np.arange(3, dtype=np.uint8))
    with zarf.File(path, "a") as f:
        with pytest.raises(OverflowError):
            f["g/c"].append([256])
        with pytest.raises(TypeError):
            f["g/c"].append([0.5])
        f["g/c"].append([255])
    with zarf.File(path) as f:
        np.testing.assert_array_equal(f["g/c"][:], [0, 1, 2, 255])


def test_a_failed_create_channel_leaves_no_channel(path):
    with zarf.File(path, "w") as f:
        group = f.create_group("g")
        with pytest.raises(TypeError):
            group.create_channel("c", np.dtype("datetime64[ns]").str + "x")
        with pytest.raises(TypeError):
            group.create_channel("d", [("a", "i4"), ("b", "f8")])
        with pytest.raises(ValueError):
            group.create_channel("", np.int32)
        assert "c" not in group and "d" not in group and list(group) == []
    with zarf.File(path) as f:
        assert list(f["g"]) == []


def test_mode_x_refuses_an_existing_file(path):
    with zarf.File(path, "w") as f:
        f.create_group("keep").create_channel("c").append([1.0])
    before = open(path, "rb").read()
    for name in (path, path[:-len(".zarf")]):   # the create modes add ".zarf"
        with pytest.raises(FileExistsError):
            zarf.File(name, "x")
    assert open(path, "rb").read() == before
    with zarf.File(path) as f:
        assert list(f) == ["keep"]
    other = os.path.join(os.path.dirname(path), "new.zarf")
    with zarf.File(other, "x") as f:
        assert f.writable


@pytest.mark.parametrize("version", [4711, 4714, 0, "4713"])
def test_an_unsupported_version_raises_value_error(path, version):
    with pytest.raises(ValueError, match="version"):
        zarf.File(path, "w", version=version)
    assert not os.path.exists(path)


def test_a_file_of_an_unsupported_version_raises_value_error(path):
    with zarf.File(path, "w") as f:
        f.create_group("g")
    data = bytearray(open(path, "rb").read())
    stored = (4713).to_bytes(4, "little")
    assert stored in data[:32]
    at = data.index(stored)
    data[at:at + 4] = (4800).to_bytes(4, "little")
    open(path, "wb").write(bytes(data))
    os.remove(path + "_index")
    with pytest.raises(ValueError):
        zarf.File(path)


@pytest.mark.parametrize("props, absolute, missing", [
    ({}, False, "wf_increment"),
    ({"wf_start_offset": 1.0}, False, "wf_increment"),
    ({"wf_increment": 0.5}, True, "wf_start_time"),
])
def test_time_names_the_missing_property(path, props, absolute, missing):
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", np.float64)
        channel.append([1.0, 2.0])
        channel.properties.update(props)
    with zarf.File(path) as f:
        with pytest.raises(KeyError, match=missing):
            f["g/c"].time(absolute=absolute)


@pytest.mark.parametrize("value, dtype, error", [
    (70000, np.int16, OverflowError),
    (-1, np.uint8, OverflowError),
    (1.5, np.int32, TypeError),
    (1e39, np.float32, OverflowError),
])
def test_a_property_of_a_chosen_type_refuses_values_it_cannot_hold(path, value, dtype, error):
    with zarf.File(path, "w") as f:
        with pytest.raises(error):
            f.properties.set("p", value, dtype)
        assert "p" not in f.properties
