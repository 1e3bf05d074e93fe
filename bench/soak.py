#!/usr/bin/env python3
"""Resident memory of the real program under a long mixed load over loopback.

    bench/soak.py build/bin/AmbrelFTPserver MINUTES [clients]

Starts the program headless from a temporary copy with one full-control
share and runs `clients` (default 30) FTP clients for MINUTES minutes. Each
client logs in, lists, uploads and downloads files of random sizes (every
download compared with what was uploaded), renames, deletes, aborts a
download and reconnects, in a random order. Prints the program's resident
memory, threads and descriptors once a minute, then the errors seen."""

import ftplib
import io
import os
import random
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, VD_FULLCONTROL, VD_READ  # noqa: E402

BIG = 8 << 20  # the file each client aborts a download of


def status(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return int(fields["VmRSS"].split()[0]), int(fields["Threads"]), len(os.listdir("/proc/%d/fd" % pid))


class Client(threading.Thread):
    def __init__(self, number, port, deadline, errors):
        super().__init__(daemon=True)
        self.folder = "c%d" % number
        self.port, self.deadline, self.errors = port, deadline, errors
        self.random = random.Random(number)
        self.files = {}  # name -> content uploaded

    def connect(self):
        ftp = ftplib.FTP(timeout=60)
        ftp.connect("127.0.0.1", self.port)
        ftp.login("soak", "soak")
        ftp.cwd("/share/" + self.folder)
        return ftp

    def upload(self, ftp):
        name = "f%d.bin" % self.random.randrange(1000000)
        content = self.random.randbytes(self.random.choice((0, 1, 1000, 65536, 300000, 2 << 20)))
        ftp.storbinary("STOR " + name, io.BytesIO(content))
        self.files[name] = content

    def download(self, ftp):
        if not self.files:
            return
        name = self.random.choice(sorted(self.files))
        out = io.BytesIO()
        ftp.retrbinary("RETR " + name, out.write)
        if out.getvalue() != self.files[name]:
            raise AssertionError("%s/%s: wrong content" % (self.folder, name))

    def rename(self, ftp):
        if not self.files:
            return
        old = self.random.choice(sorted(self.files))
        new = "r%d.bin" % self.random.randrange(1000000)
        ftp.rename(old, new)
        self.files[new] = self.files.pop(old)

    def delete(self, ftp):
        if len(self.files) < 5:
            return
        name = self.random.choice(sorted(self.files))
        ftp.delete(name)
        del self.files[name]

    def abort(self, ftp):
        ftp.voidcmd("TYPE I")
        with ftp.transfercmd("RETR /share/big.bin") as data:
            data.recv(65536)
            ftp.putcmd("ABOR")
        # 426 and 226, or one 226 when the transfer had ended first: read up to
        # the reply of a NOOP, so that no reply is taken for the next command's.
        ftp.putcmd("NOOP")
        while not ftp.getline().startswith("200"):
            pass

    def run(self):
        actions = ((self.upload, 4), (self.download, 4), (lambda ftp: ftp.nlst(), 2),
                   (lambda ftp: ftp.retrlines("LIST", lambda line: None), 2), (self.rename, 2),
                   (self.delete, 2), (self.abort, 1), (None, 1))
        weighted = [action for action, weight in actions for _ in range(weight)]
        ftp = None
        while time.time() < self.deadline:
            try:
                if ftp is None:
                    ftp = self.connect()
                action = self.random.choice(weighted)
                if action is None:  # reconnect
                    ftp.quit()
                    ftp = None
                else:
                    action(ftp)
            except Exception as error:  # noqa: BLE001 - counted and shown at the end
                self.errors.append("%s: %r" % (self.folder, error))
                try:
                    ftp.close()
                except Exception:  # noqa: BLE001
                    pass
                ftp = None
                time.sleep(1)


def main():
    os.environ["AMBREL_BIN"] = sys.argv[1]
    minutes = float(sys.argv[2])
    clients = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    data = tempfile.mkdtemp(prefix="ambrel-soak-")
    program = None
    try:
        share = os.path.join(data, "share")
        for number in range(clients):
            os.makedirs(os.path.join(share, "c%d" % number))
        with open(os.path.join(share, "big.bin"), "wb") as f:
            f.write(os.urandom(BIG))
        program = Program([("share", share, VD_READ | VD_FULLCONTROL)]).start()
        pid = program.process.pid
        deadline = time.time() + minutes * 60
        errors = []
        workers = [Client(number, program.port, deadline, errors) for number in range(clients)]
        for worker in workers:
            worker.start()
        start = time.time()
        print("minute  rss_kib  threads  fds", flush=True)
        minute = 0
        while time.time() < deadline:
            if program.process.poll() is not None:
                raise SystemExit("the program ended (%s): %s" % (program.process.returncode,
                                                                program.process.stderr.read()[-2000:]))
            rss, threads, fds = status(pid)
            print("%6d  %7d  %7d  %3d" % (minute, rss, threads, fds), flush=True)
            minute += 1
            time.sleep(max(0, min(start + minute * 60, deadline) - time.time()))
        for worker in workers:
            worker.join()
        if program.process.poll() is not None:
            raise SystemExit("the program ended (%s): %s" % (program.process.returncode,
                                                            program.process.stderr.read()[-2000:]))
        rss, threads, fds = status(pid)
        print("end     %7d  %7d  %3d" % (rss, threads, fds))
        print("errors: %d" % len(errors))
        for error in errors[:20]:
            print("  " + error)
    finally:
        if program:
            program.cleanup()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
