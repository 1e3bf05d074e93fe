"""Hostile clients and files against the real program: nothing hangs, nothing
can be flooded."""

import ftplib
import os
import resource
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
        wait_until_unchanged([self.log, self.log + ".1"])
        self.assertLessEqual(os.path.getsize(self.log), 4096)
        self.assertLessEqual(os.path.getsize(self.log + ".1"), 4096)
        with open(self.log, "rb") as f:
            lines = f.read().split(b"\r\n")[:-1]
        self.assertTrue(lines)
        for line in lines:
            self.assertTrue(line.endswith(b"x... [14981 more bytes]"), line[-40:])
        self.assertEqual(sorted(os.listdir(self.data)), ["ftp.log", "ftp.log.1", "pub"])


def wait_until_unchanged(paths, seconds=10.0):
    """The activity log is written behind the sessions: waits until the files exist and stop growing."""
    def sizes():
        return [os.path.getsize(p) if os.path.exists(p) else -1 for p in paths]
    before, deadline = None, time.monotonic() + seconds
    while time.monotonic() < deadline:
        now = sizes()
        if now == before and -1 not in now:
            return
        before = now
        time.sleep(0.2)


def process_usage(pid):
    """Threads, open descriptors and resident KiB of a process."""
    with open("/proc/%d/status" % pid) as f:
        status = dict(line.split(":", 1) for line in f)
    return (int(status["Threads"]), len(os.listdir("/proc/%d/fd" % pid)),
            int(status["VmRSS"].split()[0]))


class Load(unittest.TestCase):
    """Two thousand idle clients, slow readers and clients that trickle a
    line never ended: a normal client is still served at once, and when
    they are gone the program is back to the threads, descriptors and
    memory it had before."""

    IDLE, SLOW = 2000, 50

    def setUp(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        needed = 2 * (self.IDLE + 3 * self.SLOW) + 200
        if hard < needed:
            self.skipTest("needs an open-file limit of %d" % needed)
        resource.setrlimit(resource.RLIMIT_NOFILE, (needed, hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        self.data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        shared = os.path.join(self.data, "pub")
        os.mkdir(shared)
        self.content = os.urandom(1 << 20)
        for name in ("big.bin", "small.bin"):
            with open(os.path.join(shared, name), "wb") as f:
                f.write(self.content * (16 if name == "big.bin" else 1))
        self.program = Program([("pub", shared, VD_READ)])
        self.addCleanup(self.program.cleanup)
        self.program.start()
        self.sockets = []
        self.addCleanup(self.close_all)

    def close_all(self):
        for sock in self.sockets:
            sock.close()
        self.sockets = []

    def served(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.program.port, timeout=10)
        ftp.login("x", "y")
        self.assertEqual(sorted(ftp.nlst("/pub")), ["big.bin", "small.bin"])
        received = bytearray()
        ftp.retrbinary("RETR /pub/small.bin", received.extend)
        self.assertEqual(bytes(received), self.content)
        ftp.quit()

    def slow_reader(self):
        """A download whose client stops reading: the server's send blocks."""
        sock, reader = raw_client(self.program.port)
        self.assertEqual(command(sock, reader, "USER x")[:4], "331 ")
        self.assertEqual(command(sock, reader, "PASS y")[:4], "230 ")
        reply = command(sock, reader, "PASV")
        numbers = reply[reply.index("(") + 1:reply.index(")")].split(",")
        data = socket.create_connection(("127.0.0.1", int(numbers[4]) * 256 + int(numbers[5])), timeout=10)
        data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        self.assertEqual(command(sock, reader, "RETR /pub/big.bin")[:4], "150 ")
        data.recv(1)
        self.sockets += [sock, data]

    def settled(self):
        """The usage once threads and descriptors stayed the same for a second:
        sessions end after their clients, each in its own time."""
        last, since = None, time.monotonic()
        deadline = since + 30
        while time.monotonic() < deadline:
            usage = process_usage(self.program.process.pid)
            if last is None or usage[:2] != last[:2]:
                last, since = usage, time.monotonic()
            elif time.monotonic() - since >= 1:
                break
            time.sleep(0.1)
        return last

    def test_a_crowd_of_idle_and_slow_clients(self):
        self.served()
        baseline = self.settled()
        for _ in range(self.SLOW):
            self.slow_reader()
            sock, _ = raw_client(self.program.port)
            sock.sendall(b"NOO")  # a line begun and never ended
            self.sockets.append(sock)
        for _ in range(self.IDLE):
            self.sockets.append(raw_client(self.program.port)[0])
        threads = process_usage(self.program.process.pid)[0]
        self.assertGreaterEqual(threads, baseline[0] + self.IDLE + 2 * self.SLOW)
        self.served()
        self.close_all()
        after = self.settled()
        self.assertEqual(after[:2], baseline[:2])
        # Freed stacks and buffers go back; the allocator may keep a little.
        self.assertLess(after[2], baseline[2] + 16 * 1024, "resident KiB before %d, after %d" % (baseline[2], after[2]))
        self.served()


if __name__ == "__main__":
    unittest.main()
