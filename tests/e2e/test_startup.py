"""Start-up, the single running copy and the command line, headless."""

import ftplib
import os
import resource
import signal
import socket
import subprocess
import tempfile
import shutil
import unittest

from harness import Program, VD_READ, project_version, share_record


def root_names(port):
    ftp = ftplib.FTP()
    ftp.connect("127.0.0.1", port, timeout=20)
    ftp.login("x", "y")
    try:
        return sorted(ftp.nlst())
    finally:
        ftp.close()


class RunningCopy(unittest.TestCase):
    """A copy runs; later copies hand their command line over to it."""

    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        for name in ("music", "photos", "new"):
            os.makedirs(os.path.join(self.data, name))
        self.program = Program([("music", self.folder("music"), VD_READ),
                                ("photos", self.folder("photos"), VD_READ)])
        self.addCleanup(self.program.cleanup)
        self.program.start()

    def folder(self, name):
        return os.path.join(self.data, name)

    def test_second_start_reloads_the_running_copy(self):
        with open(self.program.shares_file, "ab") as f:
            f.write(share_record("new", self.folder("new"), VD_READ))
        result = self.program.run("--headless")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(root_names(self.program.port), ["music", "new", "photos"])

    def test_delete_while_running(self):
        result = self.program.run("--headless", "/DELETE", self.folder("music"))
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.program.shares_file, "rb") as f:
            self.assertNotIn(b"music", f.read())
        self.assertEqual(root_names(self.program.port), ["photos"])

    def test_add_while_running(self):
        result = self.program.run("--headless", "/add", self.folder("new") + "/")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('Shared %s as "new" (read only).' % self.folder("new"), result.stdout)
        self.assertEqual(root_names(self.program.port), ["music", "new", "photos"])
        # The running copy says what it shared, for its journal.
        code, output = self.program.stop_and_read()
        self.assertEqual(code, 0)
        self.assertIn("At a later start's request: Shared %s as \"new\"" % self.folder("new"), output)

    def test_what_cannot_be_done_is_refused_with_the_reason(self):
        with open(self.program.shares_file, "rb") as f:
            before = f.read()
        for args, code, reason in ((["/ADD", self.folder("missing")], 1, "Folder not exists"),
                                   (["/ADD", self.folder("music")], 1, "Folder already shared"),
                                   (["/ADD"], 2, "/ADD needs a folder"),
                                   (["/delete"], 2, "/delete needs a folder"),
                                   (["/DELETE", "music"], 1, "Folder not shared"),
                                   (["--add-share", self.folder("new"), "--name", "Photos"], 1, "already in use"),
                                   (["--remove-share", "nothing"], 1, "No share is named")):
            result = self.program.run("--headless", *args)
            self.assertEqual(result.returncode, code, args)
            self.assertIn(reason, result.stderr, args)
            self.assertNotIn("listening", result.stdout, args)  # no server of its own
            with open(self.program.shares_file, "rb") as f:
                self.assertEqual(f.read(), before, args)
        self.assertEqual(root_names(self.program.port), ["music", "photos"])

    def test_shares_verbs_are_handed_over(self):
        result = self.program.run("--add-share", self.folder("new"), "--name", "Upload", "--full-control",
                                  "--remove-share", "photos", "--list-shares")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines()[-2:],
                         ["music\t%s\tread only" % self.folder("music"),
                          "Upload\t%s\tfull control" % self.folder("new")])
        self.assertEqual(root_names(self.program.port), ["Upload", "music"])
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.program.port, timeout=20)
        ftp.login("x", "y")
        ftp.mkd("Upload/made")  # full control
        ftp.close()
        self.assertTrue(os.path.isdir(os.path.join(self.folder("new"), "made")))
        with open(self.program.shares_file, "rb") as f:
            content = f.read()
        self.assertIn(b"Upload\0", content)
        self.assertNotIn(b"photos", content)

    # Ten folders of the same name, added at once: ten shares, each numbered,
    # and every copy ends with 0.
    def test_copies_started_together_keep_every_share(self):
        folders = []
        for i in range(10):
            folders.append(os.path.join(self.data, "t%d" % i, "Songs"))
            os.makedirs(folders[-1])
        copies = [subprocess.Popen([self.program.exe, "--headless", "/ADD", folder], env=self.program.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                  for folder in folders]
        renamed = 0
        for copy in copies:
            out, err = copy.communicate(timeout=60)
            self.assertEqual(copy.returncode, 0, err)
            renamed += 'The name "Songs" is in use.' in out
        self.assertEqual(renamed, 9)
        expected = sorted(["music", "photos", "Songs"] + ["Songs (%d)" % i for i in range(2, 11)])
        self.assertEqual(root_names(self.program.port), expected)
        with open(self.program.shares_file, "rb") as f:
            content = f.read()
        for folder in folders:
            self.assertIn(folder.encode() + b"\0", content)

    def test_a_failed_save_keeps_the_old_file_and_says_so(self):
        with open(self.program.shares_file, "rb") as f:
            before = f.read()

        def file_limit():  # as a full disk: no file may grow past the shares file of now
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (len(before), len(before)))

        self.program.stop()
        self.program.start(preexec_fn=file_limit)  # the running copy saves, the later start does not
        result = self.program.run("--headless", "/ADD", self.folder("new"))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("Cannot save " + self.program.shares_file + ": File too large", result.stderr)
        with open(self.program.shares_file, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(root_names(self.program.port), ["music", "photos"])  # taken back
        self.assertEqual([name for name in os.listdir(self.program.folder) if name.startswith("anonymous.shr.")],
                         [])  # nothing half written left beside it

    def test_sigterm_saves_both_files(self):
        os.remove(self.program.settings_file)
        os.remove(self.program.shares_file)  # the running copy still has its table
        self.assertEqual(self.program.stop(), 0)
        with open(self.program.settings_file, "rb") as f:
            self.assertEqual(len(f.read()), 331)
        with open(self.program.shares_file, "rb") as f:
            self.assertIn(b"photos", f.read())


class ProgramOptions(unittest.TestCase):
    """--help and --version print and end; a wrong option ends with code 2."""

    def setUp(self):
        self.program = Program(write_settings=False)
        self.addCleanup(self.program.cleanup)

    def test_print_and_end_without_starting_anything(self):
        for args, code, stream, text in ((["--help"], 0, "stdout", "--headless"),
                                         (["--version"], 0, "stdout", "Ambrel FTP Server %s\n" % project_version()),
                                         (["--bogus"], 2, "stderr", "Unknown option: --bogus"),
                                         (["--port"], 2, "stderr", "Usage:"),
                                         (["/ADD"], 2, "stderr", "Usage:")):
            result = self.program.run(*args, timeout=10)
            self.assertEqual(result.returncode, code, args)
            self.assertIn(text, getattr(result, stream), args)
        self.assertFalse(os.path.exists(self.program.settings_file))
        self.assertFalse(os.path.exists(self.program.autostart_entry))

    def test_help_speaks_the_language_of_the_locale(self):
        shutil.copytree(os.path.join(os.path.dirname(os.environ["AMBREL_BIN"]), "lang"),
                        os.path.join(self.program.folder, "lang"))
        russian = dict(self.program.env, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        for args, stream, words in ((["--help"], "stdout", "Общие папки и параметры: "),
                                    (["/ADD"], "stderr", "неверная командная строка")):
            result = subprocess.run([self.program.exe] + args, env=russian, capture_output=True, text=True,
                                    timeout=10)
            printed = getattr(result, stream)
            for text in ("Запуск:", "/ADD ПАПКА", words):
                self.assertIn(text, printed, args)
        self.assertFalse(os.path.exists(self.program.settings_file))

    def test_each_form_of_the_port_option(self):
        for form in (["--port=0"], ["-p", "0"], ["-p0"], ["--port", "0"]):
            process = subprocess.Popen([self.program.exe, "--headless"] + form, env=self.program.env,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            line = process.stdout.readline()
            while line.startswith("Web pages at"):  # the web side's address comes first
                line = process.stdout.readline()
            process.send_signal(signal.SIGTERM)
            _, stderr = process.communicate(timeout=30)
            self.assertRegex(line, r"listening on .*:[1-9][0-9]*$", (form, stderr))
            self.assertEqual(process.returncode, 0, form)


class FreshStart(unittest.TestCase):
    def setUp(self):
        self.program = Program(write_settings=False)
        self.addCleanup(self.program.cleanup)

    def test_headless_first_start_makes_defaults_but_no_autostart_entry(self):
        self.program.start()
        self.assertFalse(os.path.exists(self.program.autostart_entry))
        self.assertEqual(self.program.stop(), 0)
        with open(self.program.settings_file, "rb") as f:
            record = f.read()
        self.assertEqual(len(record), 331)
        self.assertEqual(record[4], 1)  # logging on by default
        self.assertTrue(record[5:265].rstrip(b"\0").endswith(b"AmbrelFTPserver.log"))

    # A desktop start that only hands its command line over to the running
    # service is no first start of the program: it must not join the session.
    def test_a_start_that_hands_over_writes_no_autostart_entry(self):
        self.program.start()  # headless, and no settings file yet
        second = self.program.launch("/ADD", self.program.folder)
        self.assertEqual(second.wait(timeout=20), 0)
        second.stdout.close()
        second.stderr.close()
        self.assertFalse(os.path.exists(self.program.autostart_entry))
        self.assertEqual(self.program.stop(), 0)

    def test_a_port_in_use_ends_with_code_1_and_writes_no_settings(self):
        blocker = socket.socket()
        blocker.bind(("0.0.0.0", 0))
        blocker.listen()
        self.addCleanup(blocker.close)
        port = blocker.getsockname()[1]
        shutil.copytree(os.path.join(os.path.dirname(os.environ["AMBREL_BIN"]), "lang"),
                        os.path.join(self.program.folder, "lang"))
        russian = dict(self.program.env, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        for env, words in ((self.program.env, "already in use"), (russian, "уже занят")):
            result = subprocess.run([self.program.exe, "--headless", "--port", str(port)], env=env,
                                    capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 1)
            self.assertIn(" %d: " % port, result.stderr)
            self.assertIn(words, result.stderr)
        self.assertFalse(os.path.exists(self.program.settings_file))

    # With none running, the copy that comes first carries out its own request
    # (and ends, or runs); the others wait for it and hand theirs over or
    # come next. No share is lost, and the running one serves them all.
    def test_copies_started_together_with_none_running_keep_every_share(self):
        data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, data, True)
        names = ["s%d" % i for i in range(6)]
        for name in names:
            os.makedirs(os.path.join(data, name))
        copies = [subprocess.Popen([self.program.exe, "--headless", "--add-share", os.path.join(data, name)],
                                   env=self.program.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                  for name in names]
        self.program.start()
        for copy in copies:
            _, err = copy.communicate(timeout=60)
            self.assertEqual(copy.returncode, 0, err)
        self.assertEqual(root_names(self.program.port), names)

    def test_a_killed_copy_does_not_block_the_next(self):
        self.program.start()
        self.program.process.send_signal(signal.SIGKILL)
        self.program.process.wait(timeout=10)
        self.program.stop()
        self.program.start()  # lock released by the kernel, stale socket replaced
        self.assertEqual(root_names(self.program.port), [])
        result = self.program.run("--headless")  # hands over to the new copy
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("listening", result.stdout)


if __name__ == "__main__":
    unittest.main()
