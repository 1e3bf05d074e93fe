"""The optional access password, local-network-only clients and the ban
after failed logins, with real clients against the real program."""

import ftplib
import os
import shutil
import socket
import stat
import subprocess
import tempfile
import unittest
import uuid

from harness import Program, VD_FULLCONTROL, VD_READ

PASSWORD = "Pw-" + uuid.uuid4().hex[:12]  # unique, so that any trace of it is found


def access_section(password_for, allow_from="anywhere"):
    return "[Access]\nPasswordFor=%s\nAllowFrom=%s\n" % (password_for, allow_from)


class AccessTest(unittest.TestCase):
    password_for = "changes"
    allow_from = "anywhere"
    program_settings = {}  # the settings record's fields (harness.settings_record)
    extra_text = ""  # more of the text settings file

    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        for sub in ("pub", "inbox"):
            os.makedirs(os.path.join(self.data, sub))
        with open(os.path.join(self.data, "pub", "f.txt"), "w") as f:
            f.write("readable\n")
        self.source = os.path.join(self.data, "up.txt")
        with open(self.source, "w") as f:
            f.write("uploaded\n")
        shares = [("pub", os.path.join(self.data, "pub"), VD_READ),
                  ("inbox", os.path.join(self.data, "inbox"), VD_READ | VD_FULLCONTROL)]
        self.program = Program(shares, text_settings=access_section(self.password_for, self.allow_from) + self.extra_text,
                               **self.program_settings)
        self.addCleanup(self.program.cleanup)
        self.set_password(PASSWORD)
        self.program.start()

    def set_password(self, password):
        result = subprocess.run([self.program.exe, "--set-password"], input=password + "\n", env=self.program.env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        if password:
            self.assertNotIn(password, result.stdout + result.stderr)
        return result

    def run_client(self, args, env=None):
        return subprocess.run(args, capture_output=True, text=True, timeout=120, env=env)

    def curl(self, user, password, *args):
        return self.run_client(["curl", "-sS", "--max-time", "60", "--user", "%s:%s" % (user, password)] + list(args))

    def curl_upload(self, user, password, name):
        return self.curl(user, password, "-T", self.source, self.program.url("inbox/" + name))

    def lftp(self, user, password, commands):
        script = ("set net:max-retries 1; set net:timeout 20; set cmd:fail-exit yes; "
                  "open -u '%s','%s' -p %d 127.0.0.1; %s" % (user, password, self.program.port, commands))
        return self.run_client(["lftp", "-c", script])

    def rclone(self, password, *args):
        env = dict(self.program.env, RCLONE_CONFIG=os.path.join(self.data, "rclone.conf"),
                   RCLONE_FTP_HOST="127.0.0.1", RCLONE_FTP_PORT=str(self.program.port), RCLONE_FTP_USER="someone")
        env["RCLONE_FTP_PASS"] = subprocess.run(["rclone", "obscure", password], capture_output=True, text=True,
                                                env=env, check=True).stdout.strip()
        return self.run_client(["rclone", "--retries", "1", "--low-level-retries", "1"] + list(args), env=env)

    def inbox(self):
        return sorted(os.listdir(os.path.join(self.data, "inbox")))


class PasswordForChanges(AccessTest):
    def test_only_the_password_changes_files_and_everyone_reads(self):
        self.assertEqual(self.curl_upload("anyone", PASSWORD, "curl.txt").returncode, 0)
        self.assertEqual(self.lftp("anyone", PASSWORD, "cd inbox; put %s -o lftp.txt" % self.source).returncode, 0)
        result = self.rclone(PASSWORD, "copyto", self.source, ":ftp:inbox/rclone.txt")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.inbox(), ["curl.txt", "lftp.txt", "rclone.txt"])

        refused = self.curl_upload("anyone", "wrong", "no.txt")
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("550", refused.stderr)
        self.assertNotEqual(self.curl_upload("anonymous", "ftp@example.com", "no.txt").returncode, 0)
        self.assertNotEqual(self.lftp("anonymous", "lftp@", "cd inbox; rm curl.txt").returncode, 0)
        self.rclone("", "deletefile", ":ftp:inbox/rclone.txt")  # rclone takes a 550 for "gone": the file tells
        self.assertEqual(self.inbox(), ["curl.txt", "lftp.txt", "rclone.txt"])
        # Reading needs no password, and a wrong one does not stop it.
        for password in ("ftp@example.com", "wrong"):
            result = self.curl("anonymous", password, self.program.url("pub/f.txt"))
            self.assertEqual(result.stdout, "readable\n", result.stderr)
        self.assertEqual(self.lftp("anonymous", "lftp@", "cat pub/f.txt").stdout, "readable\n")

    def test_the_reply_tells_that_a_password_is_needed(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.program.port, timeout=30)
        ftp.login()
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.mkd("/inbox/new")
        self.assertEqual(str(refused.exception), "550 Permission denied. Log in with the password to change files.")
        with self.assertRaises(ftplib.error_perm) as read_only:
            ftp.mkd("/pub/new")  # where the password would not help, nothing is said of it
        self.assertEqual(str(read_only.exception), "550 Permission denied.")
        ftp.quit()

    def test_set_password_hands_over_and_leaves_no_trace(self):
        new = "Nw-" + uuid.uuid4().hex[:12]
        self.set_password(new)  # a second start while this copy runs
        self.assertEqual(self.curl_upload("anyone", new, "new.txt").returncode, 0)
        self.assertNotEqual(self.curl_upload("anyone", PASSWORD, "old.txt").returncode, 0)
        self.set_password("")  # removes it: nobody can give a password now
        self.assertNotEqual(self.curl_upload("anyone", new, "none.txt").returncode, 0)
        self.assertEqual(self.inbox(), ["new.txt"])
        self.program.stop()

        ini = self.program.exe + ".ini"
        self.assertEqual(stat.S_IMODE(os.stat(ini).st_mode), 0o600)
        with open(ini) as f:
            self.assertIn("PasswordHash=\n", f.read())
        for root in (self.program.folder, self.data):
            for folder, _, names in os.walk(root):
                for name in names:
                    path = os.path.join(folder, name)
                    if path == self.program.exe or not os.path.isfile(path):
                        continue
                    with open(path, "rb") as f:
                        content = f.read()
                    for secret in (PASSWORD, new):
                        self.assertNotIn(secret.encode(), content, path)


