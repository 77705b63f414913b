#!/usr/bin/env python3
"""Reads the application manifest back from a Windows program's resources,
the first of type RT_MANIFEST, and checks that it is the source's, byte for
byte, that it takes long paths, that it names Windows 10 and 11, and that it
runs with the rights of whoever starts it: no prompt for an administrator's.

    manifest.py PROGRAM.exe MANIFEST
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
WIN10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"  # Windows 10 and 11
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
WS2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"


def rsrc(pe):
    """The .rsrc section's bytes and its virtual address."""
    (at,) = struct.unpack_from("<I", pe, 0x3C)
    if pe[at:at + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    sections, = struct.unpack_from("<H", pe, at + 6)
    optsize, = struct.unpack_from("<H", pe, at + 20)
    table = at + 24 + optsize
    for k in range(sections):
        s = table + 40 * k
        name = pe[s:s + 8].rstrip(b"\0")
        vsize, va, rawsize, raw = struct.unpack_from("<IIII", pe, s + 8)
        if name == b".rsrc":
            return pe[raw:raw + rawsize], va
    sys.exit("no .rsrc section: the program has no resources")


def entries(sec, at):
    """The (id, offset, is a directory) entries of the directory at at."""
    named, ids = struct.unpack_from("<HH", sec, at + 12)
    for k in range(named + ids):
        ident, off = struct.unpack_from("<II", sec, at + 16 + 8 * k)
        yield ident, off & 0x7FFFFFFF, bool(off & 0x80000000)


def find(sec, at, ident):
    for i, off, sub in entries(sec, at):
        if i == ident:
            return off, sub
    return None


def manifest(pe):
    sec, va = rsrc(pe)
    t = find(sec, 0, RT_MANIFEST)
    if t is None or not t[1]:
        sys.exit("no RT_MANIFEST resource")
    n = find(sec, t[0], 1)
    if n is None or not n[1]:
        sys.exit("no manifest with the id 1, which Windows reads for a program")
    langs = list(entries(sec, n[0]))
    if len(langs) != 1 or langs[0][2]:
        sys.exit("not one manifest")
    rva, size = struct.unpack_from("<II", sec, langs[0][1])
    return sec[rva - va:rva - va + size]


def main():
    exe, src = sys.argv[1:3]
    got = manifest(open(exe, "rb").read())
    want = open(src, "rb").read()
    if got != want:
        sys.exit("the manifest in %s is not %s" % (exe, src))
    root = ET.fromstring(got)
    aware = root.findall("%sapplication/%swindowsSettings/%slongPathAware" % (ASM3, ASM3, WS2016))
    if [a.text for a in aware] != ["true"]:
        sys.exit("longPathAware is not true")
    oses = [o.get("Id") for o in root.iter(COMPAT + "supportedOS")]
    if WIN10 not in oses:
        sys.exit("Windows 10 and 11 are not among the supported systems")
    levels = [(e.get("level"), e.get("uiAccess")) for e in root.iter(ASM3 + "requestedExecutionLevel")]
    if levels != [("asInvoker", "false")]:
        sys.exit("the execution level is %s, not asInvoker without uiAccess" % levels)
    print("%s: its manifest, %d bytes, takes long paths, names %d systems and runs as invoked" % (exe, len(got), len(oses)))


main()
