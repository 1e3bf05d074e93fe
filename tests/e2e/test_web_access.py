"""The web side under the same access rules as FTP: the password by the
login page's cookie, the shared ban after failed logins, the activity log."""

import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from test_access import PASSWORD, AccessTest
from test_web import curl


class WebAccessTest(AccessTest):
    def login(self, password, *args):
        """Sends the login form; returns (status, headers and body)."""
        result = subprocess.run(["curl", "-sS", "-i", "-F", "password=" + password] + list(args)
                                + [self.program.web_url("pub/?login=1")], capture_output=True, timeout=60)
        return int(result.stdout.split(b" ", 2)[1]), result.stdout

    def cookie(self):
        code, answer = self.login(PASSWORD)
        self.assertEqual(code, 303)
        header = re.search(rb"^Set-Cookie: (.+?)\r$", answer, re.M | re.I).group(1).decode()
        return header, header.split(";")[0]


class WebPasswordForEverything(WebAccessTest):
    password_for = "everything"

    def test_pages_need_the_login_and_its_cookie(self):
        code, page = curl(self.program.web_url("pub/f.txt"))
        self.assertEqual(code, 401)
        self.assertIn(b'type="password"', page)
        self.assertNotIn(b"readable", page)
        self.assertEqual(curl("-u", ":" + PASSWORD, self.program.web_url("pub/f.txt"))[0], 401,
                         "Basic would send the password in clear over plain HTTP")
        header, cookie = self.cookie()
        self.assertIn("HttpOnly", header)
        self.assertIn("SameSite=Strict", header)
        self.assertNotIn("Secure", header, "plain HTTP: a Secure cookie would never come back")
        self.assertEqual(curl("-b", cookie, self.program.web_url("pub/f.txt")), (200, b"readable\n"))
        self.assertEqual(curl("-b", "ambrel_login=" + "0" * 64, self.program.web_url("pub/f.txt"))[0], 401)

    def test_failed_web_logins_ban_the_address_for_ftp_too(self):
        for _ in range(5):
            code, answer = self.login("wrong")
            self.assertEqual(code, 401)
        self.assertIn(b"Wrong password", answer)
        self.assertEqual(self.login(PASSWORD)[0], 403, "banned: the right password comes too late")
        with socket.create_connection(("127.0.0.1", self.program.port), timeout=30) as s:
            self.assertTrue(s.makefile("rb").readline().startswith(b"421 "), "the same ban holds for FTP")


class WebPasswordForChanges(WebAccessTest):
    password_for = "changes"

    def test_everyone_reads_only_the_password_uploads(self):
        self.assertEqual(curl(self.program.web_url("pub/f.txt")), (200, b"readable\n"))
        code, page = curl(self.program.web_url("inbox/"))
        self.assertNotIn(b"?upload=1", page)
        self.assertIn(b"?login=1", page, "a link to log in and change files")
        url = self.program.web_url("inbox/up.txt")
        self.assertEqual(curl("-T", self.source, url)[0], 401)
        self.assertNotIn("up.txt", self.inbox())
        _, cookie = self.cookie()
        self.assertEqual(curl("-b", cookie, "-T", self.source, url)[0], 201)
        self.assertIn(b"?upload=1", curl("-b", cookie, self.program.web_url("inbox/"))[1])



class WebActivityLog(WebAccessTest):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="ambrel-log-")
        self.addCleanup(shutil.rmtree, folder, True)
        self.log = os.path.join(folder, "activity.log")
        self.program_settings = {"logging": True, "log_file": self.log}
        super().setUp()

    def test_one_log_line_per_request_and_no_password(self):
        log = self.log
        curl(self.program.web_url("pub/f.txt"))
        curl("--path-as-is", self.program.web_url("pub/%2e%2e/x"))
        self.cookie()
        expected = ["GET /pub/f.txt", "GET /pub/%2e%2e/x", "POST /pub/"]
        deadline = time.time() + 10  # a writer thread appends the lines
        while True:
            with open(log, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            requests = [l.split(" >> ", 1)[1] for l in lines if " >> " in l]
            if len(requests) >= len(expected) or time.time() > deadline:
                break
            time.sleep(0.1)
        self.assertEqual(requests, expected)
        self.assertFalse(any(PASSWORD in l for l in lines))


if __name__ == "__main__":
    unittest.main()


class WebOverHttps(WebAccessTest):
    password_for = "everything"

    def setUp(self):
        self.extra_text = "\n[Web]\nHttps=1\n"
        super().setUp()

    def test_https_with_the_programs_own_certificate_takes_basic_and_secure_cookies(self):
        url = self.program.web_url("pub/f.txt", scheme="https")
        self.assertEqual(curl("-k", "-u", ":" + PASSWORD, url), (200, b"readable\n"))
        self.assertEqual(curl("-k", "-u", ":wrong", url)[0], 401)
        self.assertEqual(curl("-k", url)[0], 401)
        result = subprocess.run(["curl", "-sS", "-k", "-i", "-F", "password=" + PASSWORD,
                                 self.program.web_url("pub/?login=1", scheme="https")], capture_output=True, timeout=60)
        self.assertRegex(result.stdout, rb"Set-Cookie: [^\r]*; Secure")
        self.assertNotEqual(subprocess.run(["curl", "-sS", self.program.web_url("pub/f.txt")],
                                           capture_output=True, timeout=60).returncode, 0,
                            "no plain HTTP on the HTTPS port")
