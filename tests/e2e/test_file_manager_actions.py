"""The Nautilus extension behind "Share over FTP", run against a stand-in
for Nautilus's Python bindings: which items it offers and what it starts."""

import os
import sys
import types
import unittest

EXTENSION = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "file-manager", "nautilus-share.py.in")


class FakeFile:
    def __init__(self, path, directory=True, scheme="file"):
        self.path, self.directory, self.scheme = path, directory, scheme

    def is_directory(self):
        return self.directory

    def get_uri_scheme(self):
        return self.scheme

    def get_location(self):
        return types.SimpleNamespace(get_path=lambda: self.path)


class FakeMenuItem:
    def __init__(self, **fields):
        self.fields, self.handlers = fields, []

    def connect(self, signal, handler, *data):
        self.handlers.append((signal, handler, data))

    def activate(self):
        for signal, handler, data in self.handlers:
            if signal == "activate":
                handler(self, *data)


def restore_module(name, module):
    if module is None:
        sys.modules.pop(name, None)
    else:
        sys.modules[name] = module


class NautilusExtension(unittest.TestCase):
    def setUp(self):
        self.started = []
        gio = types.SimpleNamespace(
            Subprocess=types.SimpleNamespace(new=lambda argv, flags: self.started.append(argv)),
            SubprocessFlags=types.SimpleNamespace(NONE=0))
        repository = types.ModuleType("gi.repository")
        repository.GObject = types.SimpleNamespace(GObject=type("GObject", (), {}))
        repository.Gio = gio
        repository.Nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}), MenuItem=FakeMenuItem)
        gi = types.ModuleType("gi")
        gi.repository = repository
        for name, module in (("gi", gi), ("gi.repository", repository)):
            self.addCleanup(restore_module, name, sys.modules.get(name))
            sys.modules[name] = module
        with open(EXTENSION) as f:
            source = f.read().replace("@AMBREL_EXE@", "/opt/ambrel/AmbrelFTPserver")
        namespace = {}
        exec(compile(source, EXTENSION, "exec"), namespace)
        self.provider = namespace["ShareOverFtp"]()

    def test_offers_one_local_folder_and_asks_the_program(self):
        for args in (([FakeFile("/home/me/Music")],), ("window", [FakeFile("/home/me/Music")])):  # both signatures
            [item] = self.provider.get_file_items(*args)
            self.assertEqual(item.fields["label"], "Share over FTP")
            item.activate()
        self.assertEqual(self.started, [["/opt/ambrel/AmbrelFTPserver", "/ADD", "/home/me/Music"]] * 2)

    def test_offers_nothing_for_anything_else(self):
        for files in ([FakeFile("/home/me/a.txt", directory=False)],
                      [FakeFile("/home/me/a"), FakeFile("/home/me/b")],
                      [FakeFile("/srv", scheme="sftp")],
                      []):
            self.assertEqual(self.provider.get_file_items(files), [])


if __name__ == "__main__":
    unittest.main()
