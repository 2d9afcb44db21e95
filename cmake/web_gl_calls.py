# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Fails a program for the page that calls OpenGL or GLU past web/gl_layer.cpp: such a call
links to Emscripten's WebGL function of that name, which the program then imports.

Usage: python3 cmake/web_gl_calls.py PROGRAM.wasm SYMBOLS

SYMBOLS is the map that emcc --emit-symbol-map writes beside the program, a line "INDEX:NAME"
for each function; in WebAssembly, the imported functions take the first indices."""
import re
import sys

GL = re.compile(r"glu?[A-Z]\w*$")


def leb128(data, at):
    """An unsigned LEB128 number in data at the offset given, and the offset after it."""
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def imported_functions(data):
    """How many functions a WebAssembly module imports, from its import section."""
    at = 8  # the magic number and the version
    while at < len(data):
        section, at = data[at], at + 1
        size, at = leb128(data, at)
        if section != 2:
            at += size
            continue
        count, at = leb128(data, at)
        functions = 0
        for _ in range(count):
            for _name in ("module", "field"):
                length, at = leb128(data, at)
                at += length
            kind, at = data[at], at + 1
            if kind == 0:  # a function: its type
                functions += 1
                _, at = leb128(data, at)
            elif kind in (1, 2):  # a table (its element type, then limits) or a memory
                at += kind == 1
                flags, at = data[at], at + 1
                _, at = leb128(data, at)
                if flags & 1:
                    _, at = leb128(data, at)
            elif kind == 3:  # a global: its type and mutability
                at += 2
            else:  # a tag: its attribute and type
                _, at = leb128(data, at + 1)
        return functions
    return 0


def main():
    wasm, symbols = sys.argv[1:]
    with open(wasm, "rb") as file:
        imports = imported_functions(file.read())
    with open(symbols) as file:
        names = [line.strip().split(":", 1) for line in file if ":" in line]
    called = sorted(name for index, name in names if int(index) < imports and GL.match(name))
    if called:
        sys.exit(f"{wasm}: OpenGL calls outside web/gl_layer.cpp: {', '.join(called)}")


if __name__ == "__main__":
    main()
