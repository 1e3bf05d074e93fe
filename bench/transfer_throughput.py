#!/usr/bin/env python3
"""Download and upload throughput of the real program over loopback, with curl.

    bench/transfer_throughput.py BINARY [BINARY ...] [--size MiB] [--runs N]

Starts each build headless from a temporary copy with one full-control
share and moves one random file down (RETR to /dev/null) and up (STOR of a
new file) with curl. With several builds the runs alternate between them,
so that a machine whose speed drifts hurts all alike; prints the median
MiB/s of each build and direction, and each build's ratio to the first."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, VD_FULLCONTROL, VD_READ  # noqa: E402


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, check=True, capture_output=True)
    return time.perf_counter() - start


def touch_memory(folder, size_mib):
    """On a VM that hands freed memory back to its host, the first touch of a
    page is slow; writing and deleting a scratch file first lets the upload
    reuse pages that were just freed, so it measures the program."""
    scratch = os.path.join(folder, ".scratch")
    with open(scratch, "wb") as f:
        block = bytes(8 << 20)
        for _ in range(size_mib // 8 + 32):
            f.write(block)
    os.remove(scratch)


def one_run(binary, share, source, size_mib):
    os.environ["AMBREL_BIN"] = binary
    program = Program([("share", share, VD_READ | VD_FULLCONTROL)]).start()
    try:
        url = program.url("share/")
        down = timed(["curl", "-sf", "-u", "a:b", "-o", "/dev/null", url + "big.bin"])
        upload = os.path.join(share, "up.bin")
        if os.path.exists(upload):
            os.remove(upload)
        touch_memory(share, size_mib)
        up = timed(["curl", "-sf", "-u", "a:b", "-T", source, url + "up.bin"])
        os.remove(upload)
    finally:
        program.cleanup()
    return size_mib / down, size_mib / up


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--size", type=int, default=1024, help="MiB (default 1024)")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    binaries = [os.path.abspath(b) for b in args.binaries]
    data = tempfile.mkdtemp(prefix="ambrel-bench-")
    try:
        share = os.path.join(data, "share")
        os.makedirs(share)
        source = os.path.join(data, "source.bin")
        with open(source, "wb") as f:
            for _ in range(args.size):
                f.write(os.urandom(1 << 20))
        shutil.copy(source, os.path.join(share, "big.bin"))
        figures = {b: ([], []) for b in binaries}
        for _ in range(args.runs):
            for b in binaries:
                down, up = one_run(b, share, source, args.size)
                figures[b][0].append(down)
                figures[b][1].append(up)
        print("| %d MiB, MiB/s (median of %d) | RETR | STOR | RETR / first | STOR / first |" % (args.size, args.runs))
        print("|---|---|---|---|---|")
        first = [statistics.median(x) for x in figures[binaries[0]]]
        for b in binaries:
            down, up = (statistics.median(x) for x in figures[b])
            print("| %s | %.0f | %.0f | %.2f | %.2f |" % (b, down, up, down / first[0], up / first[1]))
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
