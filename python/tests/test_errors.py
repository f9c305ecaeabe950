"""Failures surface as ZarfError subclasses carrying the library's code."""

import numpy as np
import pytest

import zarf


def test_missing_file(tmp_path):
    with pytest.raises(zarf.ZarfFileNotFoundError) as info:
        zarf.File(str(tmp_path / "absent.zarf"))
    assert info.value.code == 7
    assert isinstance(info.value, FileNotFoundError) and isinstance(info.value, zarf.ZarfError)
    assert "absent.zarf" in str(info.value)


@pytest.mark.parametrize("content, code", [
    (b"this is not a measurement file at all, just text" * 4, -2503),
    (b"<?xml version='1.0'?><data/>" + b" " * 64, -2524),
    (b"ZRF", -2503),
])
def test_not_a_zarf_file(tmp_path, content, code):
    target = tmp_path / "foreign.zarf"
    target.write_bytes(content)
    with pytest.raises(zarf.NotAZarfFileError) as info:
        zarf.File(str(target))
    assert info.value.code == code
    with pytest.raises(zarf.ZarfError) as info:
        zarf.file_version(str(target))
    assert info.value.code == code


def test_writing_through_a_read_only_file(path):
    with zarf.File(path, "w") as f:
        f.create_group("g").create_channel("c", np.int32).append([1, 2])
    with zarf.File(path) as f:
        attempts = [
            lambda: f.create_group("h"),
            lambda: f.properties.__setitem__("x", 1),
            lambda: f["g"]["c"].append([3]),
        ]
        for attempt in attempts:
            with pytest.raises(zarf.ZarfReadOnlyError) as info:
                attempt()
            assert info.value.code == -2522 and isinstance(info.value, PermissionError)
        np.testing.assert_array_equal(f["g"]["c"][:], [1, 2])


def test_object_errors(path):
    with zarf.File(path, "w") as f:
        group = f.create_group("g")
        group.create_channel("c", np.int32)
        with pytest.raises(zarf.ZarfObjectError) as info:
            f.create_group("g")
        assert info.value.code == -2529 and isinstance(info.value, KeyError)
        with pytest.raises(zarf.ZarfObjectError):
            group.create_channel("c")
        with pytest.raises(KeyError):
            f["missing"]
        with pytest.raises(KeyError):
            group["missing"]
        with pytest.raises(ValueError):
            f.create_group("")


def test_exclusive_create_and_closed_file(path):
    zarf.File(path, "w").close()
    with zarf.File(path, "a") as f:
        f.properties["x"] = 1
    with pytest.raises(zarf.ZarfError):
        zarf.File(path, "x")
    f = zarf.File(path)
    f.close()
    f.close()  # closing twice is harmless
    with pytest.raises(zarf.ZarfStateError):
        f.groups
    with pytest.raises(ValueError):
        zarf.File(path, "rw")


def test_values_that_do_not_fit_the_channel(path):
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", np.int16)
        with pytest.raises(TypeError):
            channel.append(np.array([1.5]))  # float into an integer channel
        with pytest.raises(ValueError):
            channel.append(np.zeros((2, 2), dtype=np.int16))
        assert len(channel) == 0


def test_errors_keep_their_code_when_pickled():
    import pickle

    error = zarf.errors.error_for_code(-2507, "somewhere")
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is zarf.ZarfObjectError and again.code == -2507 and str(again) == str(error)
