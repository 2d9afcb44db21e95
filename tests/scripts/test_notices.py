# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The notices that a shipped program carries (cmake/notices.py), against its own link: every
component whose parts the link took is named, with the texts its licence asks for, and a link
that takes from a library no component claims fails the build.

Usage: python3 -m tests.scripts.test_notices PLATFORM INPUTS NOTICES [notices.py's options]
  (the build's own link inputs and notices, and the options it made them with)"""
import os
import pathlib
import re
import sys
import tempfile
import unittest

from tests.e2e.harness import run, run_suite

NOTICES = os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "notices.py")
sys.path.insert(0, os.path.dirname(NOTICES))
import notices  # noqa: E402  (cmake/ is no package)


class Notices(unittest.TestCase):
    platform, inputs, written, options = sys.argv[1:4] + [sys.argv[4:]]

    def components(self):
        args = notices.argparse.Namespace(
            platform=self.platform,
            **dict((name.lstrip("-"), value)
                   for name, value in zip(self.options[::2], self.options[1::2])))
        return (notices.windows_components
                if self.platform == "windows" else notices.web_components)(args)

    def test_every_component_the_link_took_from_is_named_with_its_notice(self):
        written = pathlib.Path(self.written).read_text()
        taken = notices.linked_inputs(self.inputs, self.platform)
        named = 0
        for component in self.components():
            if any(re.search(component.claims, item) for item in taken) or component.always:
                self.assertIn(component.name, written)
                for text in component.texts:
                    self.assertIn(text().splitlines()[0], written, component.name)
                named += 1
        self.assertGreater(named, 2)

    def test_a_library_no_component_claims_fails_the_build_naming_it(self):
        inputs = pathlib.Path(self.inputs).read_text()
        unknown = "/usr/lib/unknown/libsomething.a(part.o)"
        extra = ("Archive member included to satisfy reference by file (symbol)\n\n" + unknown +
                 "\n" if self.platform == "windows" else unknown + "\n")
        with tempfile.TemporaryDirectory(prefix="spirelle-notices-") as folder:
            path = os.path.join(folder, "inputs")
            pathlib.Path(path).write_text(extra + inputs)
            output = os.path.join(folder, "NOTICES.txt")
            command = [sys.executable, NOTICES, "write", self.platform, path, output]
            result = run(*command, *self.options, check=False)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn(unknown, result.stderr)
            self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    run_suite([])
