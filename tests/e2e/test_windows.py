# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The Windows program: how it was built, then its zip unpacked and run under Wine on Xvfb."""
import contextlib
import glob
import os
import re
import shutil
import struct
import subprocess
import time
import unittest
import xml.etree.ElementTree
import zipfile

import pefile

from instruments.wait import until
from instruments.view import VIEW
from instruments.viewer import Viewer
from instruments.xserver import WindowManager, Xvfb
from tests.e2e.harness import help_summary, manual_summary, run, run_tests

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What Windows itself provides: the program must need no other DLL.
WINDOWS_DLLS = {
    "advapi32.dll", "gdi32.dll", "glu32.dll", "kernel32.dll", "msvcrt.dll", "opengl32.dll",
    "user32.dll", "winmm.dll"
}
# Wine started through QEMU takes close to a minute before its first window.
STARTUP_SECONDS = 600
BLACK = {b"\x00\x00\x00"}


def steady_screenshot(viewer, interval=0.5, timeout=60.0):
    """For a viewer no counter can be preloaded into (a Windows program under Wine): a
    screenshot once two taken interval seconds apart agree."""
    shots = [viewer.screenshot()]

    def steady():
        shots.append(viewer.screenshot())
        return shots[-1] == shots[-2]

    time.sleep(interval)
    until(steady, timeout, "two screenshots that agree", interval=interval)
    return shots[-1]


