"""Real FTP clients against the real program: curl, Python's ftplib, lftp."""

import filecmp
import ftplib
import io
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import ProgramTest, VD_FULLCONTROL, VD_READ


class FtplibSession(ProgramTest):
    shares_spec = (("pub", "pub", VD_READ), ("inbox", "inbox", VD_READ | VD_FULLCONTROL))

    def setUp(self):
        super().setUp()
        self.ftp = ftplib.FTP()
        self.ftp.connect("127.0.0.1", self.program.port, timeout=20)
        self.ftp.login("someone", "anything")
        self.addCleanup(self.ftp.close)

    def test_root_lists_the_shares(self):
        self.assertEqual(sorted(self.ftp.nlst()), ["inbox", "pub"])
        lines = []
        self.ftp.retrlines("LIST", lines.append)
        self.assertTrue(any(l.startswith("dr-xr-xr-x") and l.endswith(" pub") for l in lines), lines)
        self.assertTrue(any(l.startswith("drwxrwxrwx") and l.endswith(" inbox") for l in lines), lines)

    def test_download_upload_and_size(self):
        payload = bytes(range(256)) * 4096
        self.write("pub/data.bin", payload)
        out = io.BytesIO()
        self.ftp.retrbinary("RETR /pub/data.bin", out.write)
        self.assertEqual(out.getvalue(), payload)
        self.assertEqual(self.ftp.size("/pub/data.bin"), len(payload))

        self.ftp.storbinary("STOR /inbox/up.bin", io.BytesIO(payload))
        self.assertEqual(self.read("inbox/up.bin"), payload)
        self.ftp.storbinary("APPE /inbox/up.bin", io.BytesIO(b"tail"))
        self.assertEqual(self.read("inbox/up.bin"), payload + b"tail")

    def test_folders_rename_and_delete(self):
        self.ftp.cwd("/inbox")
        self.ftp.mkd("made")
        self.assertTrue(os.path.isdir(self.local("inbox/made")))
        self.ftp.storbinary("STOR made/a.txt", io.BytesIO(b"a"))
        self.assertEqual(self.ftp.nlst("made/"), ["a.txt"])
        self.ftp.rename("made/a.txt", "made/b.txt")
        self.assertEqual(self.read("inbox/made/b.txt"), b"a")
        self.ftp.delete("made/b.txt")
        self.ftp.rmd("made")
        self.assertFalse(os.path.exists(self.local("inbox/made")))

    def test_read_only_share_refuses_changes(self):
        self.write("pub/keep.txt", b"keep")
        with self.assertRaises(ftplib.error_perm):
            self.ftp.storbinary("STOR /pub/new.txt", io.BytesIO(b"x"))
        self.ftp.cwd("/pub")
        with self.assertRaises(ftplib.error_perm):
            self.ftp.delete("keep.txt")
        with self.assertRaises(ftplib.error_perm):
            self.ftp.mkd("new")
        with self.assertRaises(ftplib.error_perm):
            self.ftp.rename("keep.txt", "other.txt")
        self.assertEqual(self.read("pub/keep.txt"), b"keep")
        self.assertFalse(os.path.exists(self.local("pub/new.txt")))
        self.assertFalse(os.path.exists(self.local("pub/new")))

    def test_missing_folder_cannot_be_entered(self):
        with self.assertRaises(ftplib.error_perm):
            self.ftp.cwd("/pub/nowhere")
        self.assertEqual(self.ftp.pwd(), "/")


class CurlTransfers(ProgramTest):
    shares_spec = (("files", "files", VD_READ | VD_FULLCONTROL),)

    def curl(self, *args):
        result = subprocess.run(["curl", "-sS", "--max-time", "60", "--user", "me:pw"] + list(args),
                                capture_output=True, timeout=90)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return result.stdout

    def test_list_download_upload_resume_and_create_dirs(self):
        self.write("files/a.txt", b"hello curl\n")
        self.assertIn(b"a.txt", self.curl(self.program.url("files/")))
        self.assertEqual(self.curl(self.program.url("files/a.txt")), b"hello curl\n")

        self.check_curl_upload_and_resumes(self.curl, "files/deep/er", 300000)


@unittest.skipUnless(shutil.which("lftp"), "lftp is not installed")
class LftpMirror(ProgramTest):
    shares_spec = (("tree", "tree", VD_READ | VD_FULLCONTROL),)

    def lftp(self, commands):
        script = "set net:max-retries 1; set net:timeout 20; set cmd:fail-exit yes; " \
                 "open -u u,p -p %d 127.0.0.1; %s" % (self.program.port, commands)
        result = subprocess.run(["lftp", "-c", script], capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr.decode())

    def test_mirror_down_and_up_again(self):
        for rel, size in (("a.txt", 10), ("sub/b.bin", 70000), ("sub/deeper/c.bin", 1), ("empty.txt", 0)):
            self.write(os.path.join("tree", rel), os.urandom(size))
        down = tempfile.mkdtemp(prefix="ambrel-mirror-")
        self.addCleanup(shutil.rmtree, down, True)
        self.lftp("mirror /tree %s/tree" % down)
        self.assertTrees(self.local("tree"), os.path.join(down, "tree"))

        self.lftp("mkdir /tree/copy; mirror -R %s/tree /tree/copy" % down)
        self.assertTrees(self.local("tree", "sub"), self.local("tree", "copy", "sub"))
        self.assertTrue(filecmp.cmp(self.local("tree", "a.txt"), self.local("tree", "copy", "a.txt"), shallow=False))

    def assertTrees(self, left, right):
        comparison = filecmp.dircmp(left, right)
        self.assertEqual(comparison.left_only, [])
        self.assertEqual(comparison.right_only, [])
        for name in comparison.common_files:
            self.assertTrue(filecmp.cmp(os.path.join(left, name), os.path.join(right, name), shallow=False), name)
        for sub in comparison.common_dirs:
            self.assertTrees(os.path.join(left, sub), os.path.join(right, sub))


if __name__ == "__main__":
    unittest.main()
