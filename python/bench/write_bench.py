"""Writing in small flushes from Python: the binding against a C program.

Writes one float64 channel in blocks of 1000 values, one flush per block,
two ways, in alternating rounds, and prints the median of each:

- the binding: ``channel.append(block)`` and ``f.flush()`` on one block
  array filled in place;
- the C program ``bench/flush_loop`` (built with the library, path from
  ``--c-program``), which makes the calls a C program makes per block:
  ``ZrfObjCreateOrGetU``, ``ZrfObjRawSet`` and ``ZrfFileBufFlush``, and
  reports its own time.

Both times include creating and closing the file, which is on disk. The C
program dies with this one and is given a bounded time.

    ZARF_LIBRARY=build-bench/libzarf.so /usr/bin/python3 python/bench/write_bench.py \
        [--c-program build-bench/bench/flush_loop] [--blocks N] [--quick]
"""

import argparse
import os
import subprocess
import sys
import time

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "python"))
import zarf  # noqa: E402
from bench_common import default_dir, interleave, print_setup, temp_dir  # noqa: E402

BLOCK = 1000
C_PROGRAM_TIMEOUT = 600  # seconds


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
    result = subprocess.run([program, path, str(blocks), str(BLOCK)], check=True, capture_output=True, text=True,
                            timeout=C_PROGRAM_TIMEOUT)
    return float(result.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--blocks", type=int, default=20_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--dir", default=default_dir(in_memory=False))
    parser.add_argument("--c-program", default=os.path.join(ROOT, "build-bench", "bench", "flush_loop"))
    parser.add_argument("--quick", action="store_true", help="a few blocks, one round: only checks that it runs")
    args = parser.parse_args()
    if args.quick:
        args.blocks, args.rounds = 20, 1

    print_setup(f"Python write loop: {args.blocks} flushes of {BLOCK} float64 values", args.rounds, args.dir,
                args.quick)
    block = np.arange(BLOCK, dtype=np.float64)
    with temp_dir(args.dir) as directory:
        path = os.path.join(directory, "write_bench_py.zarf")
        t = interleave(args.rounds, [("binding", lambda: write_binding(path, args.blocks, block)),
                                     ("c", lambda: write_c(args.c_program, path, args.blocks))])
        with zarf.File(path) as f:
            assert len(f["bench"]["values"]) == args.blocks * BLOCK
    mb = args.blocks * BLOCK * 8 / 1e6
    t_binding, t_c = t["binding"], t["c"]
    print(f"  binding append + flush : {mb / t_binding:8.1f} MB/s")
    print(f"  C program              : {mb / t_c:8.1f} MB/s")
    print(f"  binding / C            : {t_c / t_binding:8.2f}  (throughput; target >= 0.9)")


if __name__ == "__main__":
    main()