class PasswordForEverything(AccessTest):
    password_for = "everything"

    def test_the_right_password_only(self):
        self.assertEqual(self.curl("anyone", PASSWORD, self.program.url("pub/f.txt")).stdout, "readable\n")
        result = self.curl("anyone", "wrong", self.program.url("pub/f.txt"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("530", result.stderr)
        self.assertEqual(self.lftp("x", PASSWORD, "cat pub/f.txt").stdout, "readable\n")

    def test_failed_logins_ban_the_address_alone(self):
        for _ in range(5):
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.1", self.program.port, timeout=30)
            with self.assertRaises(ftplib.error_perm):
                ftp.login("x", "wrong")
            ftp.close()
        with socket.create_connection(("127.0.0.1", self.program.port), timeout=30) as s:
            self.assertTrue(s.makefile("rb").readline().startswith(b"421 "))
        with socket.create_connection(("127.0.0.1", self.program.port), timeout=30,
                                      source_address=("127.0.0.2", 0)) as s:
            self.assertTrue(s.makefile("rb").readline().startswith(b"220"))


def run(*command):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=60)


class LocalNetworkOnly(AccessTest):
    """A client in a network namespace of the test's own, on a public-looking
    address, against one on a private address."""
    password_for = "nothing"
    allow_from = "local"

    def setUp(self):
        self.ns = "ambrel-" + uuid.uuid4().hex[:8]
        self.host_if = "amb" + uuid.uuid4().hex[:8]
        if run("ip", "netns", "add", self.ns).returncode != 0:
            self.skipTest("network namespaces cannot be made here (needs root and ip netns)")
        self.addCleanup(run, "ip", "netns", "del", self.ns)
        peer = self.host_if + "p"
        steps = [("ip", "link", "add", self.host_if, "type", "veth", "peer", "name", peer),
                 ("ip", "link", "set", peer, "netns", self.ns),
                 ("ip", "addr", "add", "198.51.100.1/24", "dev", self.host_if),
                 ("ip", "addr", "add", "10.251.0.1/24", "dev", self.host_if),
                 ("ip", "link", "set", self.host_if, "up"),
                 ("ip", "netns", "exec", self.ns, "ip", "addr", "add", "198.51.100.2/24", "dev", peer),
                 ("ip", "netns", "exec", self.ns, "ip", "addr", "add", "10.251.0.2/24", "dev", peer),
                 ("ip", "netns", "exec", self.ns, "ip", "link", "set", peer, "up"),
                 ("ip", "netns", "exec", self.ns, "ip", "link", "set", "lo", "up")]
        for step in steps:
            result = run(*step)
            if result.returncode != 0:
                self.skipTest("the namespace's network cannot be set up: " + result.stderr.strip())
        self.addCleanup(run, "ip", "link", "del", self.host_if)
        super().setUp()

    def first_line_from(self, source, server):
        code = ("import socket; s = socket.create_connection((%r, %d), timeout=20, source_address=(%r, 0)); "
                "print(s.makefile('rb').readline().decode().strip())" % (server, self.program.port, source))
        return run("ip", "netns", "exec", self.ns, "python3", "-c", code).stdout.strip()

    def test_outside_address_refused_inside_served(self):
        self.assertEqual(self.first_line_from("198.51.100.2", "198.51.100.1"),
                         "421 Connections from your address are not allowed.")
        self.assertTrue(self.first_line_from("10.251.0.2", "10.251.0.1").startswith("220"))


if __name__ == "__main__":
    unittest.main()
