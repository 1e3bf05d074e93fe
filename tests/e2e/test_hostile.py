"""Hostile clients and files against the real program: nothing hangs, nothing
can be flooded."""

import ftplib
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

from harness import Program, ProgramTest, VD_READ, VD_FULLCONTROL


def raw_client(port, timeout=10):
    """A control connection that has read the greeting."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    reader = sock.makefile("rb")
    assert reader.readline().startswith(b"220 ")
    return sock, reader


def command(sock, reader, line):
    sock.sendall(line.encode() + b"\r\n")
    return reader.readline().decode()


class SpecialFiles(ProgramTest):
    """A FIFO or a device inside a share is refused at once, never opened
    for reading or writing."""

    shares_spec = (("ro", "ro", VD_READ), ("rw", "rw", VD_READ | VD_FULLCONTROL))

    def setUp(self):
        super().setUp()
        os.mkfifo(self.local("ro", "pipe"))
        os.mkfifo(self.local("rw", "pipe"))
        os.symlink("/dev/zero", self.local("ro", "zero"))

    def test_retr_size_and_stor_of_a_fifo_or_device_answer_550(self):
        sock, reader = raw_client(self.program.port)
        self.addCleanup(sock.close)
        command(sock, reader, "USER x")
        command(sock, reader, "PASS y")
        for line in ("SIZE /ro/pipe", "SIZE /ro/zero", "RETR /ro/pipe", "RETR /ro/zero", "STOR /rw/pipe"):
            with self.subTest(line=line):
                if not line.startswith("SIZE"):
                    command(sock, reader, "PASV")
                self.assertTrue(command(sock, reader, line).startswith("550"))
        # The session is still served.
        self.assertTrue(command(sock, reader, "NOOP").startswith("200"))


class StuckSession(unittest.TestCase):
    """SIGTERM ends the program in bounded time even while a session is stuck
    in a system call (here: opening a log file that is a FIFO nobody reads),
    and saves shares and settings first."""

    def test_sigterm_ends_the_program_with_a_stuck_session(self):
        for windowed in (False, True):
            with self.subTest(windowed=windowed):
                self.check_end(windowed)

    def check_end(self, windowed):
        fifo_folder = tempfile.mkdtemp(prefix="ambrel-fifo-")
        self.addCleanup(shutil.rmtree, fifo_folder, True)
        fifo = os.path.join(fifo_folder, "log.fifo")
        os.mkfifo(fifo)
        program = Program([("pub", "/tmp", VD_READ)], logging=True, log_file=fifo)
        self.addCleanup(program.cleanup)
        program.start(windowed=windowed)
        sock = socket.create_connection(("127.0.0.1", program.port), timeout=10)
        self.addCleanup(sock.close)
        sock.recv(100)
        sock.sendall(b"NOOP\r\n")  # the session now waits in the log's open
        time.sleep(0.5)
        os.unlink(program.shares_file)
        os.unlink(program.settings_file)
        started = time.monotonic()
        program.process.send_signal(signal.SIGTERM)
        try:
            program.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            program.process.kill()
            self.fail("the program did not end")
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(os.path.getsize(program.settings_file), 331)
        with open(program.shares_file, "rb") as f:
            self.assertIn(b"pub", f.read())


if __name__ == "__main__":
    unittest.main()
