"""A real browser on the web side: headless Chromium opens the page,
follows a folder, downloads a file and uploads one through the form; its
pictures on a phone-sized screen, light and dark, come out readable."""

import os
import shutil
import tempfile
import time
import unittest

import browser
from harness import VD_FULLCONTROL, VD_READ, ProgramTest


def take_phone_pictures(b, url, folder, prefix="web-phone"):
    """The page at url on a phone, light and dark, as PNG files in folder."""
    paths = []
    for dark in (False, True):
        b.phone(dark)
        b.open(url)
        path = os.path.join(folder, "%s-%s.png" % (prefix, "dark" if dark else "light"))
        b.screenshot(path)
        paths.append(path)
    return paths


@unittest.skipUnless(browser.available(), "needs Debian's chromium")
class ChromiumOnTheWebSide(ProgramTest):
    shares_spec = (("Photos", "photos", VD_READ), ("Inbox", "inbox", VD_READ | VD_FULLCONTROL))

    def setUp(self):
        super().setUp()
        self.write("photos/2024/beach.bin", os.urandom(300000))
        self.write("photos/notes.txt", b"notes")
        self.downloads = tempfile.mkdtemp(prefix="ambrel-downloads-")
        self.addCleanup(shutil.rmtree, self.downloads, True)
        self.browser = browser.Browser()
        self.addCleanup(self.browser.close)

    def test_browse_download_and_upload(self):
        b = self.browser
        b.open(self.program.web_url())
        self.assertEqual(b.evaluate("[...document.querySelectorAll('td.name a')].map(a => a.textContent)"),
                         ["Inbox", "Photos"])
        b.evaluate("document.querySelector('a[href=\"./Photos/\"]').click()")
        b.wait_for("location.pathname === '/Photos/' && document.readyState === 'complete'")
        b.evaluate("document.querySelector('a[href=\"./2024/\"]').click()")
        b.wait_for("location.pathname === '/Photos/2024/' && document.readyState === 'complete'")
        b.downloads_to(self.downloads)
        b.evaluate("document.querySelector('a[href=\"./beach.bin\"]').click()")
        target = os.path.join(self.downloads, "beach.bin")
        deadline = time.time() + 30
        while not (os.path.exists(target) and os.path.getsize(target) == 300000) and time.time() < deadline:
            time.sleep(0.1)
        with open(target, "rb") as got:
            self.assertEqual(got.read(), self.read("photos/2024/beach.bin"))

        upload = os.path.join(self.downloads, "from-browser.txt")
        with open(upload, "wb") as f:
            f.write(b"sent by the form")
        b.open(self.program.web_url("Inbox/"))
        b.set_files("#upload input[type=file]", [upload])
        b.evaluate("document.querySelector('#upload button').click()")
        b.wait_for("document.querySelector('a[href=\"./from-browser.txt\"]') !== null")
        self.assertEqual(self.read("inbox/from-browser.txt"), b"sent by the form")

    def test_phone_pictures_light_and_dark(self):
        folder = tempfile.mkdtemp(prefix="ambrel-pictures-")
        self.addCleanup(shutil.rmtree, folder, True)
        light, dark = take_phone_pictures(self.browser, self.program.web_url("Photos/"), folder)
        self.assertEqual(self.browser.evaluate("innerWidth"), 390, "laid out for the phone's width")
        self.assertFalse(self.browser.evaluate("document.documentElement.scrollWidth > innerWidth"),
                         "nothing wider than the phone")
        self.assertEqual(self.browser.evaluate("getComputedStyle(document.body).backgroundColor"),
                         "rgb(18, 20, 22)", "dark by the browser's preference")
        for path in (light, dark):
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
