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


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Limits(unittest.TestCase):
    """Sessions are capped below the open-file limit, idle sessions are
    closed, and the activity log is rotated, all as the INI settings say."""

    def program(self, ini="", prefix=()):
        self.data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        shared = os.path.join(self.data, "pub")
        os.mkdir(shared)
        with open(os.path.join(shared, "f.txt"), "wb") as f:
            f.write(b"content")
        self.log = os.path.join(self.data, "ftp.log")
        program = Program([("pub", shared, VD_READ)], logging=True, log_file=self.log, text_settings=ini)
        self.addCleanup(program.cleanup)
        return program.start(prefix=prefix)

    def assert_served(self, port):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", port, timeout=10)
        ftp.login("x", "y")
        self.assertEqual(ftp.nlst("/pub"), ["f.txt"])
        ftp.quit()

    def test_open_file_limit_caps_sessions_without_spinning(self):
        # 160 descriptors: the cap is (160 - 64) * 3 / 4 = 72 sessions.
        program = self.program(prefix=("prlimit", "--nofile=160:160"))
        clients, replies = [], []
        for _ in range(200):
            sock = socket.create_connection(("127.0.0.1", program.port), timeout=10)
            clients.append(sock)
            replies.append(sock.makefile("rb").readline()[:4])
        self.assertEqual(replies.count(b"220 "), 72)
        self.assertEqual(replies.count(b"421 "), 128)
        before = cpu_seconds(program.process.pid)
        time.sleep(1)
        self.assertLess(cpu_seconds(program.process.pid) - before, 0.5)
        for sock in clients:
            sock.close()
        time.sleep(0.5)
        self.assert_served(program.port)

    def test_per_address_cap_and_idle_time_out(self):
        program = self.program("[Limits]\nIdleTimeout=1\nMaxConnectionsPerAddress=2\n")
        first, first_reader = raw_client(program.port)
        second, second_reader = raw_client(program.port)
        with socket.create_connection(("127.0.0.1", program.port), timeout=10) as third:
            self.assertEqual(third.makefile("rb").readline(), b"421 Too many connections; try again later.\r\n")
        first.sendall(b"NOO")  # a line begun but never ended
        started = time.monotonic()
        for sock, reader in ((first, first_reader), (second, second_reader)):
            self.assertEqual(reader.readline(), b"421 Idle timeout: closing control connection.\r\n")
            self.assertEqual(reader.read(), b"")
            sock.close()
        self.assertLess(time.monotonic() - started, 5)
        self.assert_served(program.port)

    def test_activity_log_is_rotated_and_long_lines_cut(self):
        program = self.program("[Limits]\nLogMaxSize=4096\n")
        sock, reader = raw_client(program.port)
        self.addCleanup(sock.close)
        long_name = "x" * 16000
        for _ in range(20):
            self.assertEqual(command(sock, reader, "SIZE " + long_name)[:4], "530 ")
        self.assertLessEqual(os.path.getsize(self.log), 4096)
        self.assertLessEqual(os.path.getsize(self.log + ".1"), 4096)
        with open(self.log, "rb") as f:
            lines = f.read().split(b"\r\n")[:-1]
        self.assertTrue(lines)
        for line in lines:
            self.assertTrue(line.endswith(b"x... [14981 more bytes]"), line[-40:])
        self.assertEqual(sorted(os.listdir(self.data)), ["ftp.log", "ftp.log.1", "pub"])


if __name__ == "__main__":
    unittest.main()