@contextlib.contextmanager
def wine_dpi(dpi):
    """The Wine prefix's system dots per inch, as Windows and winecfg keep them (LogPixels of
    the user's desktop), while the context lasts; then as they were."""
    key = r"HKCU\Control Panel\Desktop"
    before = re.search(r"LogPixels\s+REG_DWORD\s+(0x[0-9a-f]+)",
                       run("wine", "reg", "query", key, "/v", "LogPixels", check=False).stdout)

    def set_to(value):
        run("wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(value), "/f")

    set_to(dpi)
    try:
        yield
    finally:
        if before:
            set_to(int(before.group(1), 16))
        else:
            run("wine", "reg", "delete", key, "/v", "LogPixels", "/f")


class Binary(unittest.TestCase):

    def test_a_32_bit_console_program_that_needs_only_windows(self):
        program = self.builds.viewer
        # Read from the headers, not from file(1), whose wording changes between releases.
        headers = pefile.PE(program, fast_load=True)
        self.assertEqual(headers.FILE_HEADER.Machine,
                         pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"])
        self.assertEqual(headers.OPTIONAL_HEADER.Magic, pefile.OPTIONAL_HEADER_MAGIC_PE)
        self.assertEqual(headers.OPTIONAL_HEADER.Subsystem,
                         pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"])
        imports = re.findall(r"DLL Name: (\S+)",
                             run("i686-w64-mingw32-objdump", "-p", program).stdout)
        self.assertLessEqual({name.lower() for name in imports}, WINDOWS_DLLS)
        # Data execution prevention and address space layout randomisation, which Windows
        # applies only to programs that say they are ready for them.
        flags = headers.OPTIONAL_HEADER.DllCharacteristics
        for name, bit in (("NX_COMPAT", 0x100), ("DYNAMIC_BASE", 0x40)):
            self.assertTrue(flags & bit, "%s not set: 0x%x" % (name, flags))

    def test_glut_gets_the_c_runtime_exit_on_windows(self):
        main = next(o for o in self.builds.objects.split(";") if o.endswith("main.cpp.obj"))
        undefined = set(re.findall(r"^\s+U (\S+)$", run("i686-w64-mingw32-nm", main).stdout, re.M))
        self.assertLessEqual({"___glutInitWithExit", "___glutCreateWindowWithExit"}, undefined)
        self.assertFalse({"_glutInit", "_glutCreateWindow"} & undefined)

    def test_carries_the_galaxy_icon_its_version_and_its_dpi_awareness(self):
        program = pefile.PE(self.builds.viewer)
        strings = {
            key.decode(): value.decode()
            for info in program.FileInfo[0] if info.Key == b"StringFileInfo"
            for table in info.StringTable for key, value in table.entries.items()
        }
        version = self.builds.version
        self.assertEqual(strings["ProductName"], "Spirelle")
        self.assertEqual((strings["ProductVersion"], strings["FileVersion"]), (version, version))
        self.assertIn("MIT licence", strings["LegalCopyright"])
        self.assertIn("galaxy", strings["FileDescription"])
        fixed = program.VS_FIXEDFILEINFO[0]
        self.assertEqual(
            "%d.%d.%d" %
            (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16),
            version)
        # The icon group lists every size of data/icons/spirelle.ico, each present as an icon.
        with open(os.path.join(SOURCE_DIR, "data", "icons", "spirelle.ico"), "rb") as ico:
            icon = ico.read()
        sizes = sorted(
            struct.unpack_from("<B", icon, 6 + 16 * i)[0] or 256
            for i in range(struct.unpack_from("<H", icon, 4)[0]))
        resources = {entry.id: entry for entry in program.DIRECTORY_ENTRY_RESOURCE.entries}
        group = resources[pefile.RESOURCE_TYPE["RT_GROUP_ICON"]].directory.entries[0]
        data = group.directory.entries[0].data.struct
        header = program.get_data(data.OffsetToData, data.Size)
        count = struct.unpack_from("<H", header, 4)[0]
        listed = sorted(
            struct.unpack_from("<B", header, 6 + 14 * i)[0] or 256 for i in range(count))
        self.assertEqual(listed, sizes)
        self.assertEqual(len(resources[pefile.RESOURCE_TYPE["RT_ICON"]].directory.entries), count)

        # The manifest Windows reads as it starts the program (number 1): aware of the system's
        # dots per inch, so that Windows leaves its window unstretched.
        (manifest, ) = resources[pefile.RESOURCE_TYPE["RT_MANIFEST"]].directory.entries
        self.assertEqual(manifest.id, 1)
        data = manifest.directory.entries[0].data.struct
        root = xml.etree.ElementTree.fromstring(program.get_data(data.OffsetToData, data.Size))
        aware = root.findall(".//{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
        self.assertEqual([element.text for element in aware], ["true"])


class Zip(unittest.TestCase):

    def unpacked_program(self):
        """The zip made by CPack, unpacked onto the Wine prefix's drive C."""
        run("cpack", cwd=self.builds.build_dir)
        (archive, ) = glob.glob(os.path.join(self.builds.build_dir, "spirelle-*-win32.zip"))
        target = os.path.join(os.environ["WINEPREFIX"], "drive_c", "Spirelle")
        shutil.rmtree(target, ignore_errors=True)
        self.addCleanup(shutil.rmtree, target, ignore_errors=True)
        with zipfile.ZipFile(archive) as contents:
            (folder, ) = {name.split("/")[0] for name in contents.namelist()}
            self.assertEqual(sorted(os.path.basename(n) for n in contents.namelist()),
                             ["LICENSE.txt", "NOTICES.txt", "README.txt", "spirelle.exe"])
            contents.extractall(target)
        return os.path.join(target, folder, "spirelle.exe")

    def start(self, xvfb):
        """The unzipped program under Wine, once it has drawn a star."""
        # Wine's OpenGL errors, and only those, reach the viewer's standard error.
        viewer = Viewer(xvfb,
                        "wine", [self.unpacked_program()],
                        timeout=STARTUP_SECONDS,
                        env={"WINEDEBUG": "-all,err+wgl"})
        self.addCleanup(viewer.close)
        # No counter can be preloaded into a Windows program: its pictures tell instead.
        # A window still black after a minute has no OpenGL, or drew nothing with it.
        try:
            until(lambda: viewer.screenshot().colours() != BLACK, 60, "a star drawn", interval=0.5)
        except AssertionError:
            self.fail_for_want_of_opengl(viewer)
        return viewer

    def test_help_and_version_answer_without_a_display_as_the_manual_says(self):
        program = self.unpacked_program()
        env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        env["WINEDEBUG"] = "-all"

        def answer(option):
            result = run("wine", program, option, env=env, timeout=STARTUP_SECONDS, check=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            return result.stdout.replace("\r\n", "\n")  # the C runtime's text mode

        self.assertEqual(answer("--version"), f"spirelle {self.builds.version}\n")
        answered, manual = help_summary(answer("--help")), manual_summary()
        self.assertTrue(answered.pop("description").lower().startswith(manual.pop("description")))
        self.assertEqual(answered, manual)

    def test_draws_the_galaxy_pauses_and_quits(self):
        with Xvfb() as xvfb:
            viewer = self.start(xvfb)
            title, _, size = viewer.geometry()
            self.assertEqual((title, size), ("Spirelle", VIEW))
            viewer.keys("space")
            still = steady_screenshot(viewer, interval=2)
            if still.colours() == BLACK:
                self.fail_for_want_of_opengl(viewer)
            time.sleep(2)
            self.assertEqual(viewer.screenshot(), still, "the galaxy moves while paused")
            self.assertEqual(still.colours(), {b"\xff\xff\xff", b"\x00\x00\x00"})
            # White points spread over a disc, not only along the two axes through the centre.
            off_axes = [(x, y) for x, y in still.lit()
                        if abs(x - still.width // 2) > 2 and abs(y - still.height // 2) > 2]
            self.assertGreater(len(off_axes), 3000)

            viewer.keys("Right")
            self.assertNotEqual(steady_screenshot(viewer, interval=2), still,
                                "Right does not change the picture")
            self.assertEqual(viewer.quit(timeout=STARTUP_SECONDS), 0, viewer.stderr)

    def test_at_192_dots_per_inch_the_window_is_twice_as_large(self):
        # Wine tells every program the system's dots per inch, aware or not: here the size shows
        # the scale read and followed, and the manifest (above) what Windows itself reads.
        with wine_dpi(192), Xvfb() as xvfb:
            viewer = self.start(xvfb)
            self.assertEqual(viewer.geometry()[2], (2 * VIEW[0], 2 * VIEW[1]))
            self.assertEqual(viewer.quit(timeout=STARTUP_SECONDS), 0, viewer.stderr)

    def test_minimised_it_rests_and_restored_goes_on(self):
        # A process asleep in its event loop uses next to no processor, where the running
        # viewer uses most of a core; nothing inside a Windows program can be watched, so its
        # processor time shows when it rests.
        resting = 0.05  # of a core

        def turning():
            try:
                shown = viewer.screenshot()
                time.sleep(0.5)
                return viewer.screenshot() != shown
            except subprocess.CalledProcessError:
                return False  # Wine puts the window back in place a moment after it is mapped

        with Xvfb() as xvfb, WindowManager(xvfb):
            viewer = self.start(xvfb)
            viewer.minimize()
            until(lambda: viewer.cpu_share(1) < resting, 60, "the minimised viewer to rest")
            self.assertLess(viewer.cpu_share(2), resting)
            viewer.restore()
            until(turning, 60, "the restored galaxy to turn")
            self.assertEqual(viewer.quit(timeout=STARTUP_SECONDS), 0, viewer.stderr)

    def fail_for_want_of_opengl(self, viewer):
        """A black window: says whether Wine found no OpenGL, or drew nothing with it."""
        viewer.process.kill()
        out, err = viewer.process.communicate()
        if "OpenGL support is disabled" in err:
            self.fail("Wine has no OpenGL (\"OpenGL support is disabled\"); is libgl1:i386 "
                      "installed? " + " | ".join(line
                                                 for line in err.splitlines() if "wgl" in line))
        self.fail("the window stays black: no OpenGL context drew into it. " + out[:300] +
                  err[-300:])


if __name__ == "__main__":
    run_tests(("viewer", "version", "objects", "build-dir"), Binary, Zip)
