#!/usr/bin/env python3
"""Writes the PDF fixtures of the tests, or one datasheet PDF of a given text.

    make_pdfs.py                       the fixtures, into the folder of this script:
                                         datasheet.pdf  the example datasheet, one text line per PDF line
                                         cut-short.pdf  datasheet.pdf cut in the middle
                                         damaged.pdf    a PDF header followed by nothing usable
                                         protected.pdf  a short datasheet that opens only with a password
                                         scanned.pdf    three pages of drawings and no text
                                       and the hostile ones, each under 40 KB, that a reader must meet with
                                       limits of memory and time (what pdftotext -raw -nopgbrk of poppler
                                       22.12 does with them, under ulimit -v 2000000 and timeout 60):
                                         nested-q.pdf      15 pages, each saving the graphics state a million
                                                           times without restoring it, then one text line;
                                                           the 15 lines after 6.7 s at a peak of 0.95 GB
                                                           (a saved state costs about 950 bytes)
                                         nested-forms.pdf  one page whose form draws a form ten times, ten
                                                           forms deep (10^10 draws); still drawing the page
                                                           when stopped at 60 s, nothing written, 10 MB
                                         forms-on-page-2.pdf  a page of one text line, then the page of
                                                           nested-forms.pdf: the line of page 1 at once,
                                                           then still drawing page 2 when stopped
                                         many-pages.pdf    a million empty pages from eight objects: each
                                                           node of the page tree lists the node below it ten
                                                           times; no text after 8.5 s at a peak of 1.0 GB
                                         truncated.pdf     datasheet.pdf, saved with a front section as a
                                                           linearized file has, cut in the content stream of
                                                           page 7 and ended with a "%%EOF" line; the text
                                                           of pages 1 to 6 and part of 7, with Syntax Errors
                                                           (end of file in the flate stream, missing objects
                                                           of pages 8 to 14), exit status 0
                                         mutated.pdf       datasheet.pdf with four bytes of the content stream
                                                           of page 3 changed; 312 of its 340 lines, with a
                                                           Syntax Error ("Too few (1) args to 'Td'
                                                           operator"), exit status 0
                                         nested-arrays.pdf one page whose one text line stands in arrays
                                                           nested 600 deep, past the parser's limit of 500:
                                                           no text, with 102 Syntax Errors, the first
                                                           "Unknown operator ']'", exit status 0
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


def page_objects(contents, security=None):
    """The objects of a PDF of pages with the given content streams: the bodies by object number, and the data
    of those that are streams."""
    objects = {}  # number -> bytes of the object's body
    count = len(contents)
    catalog, pages, font = 1, 2, 3
    page_numbers = [4 + 2 * i for i in range(count)]
    objects[catalog] = b"<< /Type /Catalog /Pages 2 0 R >>"
    kids = b" ".join(b"%d 0 R" % n for n in page_numbers)
    objects[pages] = b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % count
    objects[font] = HELVETICA
    streams = {}
    for number, content in zip(page_numbers, contents):
        objects[number] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R"
                           b" >> >> /Contents %d 0 R >>" % (number + 1))
        data = zlib.compress(content, 9)
        if security:
            data = security.encrypt(number + 1, data)
        streams[number + 1] = data
        objects[number + 1] = b"<< /Length %d /Filter /FlateDecode >>" % len(data)
    if security:
        objects[max(objects) + 1] = security.dictionary()
    return objects, streams


HEADER = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
HELVETICA = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"


def object_bytes(objects, streams, start):
    """The objects written one after the other from the file offset start, and the offset of each."""
    out = bytearray()
    offsets = {}
    for number in sorted(objects):
        offsets[number] = start + len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\n"
        if number in streams:
            out += b"stream\n" + streams[number] + b"\nendstream\n"
        out += b"endobj\n"
    return bytes(out), offsets


def xref_table(offsets, size):
    out = bytearray(b"xref\n0 %d\n0000000000 65535 f \n" % size)
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number]
    return bytes(out)


def trailer_entries(size, extra=b""):
    doc_id = b"<" + DOC_ID.hex().encode() + b">"
    return b"<< /Size %d /Root 1 0 R /ID [" % size + doc_id + b" " + doc_id + b"]" + extra + b" >>"


def assemble(objects, streams, extra_trailer=b"", front_section=False):
    """A PDF of the objects with a cross-reference table and trailer at its end. With front_section, the same
    table and trailer also come first, before the objects, as the first section of a linearized (web
    optimised) file: a reader that finds no end section, as in a file cut short, still finds the catalog."""
    size = max(objects) + 1
    trailer = trailer_entries(size, extra_trailer)
    front = b""
    if front_section:
        # The table's length does not depend on the offsets in it (ten digits each).
        length = len(xref_table({n: 0 for n in objects}, size) + b"trailer\n" + trailer + b"\nstartxref\n")
        length += len(b"%d\n%%%%EOF\n" % len(HEADER))
        _, offsets = object_bytes(objects, streams, len(HEADER) + length)
        front = (xref_table(offsets, size) + b"trailer\n" + trailer + b"\nstartxref\n" +
                 b"%d\n%%%%EOF\n" % len(HEADER))
    body, offsets = object_bytes(objects, streams, len(HEADER) + len(front))
    out = HEADER + front + body
    xref = len(out)
    return out + xref_table(offsets, size) + b"trailer\n" + trailer + b"\nstartxref\n%d\n%%%%EOF\n" % xref


def write_pdf(path, contents, security=None):
    """A PDF of pages with the given content streams."""
    objects, streams = page_objects(contents, security)
    extra = b" /Encrypt %d 0 R" % max(objects) if security else b""
    return write_file(path, assemble(objects, streams, extra))


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return data


def line_content(text):
    """A content stream part that shows one text line at the top of the page."""
    return b"BT /F1 %d Tf %d %d Td " % (FONT_SIZE, LEFT, TOP) + pdf_string(text) + b" Tj ET\n"


def nested_saves(pages, saves):
    """Pages that each save the graphics state saves times over without restoring it, then show a line."""
    return [b"q " * saves + b"\n" + line_content("Page %d after %d saved graphics states" % (n + 1, saves))
            for n in range(pages)]


def nested_forms(depth, draws, pages_before=()):
    """The objects of a PDF whose last page draws a form that draws the next form draws times, and so on depth
    forms deep: draws ** depth draws of the last one, a small box. The pages of the content streams
    pages_before come first."""
    contents = list(pages_before) + [line_content("A page of forms %d deep, each drawn %d times" % (depth, draws)) +
                                     b"/Fm1 Do\n" * draws]
    objects, streams = page_objects(contents)
    first = max(objects) + 1
    last_page = 4 + 2 * (len(contents) - 1)
    objects[last_page] = objects[last_page].replace(b" >> >>", b" >> /XObject << /Fm1 %d 0 R >> >>" % first)
    for level in range(depth):
        number = first + level
        if level + 1 < depth:
            content = b"/Fm1 Do\n" * draws
            resources = b" /Resources << /XObject << /Fm1 %d 0 R >> >>" % (number + 1)
        else:
            content = b"0 0 1 1 re f\n"
            resources = b""
        data = zlib.compress(content, 9)
        streams[number] = data
        objects[number] = (b"<< /Type /XObject /Subtype /Form /BBox [0 0 612 792]" + resources +
                           b" /Length %d /Filter /FlateDecode >>" % len(data))
    return objects, streams


def nested_arrays(depth):
    """A page whose one text line is shown from inside arrays nested depth deep."""
    return (b"BT /F1 %d Tf %d %d Td " % (FONT_SIZE, LEFT, TOP) + b"[" * depth +
            pdf_string("REGISTER 1-1: CTL: a heading nested %d arrays deep" % depth) + b"]" * depth + b" TJ ET\n")


def shared_page_tree(fan_out, levels):
    """A PDF of fan_out ** levels empty pages from a few objects: each node of the page tree lists the one
    node below it fan_out times, down to a single empty page. Its cross-reference stream lists an entry for
    every page (the rest free), since a reader trusts no page count above the number of objects."""
    count = fan_out ** levels
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>"}
    for level in range(levels):
        number = 2 + level
        kids = b" ".join([b"%d 0 R" % (number + 1)] * fan_out)
        media_box = b" /MediaBox [0 0 612 792]" if level == 0 else b""
        parent = b" /Parent %d 0 R" % (number - 1) if level else b""
        objects[number] = (b"<< /Type /Pages" + parent + media_box + b" /Kids [" + kids +
                           b"] /Count %d >>" % (fan_out ** (levels - level)))
    page = 2 + levels
    objects[page] = b"<< /Type /Page /Parent %d 0 R /Resources << >> >>" % (page - 1)
    xref_number = page + 1
    size = count + 1
    header = b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n"
    body, offsets = object_bytes(objects, {}, len(header))
    offsets[xref_number] = len(header) + len(body)
    entries = bytearray(b"\x00\x00\x00\x00\x00\xff\xff")
    for number in range(1, size):
        if number in offsets:
            entries += b"\x01" + offsets[number].to_bytes(4, "big") + b"\x00\x00"
        else:
            entries += bytes(7)
    data = zlib.compress(bytes(entries), 9)
    dictionary = trailer_entries(size, b" /Type /XRef /W [1 4 2] /Filter /FlateDecode /Length %d" % len(data))
    xref, _ = object_bytes({xref_number: dictionary}, {xref_number: data}, 0)
    return header + body + xref + b"startxref\n%d\n%%%%EOF\n" % offsets[xref_number]


def stream_start(pdf, number):
    """The offset of the data of stream object number in pdf, and its length."""
    at = pdf.index(b"\n%d 0 obj\n" % number)
    length = int(pdf[pdf.index(b"/Length ", at) + 8:].split(b" ", 1)[0])
    return pdf.index(b"stream\n", at) + len(b"stream\n"), length


def hostile_fixtures(folder, lines, whole):
    """The PDFs that make a reader without limits run out of memory or time, and damaged ones."""
    write_pdf(os.path.join(folder, "nested-q.pdf"), nested_saves(15, 1000000))
    write_file(os.path.join(folder, "nested-forms.pdf"), assemble(*nested_forms(10, 10)))
    write_file(os.path.join(folder, "forms-on-page-2.pdf"),
               assemble(*nested_forms(10, 10, [line_content("REGISTER 1-1: CTL: the first page's line")])))
    write_pdf(os.path.join(folder, "nested-arrays.pdf"), [nested_arrays(600)])
    write_file(os.path.join(folder, "many-pages.pdf"), shared_page_tree(10, 6))
    # A download cut short in the content stream of page 7, of a datasheet saved with a front section.
    front = assemble(*page_objects([text_content(p) for p in paginate(lines)]), front_section=True)
    start, length = stream_start(front, 17)
    write_file(os.path.join(folder, "truncated.pdf"), front[: start + length // 2] + b"\n%%EOF\n")
    # A few bytes of the content stream of page 3 changed, as a damaged copy has them.
    start, length = stream_start(whole, 9)
    mutated = bytearray(whole)
    for at in range(start + length // 2, start + length // 2 + 4):
        mutated[at] ^= 0x55
    write_file(os.path.join(folder, "mutated.pdf"), bytes(mutated))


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
    hostile_fixtures(folder, lines, whole)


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
