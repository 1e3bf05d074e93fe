"""Where the program keeps its files, installed: beside the executable when
its files are there or the user may write there, else in the XDG folders;
the language files in the installed data folder, the help in the
documentation folder."""

import os
import shutil
import unittest

from harness import VD_READ, share_record
from installed import Tree, files_in

BUILD_BIN = os.path.dirname(os.environ.get("AMBREL_BIN", ""))


class FileLocations(unittest.TestCase):

    def setUp(self):
        self.tree = Tree()
        self.addCleanup(self.tree.cleanup)
        self.app = self.tree.path("usr", "lib", "ambrel-ftp-server")
        self.data = self.tree.path("usr", "share", "ambrel-ftp-server")
        os.makedirs(self.app)
        shutil.copytree(os.path.join(BUILD_BIN, "lang"), os.path.join(self.data, "lang"))
        doc = self.tree.path("usr", "share", "doc", "ambrel-ftp-server")
        os.makedirs(doc)
        shutil.copy(os.path.join(BUILD_BIN, "AmbrelFTPserver.html"), doc)
        self.exe = os.path.join(self.app, "AmbrelFTPserver")
        shutil.copy(os.environ["AMBREL_BIN"], self.exe)
        self.music = self.tree.share_folder("music", {"a.mp3": b"la la la"})
        self.config = os.path.join(self.tree.env["XDG_CONFIG_HOME"], "ambrel-ftp-server")
        self.state = os.path.join(self.tree.env["XDG_STATE_HOME"], "ambrel-ftp-server")

    def serve_and_stop(self, *args):
        self.assertEqual(self.tree.serve_once(self.exe, *args), (["music"], b"la la la", 0))

    def test_a_read_only_folder_keeps_the_files_in_the_xdg_folders(self):
        os.chmod(self.app, 0o555)
        self.assertEqual(self.tree.help_folders(self.exe), {
            "Shares and settings": self.config + "/", "Log": self.state + "/",
            "Language files and help": self.data + "/"})
        self.serve_and_stop("/ADD", self.music)
        self.assertEqual(files_in(self.app), ["AmbrelFTPserver"])
        self.assertEqual(files_in(self.config), ["AmbrelFTPserver.cfg", "AmbrelFTPserver.ini", "anonymous.shr"])
        self.assertEqual(os.stat(self.config).st_mode & 0o777, 0o700)
        with open(os.path.join(self.config, "anonymous.shr"), "rb") as f:
            self.assertIn(self.music.encode(), f.read())
        with open(os.path.join(self.state, "AmbrelFTPserver.log")) as f:
            self.assertIn("RETR music/a.mp3", f.read())
        # The next start finds the share again.
        self.serve_and_stop()

    def test_files_beside_a_read_only_executable_stay_in_use(self):
        with open(os.path.join(self.app, "anonymous.shr"), "wb") as f:
            f.write(share_record("music", self.music, VD_READ))
        os.chmod(self.app, 0o555)
        self.assertEqual(self.tree.help_folders(self.exe)["Shares and settings"], self.app + "/")
        self.serve_and_stop()
        self.assertFalse(os.path.exists(self.config))

    def test_a_writable_folder_keeps_the_files_beside_the_executable(self):
        if os.geteuid() == 0:
            os.chown(self.app, 65534, 65534)
        self.serve_and_stop("/ADD", self.music)
        self.assertEqual(files_in(self.app), ["AmbrelFTPserver", "AmbrelFTPserver.cfg", "AmbrelFTPserver.ini",
                                              "AmbrelFTPserver.log", "anonymous.shr"])
        self.assertFalse(os.path.exists(self.config))
        self.assertFalse(os.path.exists(self.state))


if __name__ == "__main__":
    unittest.main()
