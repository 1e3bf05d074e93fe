"""The Debian package that `cpack -G DEB` makes: what it installs, what it
depends on, what Debian's own checkers say of it, and the program from it,
unpacked, serving a client."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from harness import project_version
from installed import Tree, files_in

APP = "usr/lib/ambrel-ftp-server/AmbrelFTPserver"
DOC = "usr/share/doc/ambrel-ftp-server/"
MAN_PAGE = "usr/share/man/man1/AmbrelFTPserver.1.gz"
METAINFO = "usr/share/metainfo/org.example.ambrel_ftp.ambrelftpserver.metainfo.xml"
ENTRIES = ("usr/share/applications/ambrel-ftp-server.desktop",)
CONTENT = {
    "./usr/bin/AmbrelFTPserver -> ../lib/ambrel-ftp-server/AmbrelFTPserver",
    "./" + APP,
    "./" + DOC + "AmbrelFTPserver.html",
    "./" + DOC + "AmbrelFTPserver.ru.html",
    "./" + DOC + "README.md",
    "./" + DOC + "help.css",
    "./" + DOC + "changelog.gz",
    "./" + DOC + "copyright",
    "./" + MAN_PAGE,
    "./" + METAINFO,
    "./usr/share/ambrel-ftp-server/lang/english.lng",
    "./usr/share/ambrel-ftp-server/lang/russian.lng",
    "./usr/share/kio/servicemenus/ambrel-ftp-server-share.desktop",
    "./usr/share/nemo/actions/ambrel-ftp-server-share.nemo_action",
    "./usr/share/file-manager/actions/ambrel-ftp-server-share.desktop",
    "./usr/share/nautilus-python/extensions/ambrel-ftp-server-share.py",
    "./usr/share/icons/hicolor/scalable/apps/ambrel-ftp-server.svg",
    "./usr/share/doc-base/ambrel-ftp-server",
    "./usr/lib/systemd/user/ambrel-ftp-server.service",
} | {"./" + entry for entry in ENTRIES}
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")


def checked(*command):
    """Runs one of Debian's checkers: its output, or the test fails with it."""
    if not shutil.which(command[0]):
        raise unittest.SkipTest(command[0] + " is not installed")
    result = subprocess.run(list(command), capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("%s failed:\n%s%s" % (" ".join(command), result.stdout, result.stderr))
    return result.stdout + result.stderr


def option_names(text):
    """The options a table of options names: "-p, --port=N" gives -p and --port."""
    return set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*|/[A-Z]+)", text))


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
        os.chmod(cls.folder, 0o755)  # the unpacked program runs as another user
        cls.unpacked = os.path.join(cls.folder, "unpacked")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.unpacked], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def packaged(self, relative):
        return os.path.join(self.unpacked, relative)

    def manual_page(self):
        with gzip.open(self.packaged(MAN_PAGE), "rt") as f:
            return f.read()

    def help_text(self):
        tree = Tree()
        self.addCleanup(tree.cleanup)
        result = tree.run(self.packaged(APP), "--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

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
        self.assertEqual(fields["Version"], project_version())
        self.assertEqual(fields["Architecture"],
                         subprocess.check_output(["dpkg", "--print-architecture"], text=True).strip())
        depends = {d.split()[0] for d in fields["Depends"].split(", ")}
        for library in ("libc6", "libstdc++6", "libqt6widgets6", "libssl3", "libavahi-client3", "libsystemd0"):
            self.assertIn(library, depends)
        self.assertIn("avahi-daemon", fields["Recommends"])

    def test_lintian_finds_nothing_beyond_its_written_overrides(self):
        # Overridden tags are not shown; every other tag, down to the
        # pedantic ones, is a failure.
        report = checked("lintian", "--pedantic", "--display-info", "--fail-on", "error,warning,info,pedantic",
                         self.deb)
        self.assertEqual([line for line in report.splitlines() if re.match(r"^[EWIPX]: ", line)], [], report)
        overrides_file = self.packaged("usr/share/lintian/overrides/ambrel-ftp-server")
        if not os.path.exists(overrides_file):
            return
        with open(overrides_file) as f:
            overrides = [line for line in f.read().splitlines() if line.strip()]
        for number, line in enumerate(overrides):
            if not line.startswith("#"):
                self.assertTrue(number > 0 and overrides[number - 1].startswith("#"),
                                "each override has its reason above it: " + line)

    def test_the_executable_is_hardened(self):
        # What every Debian package gets. Control-flow marking is left out:
        # the linker keeps it only when every linked object has it, and the
        # distribution's static libraries do not all have it.
        report = checked("hardening-check", "--nocfprotection", self.packaged(APP))
        for protection in ("Position Independent Executable", "Stack protected", "Fortify Source functions",
                           "Read-only relocations", "Immediate binding"):
            self.assertRegex(report, protection + ": yes", report)
        sections = checked("readelf", "-S", "-W", self.packaged(APP))
        self.assertNotIn(".comment", sections)

    def test_menu_entries_and_software_centre_metadata_are_valid(self):
        for entry in ENTRIES:
            self.assertEqual(checked("desktop-file-validate", self.packaged(entry)).strip(), "", entry)
        checked("appstreamcli", "validate", "--no-net", "--pedantic", self.packaged(METAINFO))
        component = ElementTree.parse(self.packaged(METAINFO)).getroot()
        self.assertEqual(component.find("launchable").text, os.path.basename(ENTRIES[0]))
        self.assertRegex(component.find("releases/release").get("date"), r"^\d{4}-\d{2}-\d{2}$")
        self.assertIsNotNone(component.find("content_rating"))
        screenshots = [image.text for image in component.iter("image")]
        self.assertTrue(screenshots)
        for url in screenshots:
            self.assertTrue(os.path.isfile(os.path.join(DOCS, os.path.basename(url))), url + " is no picture of docs/")

    def test_the_manual_page_renders_and_lists_the_options_of_help(self):
        if not shutil.which("man"):
            raise unittest.SkipTest("man is not installed")
        result = subprocess.run(["man", "--warnings", "-l", self.packaged(MAN_PAGE)], capture_output=True,
                                text=True, timeout=60, env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING=""))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("AmbrelFTPserver - share folders", result.stdout)
        page_options = self.manual_page().split(".SH OPTIONS", 1)[1].split(".SH ", 1)[0]
        page_options = "\n".join(line for line in page_options.splitlines() if not line.startswith(".TP"))
        table = "\n".join(line.strip().split("  ")[0] for line in self.help_text().splitlines()
                          if re.match(r"^ +[-/]", line))
        # The page's table in roff: "\-" is a minus, "\fR" a change of font.
        page_tags = re.sub(r"\\f[BIR]|\\", "", "\n".join(
            line.split(" ", 1)[1] for line in page_options.splitlines() if re.match(r"^\.(B|BR|BI) ", line)))
        self.assertEqual(option_names(page_tags), option_names(table))
        self.assertIn("--port", option_names(table))

    def test_one_version_everywhere(self):
        version = project_version()
        fields = control_fields(self.dpkg_deb("-I", self.deb))
        with gzip.open(self.packaged(DOC + "changelog.gz"), "rt") as f:
            changelog_head = f.readline()
        tree = Tree()
        self.addCleanup(tree.cleanup)
        printed = tree.run(self.packaged(APP), "--version").stdout
        release = ElementTree.parse(self.packaged(METAINFO)).getroot().find("releases/release").get("version")
        title = re.search(r'^\.TH \S+ 1 "[^"]*" "Ambrel FTP Server ([^"]+)"', self.manual_page(), re.M)
        self.assertEqual({"package": fields["Version"],
                          "changelog": re.match(r"^ambrel-ftp-server \(([^)]+)\)", changelog_head).group(1),
                          "--version": printed.strip().rsplit(" ", 1)[1],
                          "metainfo": release,
                          "manual page": title.group(1)},
                         dict.fromkeys(("package", "changelog", "--version", "metainfo", "manual page"), version))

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
