"""Saves survive a kill at any moment: copies are started, asked to end and
killed at random points of their start-up and end, and the shares file and
the settings file must still load everything they held before.

AMBREL_CRASH_CYCLES sets the number of cycles (a short run by default; run
1000 by hand)."""

import os
import random
import signal
import struct
import subprocess
import time
import unittest

from harness import Program, VD_READ, settings_record

RECORD_HEADER = struct.calcsize("<I8H")


def share_names(data):
    """The names of the whole records in a shares file's bytes."""
    names = []
    while len(data) > RECORD_HEADER:
        rest = data[RECORD_HEADER:]
        name_end = rest.find(b"\0")
        path_end = rest.find(b"\0", name_end + 1)
        if name_end < 0 or path_end < 0:
            break
        names.append(rest[:name_end].decode())
        data = rest[path_end + 1:]
    return names


class KilledWhileSaving(unittest.TestCase):
    def setUp(self):
        self.program = Program(logging=False)
        self.addCleanup(self.program.cleanup)
        self.folders = os.path.join(self.program.folder, "shared")
        os.makedirs(self.folders)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_no_kill_loses_a_share_or_a_setting(self):
        cycles = int(os.environ.get("AMBREL_CRASH_CYCLES", "100"))
        settings = self.read(self.program.settings_file)
        rng = random.Random(cycles)
        known = []
        for cycle in range(cycles):
            folder = os.path.join(self.folders, "f%d" % cycle)
            os.makedirs(folder)
            process = subprocess.Popen([self.program.exe, "--headless", "--port", "0", "/ADD", folder],
                                       env=self.program.env, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
            if cycle % 2:
                time.sleep(rng.uniform(0, 0.1))  # somewhere in the start-up, its save included
            else:
                process.stdout.readline()  # running: the start-up save is done
            process.send_signal(signal.SIGTERM)  # the end saves both files
            time.sleep(rng.uniform(0, 0.01))
            process.send_signal(signal.SIGKILL)
            process.wait(timeout=30)
            process.stdout.close()
            names = share_names(self.read(self.program.shares_file))
            self.assertTrue(set(known) <= set(names), "cycle %d lost %s" % (cycle, set(known) - set(names)))
            known = names
            self.assertEqual(self.read(self.program.settings_file), settings, "cycle %d" % cycle)
        self.assertGreater(len(known), 0)  # some copies got as far as saving their share


if __name__ == "__main__":
    unittest.main()
