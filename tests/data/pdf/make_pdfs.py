#!/usr/bin/env python3
"""Writes the PDF fixtures of the tests, or one datasheet PDF of a given text.

    make_pdfs.py                       the fixtures, into the folder of this script:
                                         datasheet.pdf  the example datasheet, one text line per PDF line
                                         cut-short.pdf  datasheet.pdf cut in the middle
                                         damaged.pdf    a PDF header followed by nothing usable
                                         protected.pdf  a short datasheet that opens only with a password
                                         scanned.pdf    three pages of drawings and no text
    make_pdfs.py TEXT OUT [--repeat N]  TEXT (UTF-8) as a PDF, N times over (default 1), to OUT

The pages are letter size; each line of the text is one text object at the left margin in Helvetica with
the WinAnsi encoding, so that a raw-order text extraction gives the lines back as they are. A page ends
after a page footer line ("DS...-page N") or after 60 lines. Content streams are compressed. The output is
the same for the same input: no dates, a fixed document ID.
"""

import hashlib
import os
import sys
import zlib

LINES_PER_PAGE = 60
FONT_SIZE = 8
LEADING = 12
LEFT = 36
TOP = 756


def pdf_string(text):
    """A PDF literal string of text in the WinAnsi encoding (cp1252)."""
    data = text.encode("cp1252", errors="replace")
    out = bytearray(b"(")
    for b in data:
        if b in b"()\\":
            out += b"\\" + bytes([b])
        elif b < 32:
            out += b" "
        else:
            out.append(b)
    return bytes(out + b")")


def paginate(lines):
    """The lines cut into pages: after a footer line, or when a page is full."""
    pages, page = [], []
    for line in lines:
        page.append(line)
        if "-page " in line or len(page) == LINES_PER_PAGE:
            pages.append(page)
            page = []
    if page:
        pages.append(page)
    return pages


def text_content(page):
    parts = [b"BT", b"/F1 %d Tf" % FONT_SIZE, b"%d TL" % LEADING, b"%d %d Td" % (LEFT, TOP)]
    for line in page:
        parts.append(pdf_string(line) + b" Tj T*")
    parts.append(b"ET")
    return b"\n".join(parts) + b"\n"


def drawing_content(n):
    """A page of lines and boxes, as a scanned or drawn page shows, without any text."""
    parts = [b"0.5 w"]
    for i in range(20):
        y = 700 - i * 30
        parts.append(b"%d %d m %d %d l S" % (LEFT, y, 576 - (i * 7 + n * 11) % 200, y))
        parts.append(b"%d %d 40 20 re f" % (LEFT + (i * 37) % 400, y - 25))
    return b"\n".join(parts) + b"\n"


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")
DOC_ID = hashlib.md5(b"vxt test fixture").digest()


class Security:
    """The standard security handler, revision 2 (40-bit RC4), with a user and an owner password."""

    def __init__(self, user, owner):
        self.permissions = -44  # print and copy allowed, nothing else
        owner_key = hashlib.md5((owner.encode() + PAD)[:32]).digest()[:5]
        self.o = rc4(owner_key, (user.encode() + PAD)[:32])
        digest = hashlib.md5((user.encode() + PAD)[:32] + self.o +
                             (self.permissions & 0xFFFFFFFF).to_bytes(4, "little") + DOC_ID).digest()
        self.key = digest[:5]
        self.u = rc4(self.key, PAD)

    def encrypt(self, number, data):
        object_key = hashlib.md5(self.key + number.to_bytes(3, "little") + b"\0\0").digest()[:10]
        return rc4(object_key, data)

    def dictionary(self):
        hexed = lambda b: b"<" + b.hex().encode() + b">"
        return (b"<< /Filter /Standard /V 1 /R 2 /O " + hexed(self.o) + b" /U " + hexed(self.u) +
                b" /P %d >>" % self.permissions)


def write_pdf(path, contents, security=None):
    """A PDF of pages with the given content streams."""
    objects = {}  # number -> bytes of the object's body
    count = len(contents)
    catalog, pages, font = 1, 2, 3
    page_numbers = [4 + 2 * i for i in range(count)]
    objects[catalog] = b"<< /Type /Catalog /Pages 2 0 R >>"
    kids = b" ".join(b"%d 0 R" % n for n in page_numbers)
    objects[pages] = b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % count
    objects[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    streams = {}
    for number, content in zip(page_numbers, contents):
        objects[number] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R"
                           b" >> >> /Contents %d 0 R >>" % (number + 1))
        data = zlib.compress(content, 9)
        if security:
            data = security.encrypt(number + 1, data)
        streams[number + 1] = data
        objects[number + 1] = b"<< /Length %d /Filter /FlateDecode >>" % len(data)
    encrypt = None
    if security:
        encrypt = max(objects) + 1
        objects[encrypt] = security.dictionary()

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\n"
        if number in streams:
            out += b"stream\n" + streams[number] + b"\nendstream\n"
        out += b"endobj\n"
    xref = len(out)
    size = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number]
    doc_id = b"<" + DOC_ID.hex().encode() + b">"
    trailer = b"<< /Size %d /Root 1 0 R /ID [" % size + doc_id + b" " + doc_id + b"]"
    if encrypt:
        trailer += b" /Encrypt %d 0 R" % encrypt
    out += b"trailer\n" + trailer + b" >>\nstartxref\n%d\n%%%%EOF\n" % xref
    with open(path, "wb") as f:
        f.write(out)
    return bytes(out)


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def fixtures(folder):
    here = os.path.dirname(os.path.abspath(__file__))
    example = os.path.join(here, "..", "..", "..", "examples", "PIC24FJ128GA010-datasheet.txt")
    lines = read_lines(example)
    whole = write_pdf(os.path.join(folder, "datasheet.pdf"), [text_content(p) for p in paginate(lines)])
    with open(os.path.join(folder, "cut-short.pdf"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    with open(os.path.join(folder, "damaged.pdf"), "wb") as f:
        f.write(b"%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\nxref\ngarbage\n%%EOF\n")
    write_pdf(os.path.join(folder, "protected.pdf"), [text_content(p) for p in paginate(lines[:40])],
              Security("user", "owner"))
    write_pdf(os.path.join(folder, "scanned.pdf"), [drawing_content(n) for n in range(3)])


def main(args):
    if not args:
        fixtures(os.path.dirname(os.path.abspath(__file__)))
        return 0
    repeat = 1
    if len(args) == 4 and args[2] == "--repeat":
        repeat = int(args[3])
        args = args[:2]
    if len(args) != 2 or repeat < 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    lines = read_lines(args[0]) * repeat
    write_pdf(args[1], [text_content(p) for p in paginate(lines)])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
