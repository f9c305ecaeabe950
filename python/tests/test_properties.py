"""Properties of every type on the file object, groups and channels."""

import datetime as dt

import numpy as np
import pytest

import zarf

# (value assigned, data type code stored, value read back)
CASES = [
    (42, zarf.TYPE_I64, np.int64(42)),
    (-(1 << 63), zarf.TYPE_I64, np.int64(-(1 << 63))),
    ((1 << 64) - 1, zarf.TYPE_U64, np.uint64((1 << 64) - 1)),
    (np.int8(-128), zarf.TYPE_I8, np.int8(-128)),
    (np.int16(-300), zarf.TYPE_I16, np.int16(-300)),
    (np.int32(7), zarf.TYPE_I32, np.int32(7)),
    (np.uint8(255), zarf.TYPE_U8, np.uint8(255)),
    (np.uint16(65535), zarf.TYPE_U16, np.uint16(65535)),
    (np.uint32(4000000000), zarf.TYPE_U32, np.uint32(4000000000)),
    (1.25, zarf.TYPE_F64, np.float64(1.25)),
    (np.float32(0.1), zarf.TYPE_F32, np.float32(0.1)),
    (True, zarf.TYPE_BOOL, True),
    (False, zarf.TYPE_BOOL, False),
    ("", zarf.TYPE_STRING, ""),
    ("Grüße, 'quoted'", zarf.TYPE_STRING, "Grüße, 'quoted'"),
    (1 + 2j, zarf.TYPE_COMPLEX128, np.complex128(1 + 2j)),
    (np.complex64(3 - 4j), zarf.TYPE_COMPLEX64, np.complex64(3 - 4j)),
    (zarf.Timestamp(-7, (1 << 64) - 1), zarf.TYPE_TIMESTAMP, zarf.Timestamp(-7, (1 << 64) - 1)),
    (dt.datetime(2024, 5, 1, 12, 0, 0, 250000), zarf.TYPE_TIMESTAMP, zarf.Timestamp(1714564800, 1 << 62)),
    (np.datetime64("1970-01-01T00:00:01.5"), zarf.TYPE_TIMESTAMP, zarf.Timestamp(1, 1 << 63)),
]

OWNERS = ["file", "group", "channel"]


def owner(f, which, create=False):
    if which == "file":
        return f
    group = f.create_group("g") if create else f["g"]
    if which == "group":
        return group
    return group.create_channel("c", np.float64) if create else group["c"]


@pytest.mark.parametrize("which", OWNERS)
def test_every_property_type_round_trips(path, which):
    with zarf.File(path, "w") as f:
        props = owner(f, which, create=True).properties
        for k, (value, _, _) in enumerate(CASES):
            props[f"p{k}"] = value
        # Visible before the flush as well.
        assert props["p0"] == 42
    with zarf.File(path) as f:
        props = owner(f, which).properties
        for k, (_, code, expected) in enumerate(CASES):
            got = props[f"p{k}"]
            assert props.dtype(f"p{k}") == code
            assert got == expected and type(got) is type(expected), f"p{k}"
        assert [n for n in props if n.startswith("p")] == [f"p{k}" for k in range(len(CASES))]


def test_explicit_type_and_type_change(path):
    with zarf.File(path, "w") as f:
        props = f.properties
        props.set("gain", 3, dtype=np.uint16)
        props["mode"] = 1
        f.flush()
        props["mode"] = "fast"  # a new type replaces the old value
    with zarf.File(path) as f:
        assert f.properties.dtype("gain") == zarf.TYPE_U16
        assert f.properties["mode"] == "fast"


def test_missing_properties(path):
    with zarf.File(path, "w") as f:
        f.create_group("g").properties["x"] = 1
    with zarf.File(path) as f:
        props = f["g"].properties
        assert "x" in props and "y" not in props
        assert props.get("y", "default") == "default"
        with pytest.raises(KeyError):
            props["y"]
        with pytest.raises(TypeError):
            props["z"] = object()


def test_version_4713_objects_carry_their_name(path):
    with zarf.File(path, "w", version=4713) as f:
        f.create_group("g").create_channel("c", np.int8).append([1])
    with zarf.File(path) as f:
        assert f["g"]["c"].properties["name"] == "c"
        assert f["g"].properties["name"] == "g"
