"""The web side with real HTTP clients (curl and raw sockets) against the
real program: pages, downloads, ranges, resumes and hostile requests."""

import glob
import hashlib
import os
import re
import shutil
import socket
import subprocess
import unittest

from harness import VD_FULLCONTROL, VD_READ, Program, ProgramTest


def curl(*args, check=True):
    """curl's output (bytes), with its status code as the last line."""
    result = subprocess.run(["curl", "-sS", "--max-time", "30", "-w", "\n%{http_code}"] + list(args),
                            capture_output=True, timeout=60)
    if check and result.returncode != 0:
        raise AssertionError("curl %s failed: %s" % (args, result.stderr.decode()))
    body, _, code = result.stdout.rpartition(b"\n")
    return int(code), body


def raw_request(port, data, read_all=True):
    """Sends data as it is and returns what the server answers until it closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(data)
        chunks = []
        while True:
            try:
                chunk = s.recv(65536)
            except (ConnectionResetError, socket.timeout):
                break
            if not chunk:
                break
            chunks.append(chunk)
            if not read_all:
                break
        return b"".join(chunks)


class WebShares(ProgramTest):
    shares_spec = (("Public", "pub", VD_READ), ("Drop", "drop", VD_READ | VD_FULLCONTROL))

    def setUp(self):
        super().setUp()
        self.big = os.urandom(3 * 1024 * 1024 + 17)
        self.write("pub/big.bin", self.big)
        self.write("pub/hello.txt", b"Hello, web!\n")
        self.write("pub/a b&<c>.txt", b"odd name")
        self.write("pub/sub/inner.txt", b"inner")
        self.write("pub/.hidden", b"hidden")
        self.write("secret.txt", b"TOP-SECRET-OUTSIDE")
        os.symlink(self.local("secret.txt"), self.local("pub", "out.txt"))
        os.symlink(self.local("."), self.local("pub", "outdir"))

    def get(self, path, *args):
        return curl(*args, self.program.web_url(path))

    def test_pages_list_shares_and_folders_as_ftp_does(self):
        code, root = self.get("")
        self.assertEqual(code, 200)
        self.assertIn(b'href="./Public/"', root)
        self.assertIn(b'href="./Drop/"', root)
        code, page = self.get("Public/")
        self.assertEqual(code, 200)
        text = page.decode()
        names = re.findall(r'class="(?:folder|file)" href="\./([^"]+)"', text)
        self.assertEqual(names, ["sub/", "a%20b%26%3Cc%3E.txt", "big.bin", "hello.txt"],
                         "folders first, then files by name; no dot file, no link out of the share")
        self.assertIn("a b&amp;&lt;c&gt;.txt", text)
        self.assertIn("prefers-color-scheme:dark", text)
        self.assertNotRegex(text, r"(src|href)=\"(https?:)?//", "nothing from outside")
        code, by_size = self.get("Public/?sort=size&desc=1")
        self.assertEqual(re.findall(r'class="file" href="\./([^"]+)"', by_size.decode())[0], "big.bin")
        code, _ = curl("-o", "/dev/null", "-D", "-", self.program.web_url("Public"))
        self.assertEqual(code, 301, "a folder's page lives at its path with a slash")
        self.assertEqual(self.get("Nothing/")[0], 404)

    def test_download_headers_head_and_revalidation(self):
        code, body = self.get("Public/big.bin")
        self.assertEqual((code, hashlib.sha256(body).digest()), (200, hashlib.sha256(self.big).digest()))
        code, headers = self.get("Public/hello.txt", "-I")
        self.assertEqual(code, 200)
        head = headers.decode().lower()
        self.assertIn("content-length: 12", head)
        self.assertIn("content-type: text/plain", head)
        self.assertIn("accept-ranges: bytes", head)
        etag = re.search(r'^etag: (.+?)\r$', head, re.M).group(1)
        modified = re.search(r'^last-modified: (.+?)\r$', headers.decode(), re.M | re.I).group(1)
        for header in ("If-None-Match: " + etag, "If-Modified-Since: " + modified):
            self.assertEqual(self.get("Public/hello.txt", "-H", header)[0], 304, header)
        self.assertEqual(self.get("Public/hello.txt", "-H", "If-None-Match: \"other\"")[0], 200)

    def test_ranges_and_resume(self):
        code, part = self.get("Public/big.bin", "-r", "100-199")
        self.assertEqual((code, part), (206, self.big[100:200]))
        code, tail = self.get("Public/big.bin", "-r", "-10")
        self.assertEqual((code, tail), (206, self.big[-10:]))
        self.assertEqual(self.get("Public/big.bin", "-r", "%d-" % len(self.big))[0], 416)
        many = ",".join(["0-"] * 500)
        code, body = self.get("Public/big.bin", "-H", "Range: bytes=" + many)
        self.assertEqual((code, len(body)), (200, len(self.big)), "a list of ranges gets the file once")
        target = os.path.join(self.data, "resumed.bin")
        with open(target, "wb") as f:
            f.write(self.big[:1000000])
        code, _ = curl("-C", "-", "-o", target, self.program.web_url("Public/big.bin"))
        self.assertEqual(code, 206)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.big)

    def test_traversal_in_every_spelling_is_refused(self):
        cases = [
            ("Public/../secret.txt", 400),
            ("Public/%2e%2e/secret.txt", 400),
            ("Public/%2E%2E%2Fsecret.txt", 400),
            ("Public/..%5csecret.txt", 400),
            ("Public/%2e%2e%5csecret.txt", 400),
            ("Public/%252e%252e/secret.txt", 404),  # decoded once: a name "%2e%2e"
            ("Public/hello.txt%00.jpg", 400),
            ("Public/%", 400),
            ("Public/" + "a" * 5000, 400),
            ("Public/out.txt", 403),
            ("Public/outdir/secret.txt", 403),
            ("Public/./hello.txt", 400),
        ]
        for path, status in cases:
            with self.subTest(path=path):
                code, body = curl("--path-as-is", self.program.web_url(path))
                self.assertEqual(code, status)
                self.assertNotIn(b"TOP-SECRET", body)

    def test_hostile_requests_get_a_status_and_leave_the_server_up(self):
        port = self.program.web_port
        huge = b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 200000 + b"\r\n\r\n"
        self.assertRegex(raw_request(port, huge, read_all=False), rb"^HTTP/1\.1 4\d\d")
        smuggle = (b"POST /Public/ HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
                   b"0\r\n\r\nGET /Public/out.txt HTTP/1.1\r\nHost: x\r\n\r\n")
        answer = raw_request(port, smuggle)
        self.assertRegex(answer, rb"^HTTP/1\.1 4\d\d")
        self.assertNotIn(b"TOP-SECRET", answer)
        self.assertEqual(self.get("Public/hello.txt")[1], b"Hello, web!\n")


class WebUploads(ProgramTest):
    shares_spec = (("Public", "pub", VD_READ), ("Drop", "drop", VD_READ | VD_FULLCONTROL))

    def source(self, name, content):
        path = os.path.join(self.data, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def leftovers(self):
        return glob.glob(self.local("drop", ".upload-*"))

    def test_put_creates_never_replaces_unless_asked_and_only_on_full_control(self):
        first = self.source("first.bin", os.urandom(200000))
        second = self.source("second.bin", b"second")
        url = self.program.web_url("Drop/put.bin")
        self.assertEqual(curl("-T", first, url)[0], 201)
        self.assertEqual(self.read("drop/put.bin"), open(first, "rb").read())
        self.assertEqual(curl("-T", second, url)[0], 409, "an existing file stays unless replacing is asked for")
        self.assertEqual(self.read("drop/put.bin"), open(first, "rb").read())
        self.assertEqual(curl("-T", second, url + "?overwrite=1")[0], 200)
        self.assertEqual(self.read("drop/put.bin"), b"second")
        self.assertEqual(curl("-T", second, self.program.web_url("Public/put.bin"))[0], 403)
        self.assertFalse(os.path.exists(self.local("pub", "put.bin")))
        self.assertEqual(curl("--path-as-is", "-T", second, self.program.web_url("Drop/../pub/x.bin"))[0], 400)
        self.assertEqual(self.leftovers(), [])

    def test_form_uploads_several_files_and_makes_folders(self):
        a, b = self.source("a.txt", b"alpha"), self.source("b.txt", b"beta")
        url = self.program.web_url("Drop/?upload=1")
        code, page = curl("-F", "file=@" + a, "-F", "file=@" + b, url)
        self.assertEqual(code, 200)
        self.assertIn(b'href="./a.txt"', page)
        self.assertEqual((self.read("drop/a.txt"), self.read("drop/b.txt")), (b"alpha", b"beta"))
        changed = self.source("a.txt", b"changed")
        self.assertEqual(curl("-F", "file=@" + changed, url)[0], 409)
        self.assertEqual(self.read("drop/a.txt"), b"alpha")
        self.assertEqual(curl("-F", "file=@" + changed, "-F", "overwrite=1", url)[0], 200)
        self.assertEqual(self.read("drop/a.txt"), b"changed")
        self.assertEqual(curl("-F", "file=@" + a, self.program.web_url("Public/?upload=1"))[0], 403)
        self.assertEqual(curl("-F", "name=New", self.program.web_url("Drop/?mkdir=1"))[0], 201)
        self.assertTrue(os.path.isdir(self.local("drop", "New")))
        for bad in ("..", "a/b", ".", ""):
            self.assertIn(curl("-F", "name=" + bad, self.program.web_url("Drop/?mkdir=1"))[0], (400, 403), bad)
        body = b"--XX\r\nContent-Disposition: form-data; filename=\"nameless\"\r\n\r\nabc\r\n--XX--\r\n"
        nameless = (b"POST /Drop/?upload=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                    b"Content-Type: multipart/form-data; boundary=XX\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
        self.assertRegex(raw_request(self.program.web_port, nameless), rb"^HTTP/1\.1 [24]\d\d", "a part without a name")
        self.assertEqual(self.leftovers(), [])
        code, page = curl(self.program.web_url("Drop/"))
        self.assertIn(b'action="?upload=1"', page, "a full-control share's page offers uploads")
        self.assertNotIn(b"?upload=1", curl(self.program.web_url("Public/"))[1])


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "needs root to mount a small disk")
class WebDiskFull(unittest.TestCase):
    def test_an_upload_larger_than_the_disk_leaves_nothing_behind(self):
        data = self.enterContext(__import__("tempfile").TemporaryDirectory(prefix="ambrel-data-"))
        drop = os.path.join(data, "drop")
        os.makedirs(drop)
        program = Program([("Drop", drop, VD_READ | VD_FULLCONTROL)])
        self.addCleanup(program.cleanup)
        mount = 'mount -t tmpfs -o size=1m tmpfs "$0" && exec "$@"'
        program.start(prefix=["unshare", "-m", "--", "sh", "-c", mount, drop])
        big = os.path.join(data, "big.bin")
        with open(big, "wb") as f:
            f.write(os.urandom(3 << 20))
        url = program.web_url("Drop/big.bin")
        self.assertEqual(curl("-T", big, url)[0], 507, "refused up front by its length")
        with open(big, "rb") as f:  # no length given: the disk fills while it is written
            result = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}", "-T", "-", url],
                                    stdin=f, capture_output=True, timeout=60)
        self.assertEqual(result.stdout, b"507")
        almost = os.path.join(data, "almost.bin")
        with open(almost, "wb") as f:
            f.write(os.urandom(900 << 10))
        self.assertEqual(curl("-T", almost, program.web_url("Drop/almost.bin"))[0], 201,
                         "the broken upload's part was removed: its room is free again")


if __name__ == "__main__":
    unittest.main()
