"""The Debian package that `cpack -G DEB` makes: what it installs, what it
depends on, and the program from it, unpacked, serving a client."""

import os
import shutil
import subprocess
import tempfile
import unittest

from installed import Tree, files_in

APP = "usr/lib/ambrel-ftp-server/AmbrelFTPserver"
CONTENT = {
    "./usr/bin/AmbrelFTPserver -> ../lib/ambrel-ftp-server/AmbrelFTPserver",
    "./" + APP,
    "./usr/share/ambrel-ftp-server/AmbrelFTPserver.html",
    "./usr/share/ambrel-ftp-server/lang/english.lng",
    "./usr/share/ambrel-ftp-server/lang/russian.lng",
    "./usr/share/applications/ambrel-ftp-server.desktop",
    "./usr/share/kio/servicemenus/ambrel-ftp-server-share.desktop",
    "./usr/share/nemo/actions/ambrel-ftp-server-share.nemo_action",
    "./usr/share/file-manager/actions/ambrel-ftp-server-share.desktop",
    "./usr/share/nautilus-python/extensions/ambrel-ftp-server-share.py",
    "./usr/share/icons/hicolor/scalable/apps/ambrel-ftp-server.svg",
    "./usr/lib/systemd/user/ambrel-ftp-server.service",
}


def control_fields(info):
    fields = {}
    for line in info.splitlines():
        name, _, value = line.strip().partition(": ")
        if value:
            fields[name] = value
    return fields


class DebianPackage(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not shutil.which("cpack") or not shutil.which("dpkg-deb"):
            raise unittest.SkipTest("cpack or dpkg-deb is not installed")
        cls.folder = tempfile.mkdtemp(prefix="ambrel-deb-")
        build = os.environ["AMBREL_BUILD_DIR"]
        subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB",
                        "-B", cls.folder], check=True, capture_output=True, timeout=300)
        [cls.deb] = [os.path.join(cls.folder, f) for f in os.listdir(cls.folder) if f.endswith(".deb")]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def dpkg_deb(self, *args):
        return subprocess.run(["dpkg-deb"] + list(args), check=True, capture_output=True, text=True).stdout

    def test_installs_the_program_and_its_files_under_usr(self):
        listing = self.dpkg_deb("-c", self.deb).splitlines()
        files = {" ".join(line.split()[5:]) for line in listing if not line.startswith("d")}
        self.assertEqual(files, CONTENT)
        self.assertTrue(all(line.split()[5].startswith("./usr/") for line in listing))

    def test_declares_what_it_needs(self):
        fields = control_fields(self.dpkg_deb("-I", self.deb))
        self.assertEqual(fields["Package"], "ambrel-ftp-server")
        self.assertEqual(fields["Version"], "1.30")
        self.assertEqual(fields["Architecture"],
                         subprocess.check_output(["dpkg", "--print-architecture"], text=True).strip())
        depends = {d.split()[0] for d in fields["Depends"].split(", ")}
        for library in ("libc6", "libstdc++6", "libqt6widgets6", "libssl3", "libavahi-client3", "libsystemd0"):
            self.assertIn(library, depends)
        self.assertIn("avahi-daemon", fields["Recommends"])

    def test_the_unpacked_program_serves_a_client(self):
        tree = Tree()
        self.addCleanup(tree.cleanup)
        subprocess.run(["dpkg-deb", "-x", self.deb, tree.root], check=True)
        os.chmod(tree.root, 0o755)
        app = os.path.dirname(tree.path(APP))
        os.chmod(app, 0o555)  # as installed: root's
        for entry, line in (("share/applications/ambrel-ftp-server.desktop", 'Exec="/%s"' % APP),
                            ("lib/systemd/user/ambrel-ftp-server.service", 'ExecStart="/%s" --headless' % APP)):
            with open(tree.path("usr", entry)) as f:
                self.assertIn(line, f.read().splitlines())

        exe = tree.path("usr", "bin", "AmbrelFTPserver")
        folders = tree.help_folders(exe)
        self.assertEqual(folders["Language files and help"], tree.path("usr", "share", "ambrel-ftp-server") + "/")
        music = tree.share_folder("music", {"a.mp3": b"la la la"})
        self.assertEqual(tree.serve_once(exe, "/ADD", music), (["music"], b"la la la", 0))
        self.assertEqual(files_in(app), ["AmbrelFTPserver"])
        self.assertIn("anonymous.shr", files_in(folders["Shares and settings"]))


if __name__ == "__main__":
    unittest.main()
