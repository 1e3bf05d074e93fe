"""Machine listings and file times with real clients: Python's ftplib reads
the facts of MLSD on the root and on a share; rclone keeps modification
times on upload (MFMT) and shows and keeps them on download (MLSD)."""

import ftplib
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import ProgramTest, VD_FULLCONTROL, VD_HIDDEN, VD_READ

WHEN = 1700000000  # 2023-11-14 22:13:20 UTC


class MachineListingClients(ProgramTest):
    shares_spec = (("pub", "pub", VD_READ), ("inbox", "inbox", VD_READ | VD_FULLCONTROL),
                   ("quiet", "quiet", VD_READ | VD_HIDDEN))

    def setUp(self):
        super().setUp()
        self.write("pub/a.txt", b"public")
        self.write("pub/.dot", b"hidden")
        self.write("pub/sub/x.txt", b"x")
        os.utime(self.local("pub/a.txt"), (WHEN, WHEN))

    def ftp(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.program.port, timeout=20)
        self.addCleanup(ftp.close)
        ftp.login("someone", "any")
        return ftp

    def test_ftplib_mlsd_facts(self):
        ftp = self.ftp()
        root = dict(ftp.mlsd("/"))
        self.assertEqual(sorted(root), ["inbox", "pub"])
        self.assertEqual(root["pub"]["type"], "dir")
        self.assertEqual(root["pub"]["perm"], "el")
        self.assertEqual(root["inbox"]["perm"], "elcmp")
        pub = dict(ftp.mlsd("/pub"))
        self.assertEqual(sorted(pub), [".dot", "a.txt", "sub"])  # as "ls -a" shows them
        facts = pub["a.txt"]
        self.assertEqual((facts["type"], facts["size"], facts["modify"], facts["perm"]),
                         ("file", "6", "20231114221320", "r"))
        self.assertTrue(facts["unique"])
        self.assertEqual(pub["sub"]["type"], "dir")
        self.assertEqual(ftp.sendcmd("MDTM /pub/a.txt"), "213 20231114221320")
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.sendcmd("MFMT 20200102030405 /pub/a.txt")
        self.assertEqual(str(refused.exception), "550 Permission denied.")
        self.assertEqual(os.stat(self.local("pub/a.txt")).st_mtime, WHEN)

    @unittest.skipUnless(shutil.which("rclone"), "rclone is not installed")
    def test_rclone_keeps_modification_times(self):
        work = tempfile.mkdtemp(prefix="ambrel-rclone-")
        self.addCleanup(shutil.rmtree, work, True)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=work, XDG_CACHE_HOME=work, TZ="UTC",
                   RCLONE_CONFIG=os.path.join(work, "none.conf"))

        def rclone(*args):
            result = subprocess.run(["rclone", "--retries", "1", "--low-level-retries", "1"] + list(args),
                                    env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            return result

        password = rclone("obscure", "any").stdout.strip()
        remote = ":ftp,host=127.0.0.1,port=%d,user=someone,pass=%s:" % (self.program.port, password)
        source = os.path.join(work, "source")
        times = {"one.txt": 1600000000, "deeper/two.txt": 1650000000}
        for name, when in times.items():
            path = os.path.join(source, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(name)
            os.utime(path, (when, when))

        rclone("copy", source, remote + "inbox/up")
        for name, when in times.items():
            self.assertEqual(os.stat(self.local("inbox/up", name)).st_mtime, when, name)
        listed = rclone("lsf", "-R", "--files-only", "--format", "pt", remote + "inbox/up").stdout.splitlines()
        self.assertEqual(sorted(listed), ["deeper/two.txt;2022-04-15 05:20:00", "one.txt;2020-09-13 12:26:40"])

        target = os.path.join(work, "target")
        rclone("copy", remote + "pub", target)
        self.assertEqual(os.stat(os.path.join(target, "a.txt")).st_mtime, WHEN)
        self.assertTrue(os.path.exists(os.path.join(target, ".dot")))
        # Nothing changed: a second copy finds every file the same by size and time.
        self.assertIn("There was nothing to transfer", rclone("copy", "-v", source, remote + "inbox/up").stderr)
