"""Channels with scaling information read as scaled doubles, or raw."""

import numpy as np
import pytest

import zarf

RAW = np.array([-1000, 0, 7, 32767], dtype=np.int16)


def write(path, add_scales, owner="channel"):
    with zarf.File(path, "w") as f:
        group = f.create_group("daq")
        channel = group.create_channel("counts", np.int16)
        channel.append(RAW)
        add_scales((channel if owner == "channel" else group).scales)


CHAINS = [
    ("linear", lambda s: s.linear(0.5, 10.0), 0.5 * RAW + 10.0),
    ("polynomial", lambda s: s.polynomial([1.0, 2.0, 0.25]), 1.0 + 2.0 * RAW + 0.25 * RAW.astype(float) ** 2),
    ("linear then polynomial", lambda s: (s.linear(2.0, 0.0), s.polynomial([0.0, 0.0, 1.0], input=0)),
     (2.0 * RAW) ** 2),
    ("reciprocal", lambda s: s.reciprocal(), 1.0 / np.array([-1000, np.inf, 7, 32767])),
]


@pytest.mark.parametrize("name, add_scales, expected", CHAINS, ids=[c[0] for c in CHAINS])
def test_scaled_channel_reads_scaled_and_raw(path, name, add_scales, expected):
    write(path, add_scales)
    with zarf.File(path) as f:
        channel = f["daq"]["counts"]
        assert channel.dtype == np.float64
        with np.errstate(divide="ignore"):
            np.testing.assert_allclose(channel[:], expected, rtol=1e-12)
        raw = channel.read(scaled=False)
        assert raw.dtype == np.int16
        np.testing.assert_array_equal(raw, RAW)
        # Raw reads leave the scaled ones alone, in either order.
        np.testing.assert_allclose(channel.read(1, 2), expected[1:3], rtol=1e-12)


def test_scales_written_through_the_scales_object(path):
    write(path, lambda s: (s.linear(1.0), s.linear(2.0, input=0)))
    with zarf.File(path) as f:
        channel = f["daq"]["counts"]
        assert len(channel.scales) == 2
        assert channel.properties["KX_Scale[1]_Linear_Slope"] == 2.0
        np.testing.assert_array_equal(channel[:], 2.0 * RAW)


def test_group_scales_apply_to_its_channels(path):
    write(path, lambda s: s.linear(3.0), owner="group")
    with zarf.File(path) as f:
        channel = f["daq"]["counts"]
        np.testing.assert_array_equal(channel[:], 3.0 * RAW)
        with pytest.raises(zarf.ZarfNotSupportedError):
            channel.read(scaled=False)


def test_strings_cannot_be_scaled(path):
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("s", str)
        channel.append(["a"])
        f.flush()
        with pytest.raises(zarf.ZarfScalingError) as info:
            channel.scales.linear(1.0)
        assert info.value.code == -2535


def test_appending_to_a_scaled_channel_keeps_its_stored_type(path):
    write(path, lambda s: s.linear(2.0))
    with zarf.File(path, "a") as f:
        f["daq"]["counts"].append([1, 2])  # Python ints become the stored int16
    with zarf.File(path) as f:
        channel = f["daq"]["counts"]
        np.testing.assert_array_equal(channel.read(scaled=False), np.append(RAW, [1, 2]).astype(np.int16))
        np.testing.assert_array_equal(channel[-2:], [2.0, 4.0])
