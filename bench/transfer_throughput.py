#!/usr/bin/env python3
"""Download and upload throughput of the real program over loopback, with curl.

    bench/transfer_throughput.py build/bin/AmbrelFTPserver [size_mib]

Starts the program headless from a temporary copy with one full-control
share, moves one file down and up with curl, and prints MiB/s for each
direction (best of three)."""

import os
import shutil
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


def main():
    os.environ["AMBREL_BIN"] = sys.argv[1]
    size_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    data = tempfile.mkdtemp(prefix="ambrel-bench-")
    try:
        share = os.path.join(data, "share")
        os.makedirs(share)
        source = os.path.join(data, "source.bin")
        with open(source, "wb") as f:
            block = os.urandom(1 << 20)
            for _ in range(size_mib):
                f.write(block)
        shutil.copy(source, os.path.join(share, "big.bin"))
        program = Program([("share", share, VD_READ | VD_FULLCONTROL)]).start()
        try:
            url = program.url("share/")
            down = min(timed(["curl", "-s", "-u", "a:b", "-o", "/dev/null", url + "big.bin"]) for _ in range(3))
            up = min(timed(["curl", "-s", "-u", "a:b", "-T", source, url + "up.bin"]) for _ in range(3))
        finally:
            program.cleanup()
        print("file %d MiB: download %.0f MiB/s, upload %.0f MiB/s" % (size_mib, size_mib / down, size_mib / up))
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
