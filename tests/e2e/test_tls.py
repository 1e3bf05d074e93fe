"""Explicit FTPS with real clients: curl, lftp and Python's ftplib over TLS,
a plain client beside them, required encryption and session reuse, and
clients that break the handshake."""

import filecmp
import ftplib
import hashlib
import io
import os
import shutil
import socket
import ssl
import stat
import subprocess
import tempfile
import unittest

from harness import ProgramTest, VD_FULLCONTROL, VD_READ


def no_verification():
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


class TlsTest(ProgramTest):
    shares_spec = (("tree", "tree", VD_READ | VD_FULLCONTROL),)
    text_settings = "[TLS]\nEnabled=1\n"

    def ftps(self):
        ftp = ftplib.FTP_TLS(context=no_verification(), timeout=20)
        ftp.connect("127.0.0.1", self.program.port)
        ftp.login("someone", "anything")
        self.addCleanup(ftp.close)
        return ftp

    def curl(self, *args, ok=True):
        result = subprocess.run(["curl", "-sS", "--ssl-reqd", "-k", "--max-time", "60", "--user", "me:pw"]
                                + list(args), capture_output=True, timeout=90)
        if ok:
            self.assertEqual(result.returncode, 0, result.stderr.decode())
        return result

    def lftp(self, commands):
        script = ("set net:max-retries 1; set net:timeout 20; set cmd:fail-exit yes; "
                  "set ftp:ssl-force yes; set ftp:ssl-protect-data yes; set ssl:verify-certificate no; "
                  "open -u u,p -p %d 127.0.0.1; %s" % (self.program.port, commands))
        result = subprocess.run(["lftp", "-c", script], capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr.decode())

    def make_tree(self):
        for rel, size in (("a.txt", 10), ("sub/b.bin", 300000), ("sub/deeper/c.bin", 1), ("empty.txt", 0)):
            self.write(os.path.join("tree", rel), os.urandom(size))

    def assertTrees(self, left, right):
        comparison = filecmp.dircmp(left, right)
        self.assertEqual(comparison.left_only, [])
        self.assertEqual(comparison.right_only, [])
        for name in comparison.common_files:
            self.assertTrue(filecmp.cmp(os.path.join(left, name), os.path.join(right, name), shallow=False), name)
        for sub in comparison.common_dirs:
            self.assertTrees(os.path.join(left, sub), os.path.join(right, sub))


class FtpsClients(TlsTest):
    def test_own_certificate_is_made_private_and_served(self):
        crt, key = self.program.exe + ".crt", self.program.exe + ".key"
        for path in (crt, key):
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600, path)
        ftp = self.ftps()
        served = hashlib.sha256(ftp.sock.getpeercert(binary_form=True)).hexdigest()
        with open(crt) as f:
            self.assertEqual(hashlib.sha256(ssl.PEM_cert_to_DER_cert(f.read())).hexdigest(), served)
        self.assertEqual(ftp.sock.version() in ("TLSv1.2", "TLSv1.3"), True)

    def test_ftplib_prot_p(self):
        payload = os.urandom(2 * 1024 * 1024 + 5)
        ftp = self.ftps()
        ftp.prot_p()
        ftp.storbinary("STOR /tree/up.bin", io.BytesIO(payload))
        self.assertEqual(self.read("tree/up.bin"), payload)
        out = io.BytesIO()
        ftp.retrbinary("RETR /tree/up.bin", out.write)
        self.assertEqual(out.getvalue(), payload)
        self.assertEqual(ftp.nlst("/tree"), ["up.bin"])
        ftp.prot_c()
        out = io.BytesIO()
        ftp.retrbinary("RETR /tree/up.bin", out.write)
        self.assertEqual(out.getvalue(), payload)

    def test_curl_list_download_upload_and_resume(self):
        self.write("tree/a.txt", b"hello tls\n")
        self.assertIn(b"a.txt", self.curl(self.program.url("tree/")).stdout)
        self.assertEqual(self.curl(self.program.url("tree/a.txt")).stdout, b"hello tls\n")
        self.check_curl_upload_and_resumes(self.curl, "tree", 500000)

    @unittest.skipUnless(shutil.which("lftp"), "lftp is not installed")
    def test_lftp_mirror_both_ways(self):
        self.make_tree()
        down = tempfile.mkdtemp(prefix="ambrel-mirror-")
        self.addCleanup(shutil.rmtree, down, True)
        self.lftp("mirror /tree %s/tree" % down)
        self.assertTrees(self.local("tree"), os.path.join(down, "tree"))
        self.lftp("mkdir /tree/copy; mirror -R %s/tree /tree/copy" % down)
        self.assertTrees(self.local("tree", "sub"), self.local("tree", "copy", "sub"))

    def test_plain_client_as_before(self):
        self.write("tree/a.txt", b"plain")
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.program.port, timeout=20)
        ftp.login("someone", "anything")
        self.addCleanup(ftp.close)
        out = io.BytesIO()
        ftp.retrbinary("RETR /tree/a.txt", out.write)
        self.assertEqual(out.getvalue(), b"plain")

    def test_broken_handshakes_leave_the_server_serving(self):
        for after_auth in (b"GET / HTTP/1.0\r\n\r\n", b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", b""):
            with socket.create_connection(("127.0.0.1", self.program.port), timeout=20) as s:
                f = s.makefile("rb")
                self.assertTrue(f.readline().startswith(b"220 "))
                s.sendall(b"AUTH TLS\r\n")
                self.assertTrue(f.readline().startswith(b"234 "))
                s.sendall(after_auth)
                s.shutdown(socket.SHUT_WR)
                self.assertEqual(f.read(), b"", "the server closes without a plain reply")
        ftp = self.ftps()
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.sendcmd("AUTH TLS")
        self.assertTrue(str(refused.exception).startswith("503"), refused.exception)
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.sendcmd("PROT P")
        self.assertIn("PBSZ", str(refused.exception))
        ftp.prot_p()
        self.assertEqual(ftp.nlst("/"), ["tree"])


class RequiredEncryption(TlsTest):
    text_settings = "[TLS]\nEnabled=1\nRequireEncryption=1\nRequireSessionReuse=1\n"

    def test_plain_login_is_refused_clearly(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.program.port, timeout=20)
        self.addCleanup(ftp.close)
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.login("someone", "anything")
        self.assertIn("530 This server requires encryption", str(refused.exception))

    def test_clients_that_resume_the_session_are_served(self):
        self.make_tree()
        self.assertEqual(self.curl(self.program.url("tree/a.txt")).stdout, self.read("tree/a.txt"))
        down = tempfile.mkdtemp(prefix="ambrel-mirror-")
        self.addCleanup(shutil.rmtree, down, True)
        if shutil.which("lftp"):
            self.lftp("mirror /tree %s/tree" % down)
            self.assertTrees(self.local("tree"), os.path.join(down, "tree"))

    def test_fresh_data_session_is_refused(self):
        self.write("tree/a.txt", b"secret")
        ftp = self.ftps()
        ftp.prot_p()
        received = []
        with self.assertRaises(ftplib.error_temp) as refused:
            ftp.retrbinary("RETR /tree/a.txt", received.append)
        self.assertEqual(received, [])
        self.assertTrue(str(refused.exception).startswith("425 Data connection refused"), refused.exception)
        self.assertEqual(ftp.pwd(), "/")  # the session goes on


if __name__ == "__main__":
    unittest.main()
