"""Real clients against the real program, one case per behaviour they rely on:
rclone, NcFTP, aioftp, lftp, tnftp and curl where a client shows it, raw FTP
lines (ftplib) where none does. Downloaded trees are compared byte for byte."""

import filecmp
import ftplib
import io
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from harness import ProgramTest, VD_FULLCONTROL, VD_READ

OLD = time.mktime((2019, 3, 4, 12, 0, 0, 0, 0, -1))  # listed with its year, not its time
PYTHON_WITH_AIOFTP = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

AIOFTP_DOWNLOAD = """
import asyncio, sys, aioftp
async def main(port, source, target):
    async with aioftp.Client.context("127.0.0.1", int(port), "anonymous", "a@b") as client:
        await client.download(source, target, write_into=True)
asyncio.run(main(*sys.argv[1:]))
"""


def make_tree(root):
    """Files in nested folders, old ones among them, a name holding "*"."""
    files = {"a.txt": b"alpha\n", "empty.bin": b"", "*draft.txt": b"star",
             "sub/b.bin": os.urandom(70000), "sub/deeper/c.txt": b"c" * 1000,
             "sub/old.txt": b"from 2019", "old-folder/x.txt": b"x"}
    for i in range(25):
        files["many/f%02d.dat" % i] = os.urandom(100 + i)
    for rel, content in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
    for rel in ("sub/old.txt", "old-folder/x.txt", "old-folder"):
        os.utime(os.path.join(root, rel), (OLD, OLD))
    return files


