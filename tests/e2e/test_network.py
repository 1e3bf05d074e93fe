"""IPv6, EPSV/EPRT and FEAT with real clients; the port setting with its
fallback for a user who may not bind port 21; passive ports and the external
address as a client outside the local networks sees them."""

import ftplib
import os
import shutil
import signal
import socket
import subprocess
import textwrap
import unittest

from harness import Program, ProgramTest, VD_FULLCONTROL, VD_READ


def run(*command, **kwargs):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=60, **kwargs)


class IPv6Clients(ProgramTest):
    shares_spec = (("pub", "pub", VD_READ), ("inbox", "inbox", VD_READ | VD_FULLCONTROL))

    def setUp(self):
        super().setUp()
        self.write("pub/f.txt", b"over both families\n")

    def curl(self, *args):
        result = run("curl", "-sS", "-v", "--user", "someone:any", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def test_curl_over_ipv6_and_ipv4(self):
        port = self.program.port
        # The start message names both families the one socket serves.
        self.assertEqual(self.program.start_line,
                         "Ambrel FTP Server listening on [::]:%d and 0.0.0.0:%d\n" % (port, port))
        for host in ("[::1]", "127.0.0.1"):
            result = self.curl("ftp://%s:%d/pub/f.txt" % (host, port))
            self.assertEqual(result.stdout, "over both families\n")
            self.assertIn("229 Entering Extended Passive Mode", result.stderr)  # curl's default EPSV
        result = self.curl("--ftp-port", "-", "ftp://[::1]:%d/pub/f.txt" % port)
        self.assertIn("EPRT |2|::1|", result.stderr)
        self.assertEqual(result.stdout, "over both families\n")
        payload = os.urandom(200000)
        self.write("upload.bin", payload)
        self.curl("-T", self.local("upload.bin"), "ftp://[::1]:%d/inbox/up.bin" % port)
        self.assertEqual(self.read("inbox/up.bin"), payload)

    def test_lftp_mirror_over_ipv6(self):
        for i in range(5):
            self.write("pub/tree/sub%d/file%d.txt" % (i % 2, i), ("content %d\n" % i).encode() * 100)
        target = os.path.join(self.data, "mirror")
        result = run("lftp", "-c", "set cmd:fail-exit yes; set net:max-retries 1; "
                     "open -u someone,any ftp://[::1]:%d; mirror /pub/tree %s" % (self.program.port, target))
        self.assertEqual(result.returncode, 0, result.stderr)
        for i in range(5):
            rel = "sub%d/file%d.txt" % (i % 2, i)
            with open(os.path.join(target, rel), "rb") as f:
                self.assertEqual(f.read(), self.read("pub/tree/" + rel))

    def test_feat_and_utf8(self):
        ftp = ftplib.FTP()
        ftp.connect("::1", self.program.port, timeout=20)
        self.addCleanup(ftp.close)
        lines = ftp.sendcmd("FEAT").splitlines()
        self.assertEqual(lines[0], "211-Extensions supported:")
        self.assertEqual(lines[-1], "211 End")
        for feature in ("EPRT", "EPSV", "REST STREAM", "SIZE", "TVFS", "UTF8"):
            self.assertIn(" " + feature, lines)
        ftp.login("someone", "any")
        self.assertEqual(ftp.sendcmd("OPTS UTF8 ON"), "200 UTF8 set to on.")
        self.assertEqual(ftp.af, socket.AF_INET6)


def namespaces_usable():
    if os.geteuid() != 0 or not all(shutil.which(t) for t in ("unshare", "setpriv", "nsenter", "ip")):
        return False
    return run("unshare", "-n", "true").returncode == 0


@unittest.skipUnless(namespaces_usable(), "needs root to make a network namespace and to drop to user nobody")
class NetworkSettings(unittest.TestCase):
    """Each program runs in a network namespace of its own, so the fixed
    ports these tests need are free, and addresses can be given to it."""

    def setUp(self):
        self.program = Program()
        self.addCleanup(self.program.cleanup)
        self.ini = self.program.exe + ".ini"

    def start(self, prefix, *args):
        p = self.program
        p.process = subprocess.Popen(prefix + [p.exe, "--headless"] + list(args), env=p.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = p.process.stdout.readline()
        while line.startswith("Web pages at"):  # the web side's address comes first
            line = p.process.stdout.readline()
        self.assertIn("listening on", line, p.process.stderr.read() if "listening" not in line else "")
        return int(line.rsplit(":", 1)[1])

    def stop(self):
        self.program.process.send_signal(signal.SIGTERM)
        stderr = self.program.process.stderr.read()
        self.assertEqual(self.program.stop(), 0)
        return stderr

    def test_port_falls_back_once_for_an_unprivileged_user(self):
        # The folder of the program and its XDG folders belong to nobody.
        for root, dirs, files in os.walk(self.program.folder):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                os.chown(name, 65534, 65534)
        nobody = ["unshare", "-n", "--", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
        # First start: port 21 is refused, so 2121 becomes the setting.
        self.assertEqual(self.start(nobody), 2121)
        self.assertIn("Port 21 needs root or the CAP_NET_BIND_SERVICE capability: "
                      "the server listens on port 2121 instead.", self.stop())
        with open(self.ini) as f:
            self.assertIn("Port=2121\n", f.read())
        # A configured privileged port stays the setting; each start says where it went.
        with open(self.ini, "w") as f:
            f.write("[Network]\nPort=80\n")
        self.assertEqual(self.start(nobody), 2121)
        self.assertIn("Port 80 needs root", self.stop())
        with open(self.ini) as f:
            self.assertIn("Port=80\n", f.read())
        # --port still wins for one run, without a fallback.
        self.assertEqual(self.start(nobody, "--port", "3000"), 3000)
        self.assertNotIn("instead", self.stop())

    def test_pasv_announces_the_external_address_only_outside(self):
        with open(self.ini, "w") as f:
            f.write("[Network]\nPort=2121\nPassivePorts=50010-50010\nExternalAddress=203.0.113.9\n")
        outside = "198.51.100.7"  # a documentation address: no private network
        port = self.start(["unshare", "-n", "--", "sh", "-c",
                           "ip link set lo up && ip addr add %s/32 dev lo && exec \"$0\" \"$@\"" % outside])
        self.assertEqual(port, 2121)
        client = textwrap.dedent("""
            import socket, sys
            for host in sys.argv[1:]:
                s = socket.create_connection((host, 2121), source_address=(host, 0), timeout=10)
                f = s.makefile("rb")
                def reply(line=None):
                    if line:
                        s.sendall(line.encode() + b"\\r\\n")
                    return f.readline()
                reply()
                reply("USER someone"); reply("PASS any")
                sys.stdout.write(repr(reply("PASV")) + "\\n")
                sys.stdout.write(repr(reply("PASV")) + "\\n")
                s.close()
        """)
        result = run("nsenter", "--net=/proc/%d/ns/net" % self.program.process.pid,
                     "python3", "-c", client, outside, "127.0.0.1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            repr(b"227 Entering Passive Mode (203,0,113,9,195,90).\r\n"),
            repr(b"227 Entering Passive Mode (203,0,113,9,195,90).\r\n"),
            repr(b"227 Entering Passive Mode (127,0,0,1,195,90).\r\n"),
            repr(b"227 Entering Passive Mode (127,0,0,1,195,90).\r\n"),
        ])
        self.stop()


if __name__ == "__main__":
    unittest.main()
