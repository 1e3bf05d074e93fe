"""Starts the real program from a temporary copy with its own shares file,
settings file and XDG folders, on a free port, and stops it again."""

import datetime
import filecmp
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

VD_READ, VD_FULLCONTROL, VD_HIDDEN, VD_DISABLED = 1, 2, 4, 8


def project_version():
    """The version the build was configured with (project() in CMakeLists.txt)."""
    with open(os.path.join(os.environ["AMBREL_BUILD_DIR"], "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise RuntimeError("no project version in the build's cache")


def share_record(name, path, flags, added=None):
    added = added or datetime.datetime(2004, 8, 18, 11, 18, 12)
    day_of_week = (added.weekday() + 1) % 7  # Sunday is 0
    return (struct.pack("<I8H", flags, added.year, added.month, day_of_week, added.day,
                        added.hour, added.minute, added.second, added.microsecond // 1000)
            + name.encode() + b"\0" + path.encode() + b"\0")


def settings_record(log_file="", logging=False, show_hidden=False, delete_missing=False,
                    connect_balloon=False, language="Default"):
    def text(value, width):
        data = value.encode()[: width - 1]
        return data + b"\0" * (width - len(data))
    record = (bytes([0, 1, int(connect_balloon), int(delete_missing), int(logging)])
              + text(log_file, 260) + text(language, 64) + bytes([0, int(show_hidden)]))
    assert len(record) == 331
    return record


class Program:
    """One running copy of the program in a folder of its own."""

    def __init__(self, shares=(), write_settings=True, text_settings=None, **settings):
        self.folder = tempfile.mkdtemp(prefix="ambrel-e2e-")
        self.exe = os.path.join(self.folder, "AmbrelFTPserver")
        shutil.copy(os.environ["AMBREL_BIN"], self.exe)
        with open(os.path.join(self.folder, "anonymous.shr"), "wb") as f:
            f.write(b"".join(share_record(*s) for s in shares))
        self.settings_file = self.exe + ".cfg"
        self.shares_file = os.path.join(self.folder, "anonymous.shr")
        if write_settings:
            with open(self.settings_file, "wb") as f:
                f.write(settings_record(**settings))
        if text_settings is not None:
            with open(self.exe + ".ini", "w") as f:
                f.write(text_settings)
        self.env = dict(os.environ)
        for var, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_RUNTIME_DIR", "run")):
            self.env[var] = os.path.join(self.folder, sub)
            os.makedirs(self.env[var], mode=0o700)
        self.autostart_entry = os.path.join(self.env["XDG_CONFIG_HOME"], "autostart", "AmbrelFTPserver.desktop")
        self.process = None
        self.port = None
        self.web_port = None

    def start(self, *args, windowed=False, prefix=(), preexec_fn=None):
        """Runs headless, or with its window on Qt's offscreen platform;
        prefix is a command that runs the program (e.g. prlimit), preexec_fn
        runs in the child before it."""
        mode = [] if windowed else ["--headless"]
        env = dict(self.env, QT_QPA_PLATFORM="offscreen") if windowed else self.env
        command = list(prefix) + [self.exe, "--port", "0", "--web-port", "0"] + mode + list(args)
        self.process = subprocess.Popen(command, env=env, preexec_fn=preexec_fn,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        while line and "listening on" not in line:  # after what its own requests did
            if line.startswith("Web pages at"):
                self.web_port = int(line.split()[3].rstrip("/").rsplit(":", 1)[1])
            line = self.process.stdout.readline()
        if "listening on" not in line:
            raise RuntimeError("program did not start: " + line + self.process.stderr.read())
        self.start_line = line
        self.port = int(line.rsplit(":", 1)[1])
        return self

    def stop(self):
        """Ends the program as SIGTERM does; returns its exit code."""
        return self.stop_and_read()[0]

    def stop_and_read(self):
        """Ends the program as SIGTERM does: its exit code, and what it wrote
        to standard output after its start."""
        output = ""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            output, _ = self.process.communicate(timeout=30)
        code = self.process.returncode if self.process else None
        if self.process:
            self.process.stdout.close()
            self.process.stderr.close()
        return code, output

    def run(self, *args, timeout=30):
        """Another copy from the same folder, to its end."""
        return subprocess.run([self.exe] + list(args), env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def launch(self, *args):
        """Another copy from the same folder, with its window, left running."""
        return subprocess.Popen([self.exe, "--port", "0", "--web-port", "0"] + list(args),
                                env=dict(self.env, QT_QPA_PLATFORM="offscreen"),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def url(self, path=""):
        return "ftp://127.0.0.1:%d/%s" % (self.port, path)

    def web_url(self, path="", scheme="http"):
        return "%s://127.0.0.1:%d/%s" % (scheme, self.web_port, path)

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


class ProgramTest(unittest.TestCase):
    """A test with one running program and a temporary data folder."""

    shares_spec = ()  # (name, sub-folder of self.data, flags)
    settings = {}
    text_settings = None  # the INI text settings file, when given

    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        shares = []
        for name, sub, flags in self.shares_spec:
            os.makedirs(os.path.join(self.data, sub), exist_ok=True)
            shares.append((name, os.path.join(self.data, sub), flags))
        self.program = Program(shares, text_settings=self.text_settings, **self.settings)
        self.addCleanup(self.program.cleanup)
        self.program.start()

    def local(self, *parts):
        return os.path.join(self.data, *parts)

    def write(self, relative, content):
        path = self.local(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)

    def read(self, relative):
        with open(self.local(relative), "rb") as f:
            return f.read()

    def check_curl_upload_and_resumes(self, curl, folder, size):
        """With curl (a callable taking curl's arguments): an upload, a broken
        upload resumed with -C -, and a resumed download, into the share
        folder's sub-folder folder, each compared byte for byte."""
        source = os.path.join(self.data, "source.bin")
        with open(source, "wb") as f:
            f.write(os.urandom(size))
        curl("-T", source, self.program.url(folder + "/up.bin"), "--ftp-create-dirs")
        self.assertTrue(filecmp.cmp(source, self.local(folder, "up.bin"), shallow=False))
        with open(source, "rb") as f:
            self.write(folder + "/resumed.bin", f.read(100000))
        curl("-C", "-", "-T", source, self.program.url(folder + "/resumed.bin"))
        self.assertTrue(filecmp.cmp(source, self.local(folder, "resumed.bin"), shallow=False))
        target = os.path.join(self.data, "down.bin")
        with open(source, "rb") as f, open(target, "wb") as out:
            out.write(f.read(12345))
        curl("-C", "-", "-o", target, self.program.url(folder + "/resumed.bin"))
        self.assertTrue(filecmp.cmp(source, target, shallow=False))