class RealClients(ProgramTest):
    shares_spec = (("full", "full", VD_READ | VD_FULLCONTROL), ("ro", "ro", VD_READ))

    def setUp(self):
        super().setUp()
        self.files = make_tree(self.local("full", "tree"))
        self.write("ro/keep.txt", b"keep")
        self.out = tempfile.mkdtemp(prefix="ambrel-clients-")
        self.addCleanup(shutil.rmtree, self.out, True)

    # -- helpers ---------------------------------------------------------

    def run_client(self, args, expect_ok=True, env=None, **kwargs):
        result = subprocess.run(args, capture_output=True, timeout=120, env=env, **kwargs)
        if expect_ok:
            self.assertEqual(result.returncode, 0, (args, result.stdout[-2000:], result.stderr[-2000:]))
        return result

    def rclone(self, *args, expect_ok=True):
        env = dict(self.program.env, RCLONE_CONFIG=os.path.join(self.out, "rclone.conf"),
                   RCLONE_FTP_HOST="127.0.0.1", RCLONE_FTP_PORT=str(self.program.port),
                   RCLONE_FTP_USER="anonymous")
        env["RCLONE_FTP_PASS"] = subprocess.run(["rclone", "obscure", "a@b"], capture_output=True, text=True,
                                                env=env, check=True).stdout.strip()
        return self.run_client(["rclone", "--retries", "1", "--low-level-retries", "1"] + list(args),
                               expect_ok=expect_ok, env=env)

    def lftp(self, commands, expect_ok=True):
        script = "set net:max-retries 1; set net:timeout 20; set cmd:fail-exit yes; " \
                 "open -u anonymous,a@b -p %d 127.0.0.1; %s" % (self.program.port, commands)
        return self.run_client(["lftp", "-c", script], expect_ok=expect_ok)

    def tnftp(self, commands, cwd):
        """The classic command-line client, fed its commands as a person types
        them (without "binary"); it says little in its exit code, so the
        files tell."""
        script = "user anonymous a@b\n" + "".join(line + "\n" for line in commands) + "quit\n"
        return self.run_client(["tnftp", "-n", "-i", "127.0.0.1", str(self.program.port)], input=script.encode(),
                               cwd=cwd)

    def curl(self, *args, expect_ok=True):
        return self.run_client(["curl", "-sS", "--max-time", "60"] + list(args), expect_ok=expect_ok)

    def ftp(self):
        client = ftplib.FTP()
        client.connect("127.0.0.1", self.program.port, timeout=20)
        client.login("anonymous", "a@b")
        self.addCleanup(client.close)
        return client

    def assertTreesEqual(self, left, right):
        comparison = filecmp.dircmp(left, right)
        self.assertEqual((comparison.left_only, comparison.right_only), ([], []), (left, right))
        for name in comparison.common_files:
            self.assertTrue(filecmp.cmp(os.path.join(left, name), os.path.join(right, name), shallow=False), name)
        for sub in comparison.common_dirs:
            self.assertTreesEqual(os.path.join(left, sub), os.path.join(right, sub))

    def target(self, name):
        return os.path.join(self.out, name)

    # -- cases shown by a real client -------------------------------------

    def rclone_copy_and_check(self):
        self.rclone("copy", ":ftp:full/tree", self.target("rclone"))
        self.assertTreesEqual(self.local("full", "tree"), self.target("rclone"))
        self.rclone("check", ":ftp:full/tree", self.target("rclone"))

    def rclone_sync_and_deletefile(self):
        source = self.target("sync-source")
        shutil.copytree(self.local("full", "tree"), source)
        self.rclone("sync", source, ":ftp:full/synced")
        self.assertTreesEqual(source, self.local("full", "synced"))
        os.remove(os.path.join(source, "sub", "b.bin"))
        shutil.rmtree(os.path.join(source, "many"))
        self.rclone("sync", source, ":ftp:full/synced")
        self.assertTreesEqual(source, self.local("full", "synced"))
        self.rclone("deletefile", ":ftp:full/synced/a.txt")
        self.assertFalse(os.path.exists(self.local("full", "synced", "a.txt")))
        # rclone takes every 550 to DELE for "not found", so only the file tells.
        self.rclone("deletefile", ":ftp:ro/keep.txt", expect_ok=False)
        self.assertEqual(self.read("ro/keep.txt"), b"keep")

    def tnftp_binary_files_byte_for_byte(self):
        # Line ends of every kind: a client left in ASCII mode would change them.
        payload = b"\r\n\n\r\x00\xff" * 50000 + os.urandom(100001)
        self.write("full/bin/data.bin", payload)
        with open(self.target("up.bin"), "wb") as f:
            f.write(payload)
        self.tnftp(["get /full/bin/data.bin down.bin", "put up.bin /full/bin/up.bin"], cwd=self.out)
        with open(self.target("down.bin"), "rb") as f:
            self.assertEqual(f.read(), payload)
        self.assertEqual(self.read("full/bin/up.bin"), payload)

    def tnftp_mget_of_a_pattern_in_a_folder(self):
        os.makedirs(self.target("mget/tree"))
        self.tnftp(["cd /full", "mget tree/*.txt"], cwd=self.target("mget"))
        self.assertEqual(sorted(os.listdir(self.target("mget/tree"))), ["*draft.txt", "a.txt"])
        with open(self.target("mget/tree/a.txt"), "rb") as f:
            self.assertEqual(f.read(), self.files["a.txt"])

    def rclone_copy_and_check_with_dot_files(self):
        source = self.target("dotted")
        for rel, content in ((".gitignore", b"*.o\n"), (".git/HEAD", b"ref"), ("src/.keep", b""), ("src/a.c", b"a")):
            os.makedirs(os.path.dirname(os.path.join(source, rel)), exist_ok=True)
            with open(os.path.join(source, rel), "wb") as f:
                f.write(content)
        self.rclone("copy", source, ":ftp:full/dotted")
        self.assertTreesEqual(source, self.local("full", "dotted"))
        self.assertIn("There was nothing to transfer", self.rclone("copy", "-v", source, ":ftp:full/dotted").stderr.decode())
        self.rclone("check", source, ":ftp:full/dotted")
        self.rclone("purge", ":ftp:full/dotted")  # a folder holding dot files goes as a whole
        self.assertFalse(os.path.exists(self.local("full", "dotted")))

    def lftp_upload_through_a_temporary_name_replaces_the_file(self):
        self.write("full/replace/doc.txt", b"old version")
        with open(self.target("doc.txt"), "wb") as f:
            f.write(b"new version")
        self.lftp("set xfer:use-temp-file yes; put %s -o /full/replace/doc.txt" % self.target("doc.txt"))
        self.assertEqual(os.listdir(self.local("full", "replace")), ["doc.txt"])  # no temporary file left
        self.assertEqual(self.read("full/replace/doc.txt"), b"new version")

    def ncftpget_recursive(self):
        os.makedirs(self.target("ncftp"))
        self.run_client(["ncftpget", "-R", "-V", "-u", "anonymous", "-p", "a@b", "-P", str(self.program.port),
                         "127.0.0.1", self.target("ncftp"), "/full/tree"])
        self.assertTreesEqual(self.local("full", "tree"), os.path.join(self.target("ncftp"), "tree"))

    def aioftp_download(self):
        self.run_client([PYTHON_WITH_AIOFTP, "-c", AIOFTP_DOWNLOAD, str(self.program.port), "/full/tree",
                         self.target("aioftp")])
        self.assertTreesEqual(self.local("full", "tree"), self.target("aioftp"))

    def lftp_ls_and_rm_from_the_root(self):
        listing = self.lftp("ls /full/tree/sub").stdout.decode()
        names = sorted(line.split()[-1] for line in listing.splitlines())
        self.assertEqual(names, ["b.bin", "deeper", "old.txt"], listing)
        self.write("full/lftp/gone.txt", b"x")
        self.lftp("rm /full/lftp/gone.txt")
        self.assertFalse(os.path.exists(self.local("full", "lftp", "gone.txt")))
        self.assertNotEqual(self.lftp("chmod 600 /full/tree/a.txt", expect_ok=False).returncode, 0)

    def curl_without_cwd(self):
        url = self.program.url("full/tree/sub/")
        listing = self.curl("--ftp-method", "nocwd", "--list-only", url).stdout.decode()
        self.assertEqual(sorted(listing.split()), ["b.bin", "deeper", "old.txt"])
        self.assertEqual(self.curl("--ftp-method", "nocwd", self.program.url("full/tree/sub/deeper/c.txt")).stdout,
                         self.files["sub/deeper/c.txt"])
        chmod = self.curl("-Q", "SITE CHMOD 600 /full/tree/a.txt", self.program.url(), expect_ok=False)
        self.assertNotEqual(chmod.returncode, 0)

    # -- cases no client shows: raw lines ----------------------------------

    def listings_by_raw_lines(self):
        ftp = self.ftp()
        self.assertEqual(sorted(ftp.nlst("/full/tree/sub")), ["b.bin", "deeper", "old.txt"])
        self.assertEqual(ftp.nlst("/full/tree/sub/old.txt"), ["old.txt"])
        self.assertEqual(sorted(ftp.nlst("/full/tree/*.txt")), ["/full/tree/*draft.txt", "/full/tree/a.txt"])
        lines = []
        ftp.retrlines("LIST -al /full/tree/sub", lines.append)
        old = [line for line in lines if line.endswith(" old.txt")]
        self.assertEqual(len(old), 1, lines)
        self.assertRegex(old[0], r" Mar 04  2019 old\.txt$")

    def paths_by_raw_lines(self):
        for rel in ("work/precious", "work/sub/report", "work/sub/deeper/x", "work/del.txt"):
            self.write("full/" + rel, rel.encode())
        ftp = self.ftp()
        ftp.cwd("/full/work/sub")
        ftp.storbinary("STOR ..precious", io.BytesIO(b"new"))  # a name, not the parent
        ftp.storbinary("STOR report-la", io.BytesIO(b"la"))
        self.assertEqual((self.read("full/work/precious"), self.read("full/work/sub/report")),
                         (b"work/precious", b"work/sub/report"))
        ftp.rename("report-la", "../renamed.txt")
        self.assertEqual(self.read("full/work/renamed.txt"), b"la")
        ftp.rename("report", "../renamed.txt")  # over a file: replaced, as rename(2) does
        self.assertEqual(self.read("full/work/renamed.txt"), b"work/sub/report")
        with self.assertRaisesRegex(ftplib.error_perm, "^550 .*File exists"):
            ftp.rename("../renamed.txt", "deeper")  # over a folder: refused
        self.assertEqual(ftp.mkd('new "quoted"'), '/full/work/sub/new "quoted"')  # the path, quotes and all
        ftp.cwd("./deeper/..")
        self.assertEqual(ftp.pwd(), "/full/work/sub")
        ftp.cwd("/")
        ftp.delete("full/work/del.txt")
        self.assertFalse(os.path.exists(self.local("full", "work", "del.txt")))

    def resumed_uploads_by_raw_lines(self):
        ftp = self.ftp()
        for before, rest, sent, after in ((b"0123", 4, b"4567", b"01234567"),
                                          (b"0123456789", 4, b"abc", b"0123abc789")):
            self.write("full/resume.bin", before)
            ftp.storbinary("STOR /full/resume.bin", io.BytesIO(sent), rest=rest)
            self.assertEqual(self.read("full/resume.bin"), after)

    def names_not_utf8_by_raw_lines(self):
        os.makedirs(self.local("full", "latin"))
        with open(os.path.join(self.local("full", "latin").encode(), b"caf\xe9.txt"), "wb") as f:
            f.write(b"latin-1 name")
        ftp = self.ftp()  # ftplib reads names as UTF-8 and fails on anything else
        [name] = ftp.nlst("/full/latin")
        self.assertEqual(name, "caf\uf7e9.txt")
        out = io.BytesIO()
        ftp.retrbinary("RETR /full/latin/" + name, out.write)
        self.assertEqual(out.getvalue(), b"latin-1 name")
        self.assertEqual([n for n, _ in ftp.mlsd("/full/latin")], [name])
        ftp.delete("/full/latin/" + name)
        self.assertEqual(os.listdir(self.local("full", "latin")), [])

    def replies_by_raw_lines(self):
        ftp = self.ftp()
        for line, reply in (("TYPE X", "504"), ("MODE Z", "504"), ("STRU R", "504"), ("TYPE", "501"),
                            ("PORT 1,2,3", "501"), ("SITE CHMOD 600 /full/tree/a.txt", "502"), ("SMNT /x", "502")):
            with self.assertRaisesRegex(ftplib.Error, "^" + reply, msg=line):
                ftp.sendcmd(line)
        self.assertTrue(ftp.sendcmd("NOOP").startswith("200"))
        self.assertEqual(ftp.sendcmd("SYST"), "215 UNIX Type: L8")
        ftp.cwd("/full/tree")
        self.assertTrue(ftp.sendcmd("CDUP").startswith("250 "))
        with self.assertRaisesRegex(ftplib.error_perm, r"^550 Permission denied\.$"):
            ftp.storbinary("STOR /ro/new.txt", io.BytesIO(b"x"))
        with self.assertRaises(ftplib.error_perm) as missing:
            ftp.retrbinary("RETR /full/tree/nope.txt", lambda data: None)
        self.assertEqual(str(missing.exception), "550 Cannot open file /full/tree/nope.txt")
        with self.assertRaisesRegex(ftplib.error_perm, "^554"):
            ftp.retrbinary("RETR /full/tree/a.txt", lambda data: None, rest=100)
        # The Telnet form of ABOR, as lftp sends it: IAC IP, then IAC DM as urgent data.
        ftp.sock.sendall(b"\xff\xf4\xff", socket.MSG_OOB)
        ftp.sock.sendall(b"\xf2ABOR\r\n")
        self.assertTrue(ftp.getresp().startswith("226"))

    CASES = ("rclone_copy_and_check", "rclone_sync_and_deletefile", "rclone_copy_and_check_with_dot_files",
             "ncftpget_recursive", "aioftp_download", "tnftp_binary_files_byte_for_byte",
             "tnftp_mget_of_a_pattern_in_a_folder", "lftp_ls_and_rm_from_the_root",
             "lftp_upload_through_a_temporary_name_replaces_the_file", "curl_without_cwd", "listings_by_raw_lines",
             "paths_by_raw_lines", "resumed_uploads_by_raw_lines", "names_not_utf8_by_raw_lines",
             "replies_by_raw_lines")

    def test_cases(self):
        for case in self.CASES:
            with self.subTest(case):
                getattr(self, case)()


if __name__ == "__main__":
    import unittest
    unittest.main()
