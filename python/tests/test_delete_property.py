"""del properties[name]: the property is gone at once, and from the file
once it is closed, which is then rewritten with everything else unchanged;
a rewrite that cannot be done leaves the file as it was."""

import os

import numpy as np
import pytest

import zarf
from samples import NUMERIC, sample


def snapshot(path):
    """Everything the binding reads from a file: objects in order, each
    property with its type code, every channel's raw and scaled values."""
    out = []
    with zarf.File(path) as f:
        out.append(("/", [(n, f.properties.dtype(n), v) for n, v in f.properties.items()]))
        for group in f.values():
            out.append((group.path, [(n, group.properties.dtype(n), v) for n, v in group.properties.items()]))
            for channel in group.values():
                props = [(n, channel.properties.dtype(n), v) for n, v in channel.properties.items()]
                try:
                    raw = channel.read(scaled=False, exact_timestamps=True).tolist()
                except zarf.ZarfNotSupportedError:  # scaled by its group
                    raw = None
                out.append((channel.path, props, raw, channel[:].tolist()))
    return out


def write(path, version):
    with zarf.File(path, "w", version=version) as f:
        f.properties.update(operator="lab 3", drop="file")
        f.properties.set("small", 7, np.int16)
        numbers = f.create_group("numbers")
        numbers.properties.update(drop=1.5, keep=True)
        for dtype in NUMERIC:
            channel = numbers.create_channel(np.dtype(dtype).name, dtype)
            channel.append(sample(dtype)[:10])
            f.flush()
            channel.append(sample(dtype)[10:])
            channel.properties.update(drop=np.uint64(2 ** 64 - 1), unit_string="V")
        other = f.create_group("other")
        other.create_channel("log", str).append(["a", "ünï", ""])
        stamps = np.zeros(2, zarf.TIMESTAMP_DTYPE)
        stamps["seconds"], stamps["fraction"] = [-3, 1 << 40], [1, (1 << 64) - 1]
        when = other.create_channel("when", "datetime64")
        when.append(stamps)
        when.properties.update(drop=zarf.Timestamp(5, 1 << 63), start=zarf.Timestamp(-9, 3))
        scaled = other.create_channel("scaled", np.int16)
        scaled.append(np.array([1, -2, 300], dtype=np.int16))
        scaled.scales.linear(0.5, 1.0)
        scaled.properties["drop"] = 1j


REMOVED_FROM = ["/", "numbers", "numbers/int8", "numbers/complex128", "other/when", "other/scaled"]


@pytest.mark.parametrize("version", [4712, 4713])
def test_removed_properties_are_gone_and_all_else_stays(path, version):
    write(path, version)
    before = snapshot(path)
    with zarf.File(path, "r+") as f:
        for obj in [f[p] if p != "/" else f for p in REMOVED_FROM]:
            del obj.properties["drop"]
            assert "drop" not in obj.properties and obj.properties.get("drop") is None
            with pytest.raises(KeyError):
                obj.properties["drop"]
            assert "drop" not in list(obj.properties) and "drop" not in dict(obj.properties.items())
        # Set again, a removed property is back.
        f["numbers/int8"].properties["drop"] = "back"
    assert zarf.file_version(path) == version
    expected = []
    for entry in before:
        path_of, props = entry[0], entry[1]
        if path_of == "/'numbers'/'int8'":   # set again: in its old place, with the new value
            kept = [("drop", zarf.TYPE_STRING, "back") if p[0] == "drop" else p for p in props]
        elif path_of in [zarf.object_path(*p.split("/")) for p in REMOVED_FROM]:
            kept = [p for p in props if p[0] != "drop"]
        else:
            kept = props
        expected.append((path_of, kept) + tuple(entry[2:]))
    assert snapshot(path) == expected
    assert sorted(os.listdir(os.path.dirname(path))) == ["run.zarf", "run.zarf_index"]


def test_a_property_set_again_needs_no_rewrite(path):
    write(path, 4713)
    with zarf.File(path, "r+") as f:
        del f.properties["drop"]
        f.properties["drop"] = "again"
        assert f._removed == {"/": set()}
    with zarf.File(path) as f:
        assert f.properties["drop"] == "again"


@pytest.mark.parametrize("mode, key, error", [
    ("r", "drop", PermissionError),
    ("r+", "missing", KeyError),
])
def test_removal_errors(path, mode, key, error):
    write(path, 4713)
    with zarf.File(path, mode) as f:
        with pytest.raises(error):
            del f.properties[key]
    with zarf.File(path) as f:
        assert f.properties["drop"] == "file"


def test_the_name_of_a_channel_stays_in_version_4713(path):
    write(path, 4713)
    with zarf.File(path, "r+") as f:
        with pytest.raises(ValueError, match="name"):
            del f["other/log"].properties["name"]


def test_a_rewrite_that_cannot_be_done_leaves_the_file(path):
    with zarf.File(path, "w") as f:
        group = f.create_group("g")
        group.create_channel("c", np.int16).append([1, 2])
        group.scales.linear(2.0)       # raw values of its channels cannot be read apart
        f.properties["drop"] = 1
    before = snapshot(path)
    f = zarf.File(path, "r+")
    del f.properties["drop"]
    with pytest.raises(zarf.ZarfNotSupportedError):
        f.close()
    assert f.closed
    assert snapshot(path) == before
    assert sorted(os.listdir(os.path.dirname(path))) == ["run.zarf", "run.zarf_index"]


def test_a_file_another_writer_holds_is_not_rewritten(path):
    with zarf.File(path, "w") as f:
        f.properties.update(drop=1, keep=2)
    before = snapshot(path)
    f = zarf.File(path, "r+")
    del f.properties["drop"]
    with zarf.File(path, "a") as writer:  # a second writing handle holds the lock
        with pytest.raises(zarf.ZarfFileInUseError):
            f.close()
        assert f.closed
    assert snapshot(path) == before
