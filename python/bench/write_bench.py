"""Writing in small flushes from Python: the binding against a C program.

Writes one float64 channel in blocks of 1000 values, one flush per block,
two ways, in alternating rounds, and prints the median of each:

- the binding: ``channel.append(block)`` and ``f.flush()`` on one block
  array filled in place;
- the C program ``bench/flush_loop`` (built with the library, path from
  ``--c-program``), which makes the calls a C program makes per block:
  ``ZrfObjCreateOrGetU``, ``ZrfObjRawSet`` and ``ZrfFileBufFlush``, and
  reports its own time.

Both times include creating and closing the file.

    ZARF_LIBRARY=build-bench/libzarf.so /usr/bin/python3 python/bench/write_bench.py \
        [--c-program build-bench/bench/flush_loop] [--blocks N] [--quick]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "python"))
import zarf  # noqa: E402

BLOCK = 1000


def remove(path):
    for p in (path, path + "_index"):
        if os.path.exists(p):
            os.remove(p)


def write_binding(path, blocks, block):
    remove(path)
    start = time.perf_counter()
    with zarf.File(path, "w") as f:
        channel = f.create_group("bench").create_channel("values", np.float64)
        for i in range(blocks):
            block[0] = i
            channel.append(block)
            f.flush()
    return time.perf_counter() - start


def write_c(program, path, blocks):
    result = subprocess.run([program, path, str(blocks), str(BLOCK)], check=True, capture_output=True, text=True)
    return float(result.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--blocks", type=int, default=20_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--dir", default=os.environ.get("TMPDIR", tempfile.gettempdir()))
    parser.add_argument("--c-program", default=os.path.join(ROOT, "build-bench", "bench", "flush_loop"))
    parser.add_argument("--quick", action="store_true", help="a few blocks, one round: only checks that it runs")
    args = parser.parse_args()
    if args.quick:
        args.blocks, args.rounds = 20, 1

    path = os.path.join(args.dir, f"write_bench_py_{os.getpid()}.zarf")
    block = np.arange(BLOCK, dtype=np.float64)
    binding, c = [], []
    try:
        for r in range(args.rounds):
            if r % 2 == 0:
                binding.append(write_binding(path, args.blocks, block))
                c.append(write_c(args.c_program, path, args.blocks))
            else:
                c.append(write_c(args.c_program, path, args.blocks))
                binding.append(write_binding(path, args.blocks, block))
        with zarf.File(path) as f:
            assert len(f["bench"]["values"]) == args.blocks * BLOCK
    finally:
        remove(path)
    mb = args.blocks * BLOCK * 8 / 1e6
    t_binding, t_c = statistics.median(binding), statistics.median(c)
    print(f"{args.blocks} flushes of {BLOCK} float64 values ({args.rounds} rounds, medians)")
    print(f"  binding append + flush : {mb / t_binding:8.1f} MB/s")
    print(f"  C program              : {mb / t_c:8.1f} MB/s")
    print(f"  binding / C            : {t_c / t_binding:8.2f}  (throughput)")


if __name__ == "__main__":
    main()
