"""Many files as one lazily read Dask array or data frame, computed here and
on a dask.distributed LocalCluster of worker processes."""

import os

import numpy as np
import pytest

import zarf

da = pytest.importorskip("dask.array")
pytest.importorskip("pandas")

import zarf.dask  # noqa: E402

FLUSHES, PER_FLUSH = 3, 50


def record(directory, count=3):
    """count files; file k holds volts = k*1000 + 0..149 and amps = -volts,
    in three equal flushes, and a counter of another length."""
    paths = []
    for k in range(count):
        path = os.path.join(directory, f"run{k}.zarf")
        with zarf.File(path, "w") as f:
            daq = f.create_group("daq")
            volts, amps = daq.create_channel("volts", np.float64), daq.create_channel("amps", np.float64)
            volts.properties["wf_increment"] = 0.5
            for flush in range(FLUSHES):
                block = k * 1000 + np.arange(flush * PER_FLUSH, (flush + 1) * PER_FLUSH, dtype=np.float64)
                volts.append(block)
                amps.append(-block)
                f.flush()
            daq.create_channel("counter", np.int32).append(np.arange(k + 1, dtype=np.int32))
        paths.append(path)
    return paths


def expected_volts(count=3):
    return np.concatenate([k * 1000 + np.arange(FLUSHES * PER_FLUSH, dtype=np.float64) for k in range(count)])


@pytest.fixture
def recordings(tmp_path):
    return record(str(tmp_path))


@pytest.mark.parametrize("chunks, sizes", [
    (40, (40, 40, 40, 30) * 3),
    (1000, (150,) * 3),
])
def test_read_is_lazy_and_chunked_per_file(recordings, chunks, sizes):
    array = zarf.dask.read(os.path.join(os.path.dirname(recordings[0]), "run*.zarf"), "daq/volts", chunks=chunks)
    assert isinstance(array, da.Array) and array.dtype == np.float64
    assert array.chunks == (sizes,)
    np.testing.assert_array_equal(array.compute(), expected_volts())
    np.testing.assert_array_equal(array[140:160].compute(), expected_volts()[140:160])


def test_segment_chunks_never_span_files(recordings):
    array = zarf.dask.read(recordings, "/'daq'/'volts'", chunks="segments")
    assert sum(array.chunks[0]) == 450 and len(array.chunks[0]) >= 3
    boundaries = np.cumsum(array.chunks[0])
    assert 150 in boundaries and 300 in boundaries
    np.testing.assert_array_equal(array.compute(), expected_volts())


def test_read_follows_the_order_given_and_varying_lengths(recordings):
    array = zarf.dask.read(recordings[::-1], "daq/counter")
    np.testing.assert_array_equal(array.compute(), [0, 1, 2, 0, 1, 0])
    assert array.dtype == np.int32


@pytest.mark.parametrize("source, channel, error", [
    ("nothing*.zarf", "daq/volts", FileNotFoundError),
    (None, "daq/missing", KeyError),
    (None, "daq", KeyError),
    (None, "/'daq", KeyError),
    ([], "daq/volts", ValueError),
])
def test_read_fails_early_and_clearly(recordings, source, channel, error):
    if isinstance(source, str):
        source = os.path.join(os.path.dirname(recordings[0]), source)
    with pytest.raises(error):
        zarf.dask.read(recordings if source is None else source, channel)


def test_to_dataframe_tables_channels_across_files(recordings):
    frame = zarf.dask.to_dataframe(recordings, ["daq/volts", "daq/amps"], chunks=100)
    assert list(frame.columns) == ["file", "daq/volts", "daq/amps"]
    assert frame.npartitions == 6
    table = frame.compute()
    np.testing.assert_array_equal(table["daq/volts"], expected_volts())
    np.testing.assert_array_equal(table["daq/amps"], -expected_volts())
    assert table.index.name == "time" and table.index[151] == 0.5
    means = frame.groupby("file")["daq/volts"].mean().compute()
    assert means.to_dict() == {p: k * 1000 + 74.5 for k, p in enumerate(recordings)}
    with pytest.raises(ValueError, match="differ in length"):
        zarf.dask.to_dataframe(recordings, ["daq/volts", "daq/counter"])


@pytest.mark.filterwarnings("ignore::DeprecationWarning")
def test_per_file_statistics_on_a_cluster_of_worker_processes(recordings):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  host="127.0.0.1", worker_dashboard_address=None, silence_logs=40) as cluster, \
            distributed.Client(cluster, timeout="60s") as client:
        client.wait_for_workers(2, timeout=60)
        arrays = [zarf.dask.read(p, "daq/volts", chunks=40) for p in recordings]
        stats = client.compute([(a.mean(), a.max(), a.std()) for a in arrays], sync=True, timeout=60)
        assert [tuple(map(float, s)) for s in stats] == [
            (k * 1000 + 74.5, k * 1000 + 149.0, float(np.arange(150).std())) for k in range(3)]
        # The chunks were read by the worker processes, not by this one.
        pids = client.run(os.getpid)
        assert len(set(pids.values())) == 2 and os.getpid() not in pids.values()
        frame = zarf.dask.to_dataframe(recordings, ["daq/volts", "daq/amps"], chunks=40)
        totals = client.compute(frame.groupby("file")["daq/amps"].sum(), sync=True, timeout=60)
        assert totals.to_dict() == {p: -float((k * 1000 + np.arange(150)).sum()) for k, p in enumerate(recordings)}


def test_read_keeps_strings_timestamps_and_raw_values(tmp_path):
    path = str(tmp_path / "kinds.zarf")
    stamps = np.array(["2024-01-01T00:00:00.5", "2030-06-01"], dtype="datetime64[ns]")
    with zarf.File(path, "w") as f:
        g = f.create_group("g")
        g.create_channel("log", str).append(["a", "ünï", ""])
        g.create_channel("when", "datetime64").append(stamps)
        counts = g.create_channel("counts", np.int16)
        counts.append(np.array([1, 2, 3], dtype=np.int16))
        counts.scales.linear(2.0, 0.5)
    log = zarf.dask.read(path, "g/log", chunks=2)
    assert log.dtype == object and list(log.compute()) == ["a", "ünï", ""]
    when = zarf.dask.read(path, "g/when")
    assert when.dtype == np.dtype("datetime64[ns]")
    np.testing.assert_array_equal(when.compute(), stamps)
    np.testing.assert_array_equal(zarf.dask.read(path, "g/counts").compute(), [2.5, 4.5, 6.5])
    raw = zarf.dask.read(path, "g/counts", scaled=False)
    assert raw.dtype == np.int16 and raw.compute().dtype == np.int16 and raw.compute().tolist() == [1, 2, 3]
