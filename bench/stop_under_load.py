#!/usr/bin/env python3
"""Threads while transfers run, and how long a stop takes under load.

    bench/stop_under_load.py build/bin/AmbrelFTPserver [sessions] [transfers] [connects] [runs]

Runs the program headless over loopback and opens, one after the other:
`transfers` sessions (default 50) each in the middle of a download that
its client does not read (the server's socket buffers are full), then
idle logged-in sessions up to `sessions` in all (default 1000), then
`connects` sessions (default 10) whose active-mode data connection goes to
a port that never answers (a listener whose accept queue is full, so the
kernel drops every attempt to connect). It prints the threads of the
process with nothing going on and with the transfers running, then stops
the program with SIGTERM and prints how long it took to exit and whether
it said "Terminate Thread Timeout"."""

import os
import resource
import signal
import socket
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, VD_READ  # noqa: E402

BIG_MIB = 256


class Session:
    """One logged-in control connection, read a line at a time."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.file = self.sock.makefile("rb")
        self.reply()
        self.command("USER anonymous")
        self.command("PASS bench@")

    def reply(self):
        line = self.file.readline()
        while len(line) > 3 and line[3:4] == b"-":
            line = self.file.readline()
        if not line:
            raise RuntimeError("the server closed the connection")
        return line.decode(errors="replace").strip()

    def command(self, text):
        self.sock.sendall(text.encode() + b"\r\n")
        return self.reply()


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def start_unread_download(port):
    """A session whose download runs and waits for its client to read."""
    s = Session(port)
    reply = s.command("PASV")
    numbers = reply[reply.index("(") + 1:reply.index(")")].split(",")
    data = socket.create_connection(("127.0.0.1", int(numbers[4]) * 256 + int(numbers[5])))
    data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    if not s.command("RETR /share/big.bin").startswith("150"):
        raise RuntimeError("the download did not start")
    data.recv(1)
    return s, data


def silent_port():
    """A listener that never answers: its accept queue is full, so the
    kernel drops every further attempt to connect to it."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    while True:
        c = socket.socket()
        c.settimeout(0.3)
        try:
            c.connect(listener.getsockname())
            fillers.append(c)
        except (socket.timeout, BlockingIOError):
            c.close()
            return listener, fillers


def start_unanswered_connect(port, target):
    s = Session(port)
    host, p = target
    if not s.command("PORT %s,%d,%d" % (host.replace(".", ","), p // 256, p % 256)).startswith("200"):
        raise RuntimeError("PORT refused")
    if not s.command("RETR /share/big.bin").startswith("150"):
        raise RuntimeError("the active download did not start")
    return s


def one_run(binary, share, sessions, transfers, connects):
    os.environ["AMBREL_BIN"] = binary
    program = Program([("share", share, VD_READ)]).start()
    keep = []
    try:
        pid = program.process.pid
        time.sleep(0.5)
        quiet = threads(pid)
        for _ in range(transfers):
            keep.append(start_unread_download(program.port))
        busy = threads(pid)
        for _ in range(sessions - transfers - connects):
            keep.append(Session(program.port))
        target = silent_port()
        keep.append(target)
        for _ in range(connects):
            keep.append(start_unanswered_connect(program.port, target[0].getsockname()))
        time.sleep(0.5)  # the active connects are under way
        all_threads = threads(pid)
        start = time.perf_counter()
        program.process.send_signal(signal.SIGTERM)
        out, err = program.process.communicate(timeout=60)
        seconds = time.perf_counter() - start
        said = "Terminate Thread Timeout" in out + err
        return quiet, busy, all_threads, seconds, said, program.process.returncode
    finally:
        program.cleanup()


def main():
    binary = sys.argv[1]
    counts = [1000, 50, 10, 3]  # sessions, transfers, connects, runs
    counts[:len(sys.argv) - 2] = (int(a) for a in sys.argv[2:6])
    sessions, transfers, connects, runs = counts
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    with tempfile.TemporaryDirectory(prefix="ambrel-bench-") as data:
        share = os.path.join(data, "share")
        os.makedirs(share)
        with open(os.path.join(share, "big.bin"), "wb") as f:
            f.truncate(BIG_MIB << 20)
        results = [one_run(binary, share, sessions, transfers, connects) for _ in range(runs)]
    print("| run | threads, nothing going on | with %d downloads | with %d sessions | stop, s | "
          "\"Terminate Thread Timeout\" | exit code |" % (transfers, sessions))
    print("|---|---|---|---|---|---|---|")
    for i, (quiet, busy, every, seconds, said, code) in enumerate(results, 1):
        print("| %d | %d | %d | %d | %.3f | %s | %d |" % (i, quiet, busy, every, seconds, "yes" if said else "no", code))
    print("median stop: %.3f s" % statistics.median(r[3] for r in results))


if __name__ == "__main__":
    main()
