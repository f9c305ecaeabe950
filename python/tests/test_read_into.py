"""Reading into the caller's array (``read(out=...)``, ``read_into``) and
appending the caller's array as it is."""

import numpy as np
import pytest

import zarf
from samples import NUMERIC, sample


@pytest.mark.parametrize("dtype", NUMERIC, ids=lambda d: np.dtype(d).name)
def test_chunks_read_into_one_array_give_the_values(path, dtype):
    values = sample(dtype)
    with zarf.File(path, "w") as f:
        f.create_group("g").create_channel("c", dtype).append(values)
    with zarf.File(path) as f:
        channel = f["g"]["c"]
        out = np.empty(7, dtype)
        pieces = []
        for start in range(0, len(values), len(out)):
            got = channel.read(start, out=out)
            assert np.shares_memory(got, out) and got.base is out
            pieces.append(got.copy())
        np.testing.assert_array_equal(np.concatenate(pieces), values)
        # The last chunk is short: read_into counts what it read.
        assert channel.read_into(out, start=21) == 4
        np.testing.assert_array_equal(out[:4], values[21:])
        assert channel.read_into(out, start=len(values)) == 0
        np.testing.assert_array_equal(channel.read(3, 2, out=out), values[3:5])


def test_scaled_pending_and_timestamp_values_read_into_arrays(path):
    raw = np.array([-1000, 0, 7, 32767], dtype=np.int16)
    stamps = np.array(["1970-01-01", "2024-02-29T12:34:56.123456789"], dtype="datetime64[ns]")
    with zarf.File(path, "w") as f:
        group = f.create_group("daq")
        counts = group.create_channel("counts", np.int16)
        counts.append(raw)
        counts.scales.linear(0.5, 10.0)
        when = group.create_channel("when", "datetime64[ns]")
        when.append(stamps)
        plain = group.create_channel("plain", np.int32)
        plain.append(raw)
        f.flush()
        plain.append(raw[:2])
        # Values not yet flushed follow those in the file.
        pending = np.empty(6, np.int32)
        np.testing.assert_array_equal(plain.read(out=pending), np.concatenate([raw, raw[:2]]))
    with zarf.File(path) as f:
        counts, when = f["daq"]["counts"], f["daq"]["when"]
        np.testing.assert_array_equal(counts.read(out=np.empty(4)), 0.5 * raw + 10)
        np.testing.assert_array_equal(counts.read(scaled=False, out=np.empty(4, np.int16)), raw)
        exact = np.empty(2, zarf.TIMESTAMP_DTYPE)
        assert when.read_into(exact, exact_timestamps=True) == 2
        np.testing.assert_array_equal(exact, when.read(exact_timestamps=True))


REFUSED = [
    ("another dtype", lambda: np.empty(4, np.float32), {}, TypeError),
    ("not an array", lambda: [0.0] * 4, {}, TypeError),
    ("two-dimensional", lambda: np.empty((2, 2)), {}, ValueError),
    ("not contiguous", lambda: np.empty(8)[::2], {}, ValueError),
    ("read-only", lambda: np.frombuffer(bytes(32)), {}, ValueError),
    ("count beyond out", lambda: np.empty(2), {"count": 3}, ValueError),
]


@pytest.mark.parametrize("label, make_out, kwargs, error", REFUSED, ids=[r[0] for r in REFUSED])
def test_an_out_that_does_not_fit_is_refused_before_reading(path, label, make_out, kwargs, error):
    with zarf.File(path, "w") as f:
        f.create_group("g").create_channel("c", np.float64).append(np.arange(4.0))
    with zarf.File(path) as f:
        out = make_out()
        before = np.array(out, copy=True)
        with pytest.raises(error):
            f["g"]["c"].read(out=out, **kwargs)
        np.testing.assert_array_equal(np.asarray(out), before)


def test_strings_and_datetime64_do_not_read_into_arrays(path):
    with zarf.File(path, "w") as f:
        group = f.create_group("g")
        group.create_channel("s", str).append(["a", "b"])
        group.create_channel("t", "datetime64[ns]").append(np.array(["2024-01-01"], dtype="datetime64[ns]"))
    with zarf.File(path) as f:
        with pytest.raises(TypeError):
            f["g"]["s"].read(out=np.empty(2, object))
        with pytest.raises(TypeError):
            f["g"]["t"].read(out=np.empty(1, "datetime64[ns]"))


def test_an_appended_array_changed_afterwards_keeps_what_was_appended(path):
    block = np.arange(5.0)
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("c", np.float64)
        channel.append(block)
        block[:] = -1  # the caller reuses its array for the next block
        channel.append(block)
    with zarf.File(path) as f:
        np.testing.assert_array_equal(f["g"]["c"][:], np.concatenate([np.arange(5.0), np.full(5, -1.0)]))
