"""The program with its window and tray (Qt's offscreen platform)."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import Program, VD_READ
from test_startup import root_names

STARTUP_BALLOON = 329  # offset of StartupBaloon in the settings record


class WindowedCopy(unittest.TestCase):
    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="ambrel-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        os.makedirs(os.path.join(self.data, "music"))
        self.program = Program([("music", os.path.join(self.data, "music"), VD_READ)], write_settings=False)
        self.addCleanup(self.program.cleanup)
        self.program.start(windowed=True)

    # The offscreen platform has no tray: the first-start note is told in a
    # message instead, and is not told again.
    def test_first_start_without_a_tray_tells_the_note_and_saves_at_exit(self):
        self.assertEqual(root_names(self.program.port), ["music"])
        with open(self.program.autostart_entry) as f:
            self.assertIn("Exec=", f.read())
        self.assertEqual(self.program.stop(), 0)
        with open(self.program.settings_file, "rb") as f:
            record = f.read()
        self.assertEqual(len(record), 331)
        self.assertEqual(record[STARTUP_BALLOON], 0)

    def test_second_start_shows_the_window_and_returns_at_once(self):
        for _ in range(2):  # the second time the window is already open
            second = self.program.launch()
            self.assertEqual(second.wait(timeout=10), 0)
            second.stdout.close()
            second.stderr.close()
        self.assertEqual(root_names(self.program.port), ["music"])  # still serving
        self.assertEqual(self.program.stop(), 0)  # Exit closes the window too

    def test_delete_reloads_without_asking_for_the_window(self):
        second = self.program.launch("/DELETE", os.path.join(self.data, "music"))
        self.assertEqual(second.wait(timeout=20), 0)
        second.stdout.close()
        second.stderr.close()
        self.assertEqual(root_names(self.program.port), [])

    # The dialog opens in the running copy's window; the later start ends at
    # once, and the running copy goes on taking requests while it is open.
    def test_add_returns_while_its_dialog_is_open_in_the_running_copy(self):
        folder = os.path.join(self.data, "new")
        os.makedirs(folder)
        second = self.program.launch("/ADD", folder)
        self.addCleanup(second.kill)  # should it wait for the dialog
        out, err = second.communicate(timeout=10)
        self.assertEqual(second.returncode, 0, err)
        self.assertIn("asks in its window under which name to share " + folder, out)
        result = self.program.run("--list-shares")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "music\t%s\tread only\n" % os.path.join(self.data, "music"))
        self.assertEqual(root_names(self.program.port), ["music"])  # nothing shared before OK


if __name__ == "__main__":
    unittest.main()
