"""The README's answer for recordings that outgrow one machine: per-file
statistics over a directory of recordings, computed by Dask worker
processes (here a LocalCluster on this machine; a dask.distributed cluster
of many machines runs the same code). Run with the binding (python/) on
PYTHONPATH and ZARF_LIBRARY naming the library; exits with 77 (skipped)
without NumPy, pandas, Dask or dask.distributed."""

import atexit
import os
import shutil
import sys
import tempfile

try:
    import numpy as np
    import pandas  # noqa: F401  (zarf.dask.to_dataframe needs it)
    import dask  # noqa: F401
    import distributed  # noqa: F401
except ImportError as exc:
    print(f"skipped: {exc.name} is not installed")
    sys.exit(77)

import zarf


def record(directory, runs=4, seconds=3, rate=1000):
    """A few recordings, one per run, of a growing sine and some noise."""
    os.makedirs(directory)
    rng = np.random.default_rng(7)
    for run in range(runs):
        with zarf.File(os.path.join(directory, f"run{run:02d}.zarf"), "w") as f:
            daq = f.create_group("daq1")
            sine, noise = daq.create_channel("sine_5Hz", np.float64), daq.create_channel("noise", np.float64)
            for channel in (sine, noise):
                channel.properties.update(wf_increment=1.0 / rate, unit_string="V")
            for second in range(seconds):                      # one segment per second
                t = np.arange(second * rate, (second + 1) * rate) / rate
                sine.append((1 + run) * np.sin(2 * np.pi * 5 * t))
                noise.append(rng.normal(0.0, 0.1, rate))
                f.flush()


def main():
    # [snippet:dask]
    import glob

    import dask
    from dask.distributed import Client, LocalCluster

    import zarf.dask

    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        print("workers:", len(client.scheduler_info()["workers"]))
        paths = sorted(glob.glob("recordings/*.zarf"))
        volts = [zarf.dask.read(path, "daq1/sine_5Hz", chunks=1000) for path in paths]   # lazy, 1 s a chunk
        stats = dask.compute(*[(v.mean(), v.std(), abs(v).max()) for v in volts])          # on the workers
        for path, (mean, std, peak) in zip(paths, stats):
            print(f"{os.path.basename(path)}: mean {mean:+.3f} V, std {std:.3f} V, peak {peak:.3f} V")

        table = zarf.dask.to_dataframe("recordings/*.zarf", ["daq1/sine_5Hz", "daq1/noise"])
        print(table.groupby("file").agg(["std", "max"]).compute())
    # [end:dask]
    return stats


if __name__ == "__main__":  # the worker processes import this file again
    work = tempfile.mkdtemp(prefix="zarf-dask-")
    atexit.register(shutil.rmtree, work, True)
    os.chdir(work)
    record("recordings")
    results = main()
    assert len(results) == 4
    for run, (mean, std, peak) in enumerate(results):
        assert abs(mean) < 1e-9 and abs(peak - (1 + run)) < 1e-3 and abs(std - (1 + run) / np.sqrt(2)) < 1e-3
