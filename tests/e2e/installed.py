"""The program laid out as an install puts it (prefix/lib/ambrel-ftp-server/
with the executable, prefix/share/ambrel-ftp-server/ with the language files
and the help), run by a user of its own with private XDG folders. As root,
the program runs as the user "nobody", for whom a folder of root's may be
read-only."""

import ftplib
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

USER = 65534  # nobody, when the tests run as root


def as_user_prefix():
    """The command prefix that runs a program as a user who is not root."""
    if os.geteuid() != 0:
        return []
    if not shutil.which("setpriv"):
        raise unittest.SkipTest("running as root without setpriv: cannot run the program as another user")
    return ["setpriv", "--reuid=%d" % USER, "--regid=%d" % USER, "--clear-groups"]


class Tree:
    """A temporary folder the program's user may use; everything in it goes
    at cleanup."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="ambrel-install-")
        os.chmod(self.root, 0o755)
        self.prefix = as_user_prefix()
        self.home = self.user_folder("home")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_STATE_HOME=os.path.join(self.home, "state"),
                        XDG_RUNTIME_DIR=self.user_folder("run"))
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.process = None
        self.port = None

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def user_folder(self, name):
        """A folder of the program's user."""
        folder = self.path(name)
        os.makedirs(folder, mode=0o700)
        if os.geteuid() == 0:
            os.chown(folder, USER, USER)
        return folder

    def share_folder(self, name, files):
        """A folder anyone may read, with files {name: bytes}."""
        folder = self.path("data", name)
        os.makedirs(folder)
        os.chmod(self.path("data"), 0o755)
        for file, content in files.items():
            with open(os.path.join(folder, file), "wb") as f:
                f.write(content)
        return folder

    def run(self, exe, *args):
        return subprocess.run(self.prefix + [exe] + list(args), env=self.env, capture_output=True, text=True,
                              timeout=30)

    def help_folders(self, exe):
        """The folders that --help names at its end, by their labels."""
        result = self.run(exe, "--help")
        assert result.returncode == 0, result.stderr
        return dict(line.split(": ", 1) for line in result.stdout.splitlines()[-3:])

    def start(self, exe, *args):
        self.process = subprocess.Popen(self.prefix + [exe, "--headless", "--port", "0"] + list(args),
                                        env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        while line and "listening on" not in line:  # after what its own requests did
            line = self.process.stdout.readline()
        if "listening on" not in line:
            raise RuntimeError("program did not start: " + line + self.process.stderr.read())
        self.port = int(line.rsplit(":", 1)[1])

    def serve_once(self, exe, *args):
        """Runs the program, lists the root and fetches music/a.mp3 as a
        client, and ends the program with SIGTERM: (names, file, exit code)."""
        self.start(exe, *args)
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.port, timeout=20)
        ftp.login("anonymous", "x")
        names = ftp.nlst()
        chunks = []
        ftp.retrbinary("RETR music/a.mp3", chunks.append)
        ftp.quit()
        return names, b"".join(chunks), self.stop()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=30)
        if self.process:
            self.process.stdout.close()
            self.process.stderr.close()
        return self.process.returncode if self.process else None

    def cleanup(self):
        self.stop()
        for folder, _, _ in os.walk(self.root):
            os.chmod(folder, 0o755)  # read-only folders go too
        shutil.rmtree(self.root, ignore_errors=True)


def files_in(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []
