"""Reference for bench_word: the same fill of the same form done with python-docx.

   /usr/bin/python3 fill_form_python_docx.py JOB.json [--imports-only]

The job names the template, the photo (JPEG), the photo's paragraph ordinal with its width
in EMU, and the writes in their order as [ordinal, text]. Ordinals count every w:p of the
body in document order, table cells included, plus one for the end of every table row.
Prints the milliseconds from opening the template to the saved document.
Needs python-docx (Debian: apt-get install python3-docx; run with /usr/bin/python3).
"""
import copy
import io
import json
import sys
import time

import docx
from docx.oxml.ns import qn
from docx.shared import Emu
from docx.text.paragraph import Paragraph

SKIPPED = {qn("w:sectPr"), qn("w:tblPr"), qn("w:tblGrid"), qn("w:trPr"), qn("w:tcPr")}


def collect(element, ordinals):
    for child in element.iterchildren():
        if not isinstance(child.tag, str):
            continue
        if child.tag == qn("w:p"):
            ordinals.append(child)
        elif child.tag == qn("w:tr"):
            collect(child, ordinals)
            ordinals.append(None)
        elif child.tag not in SKIPPED:
            collect(child, ordinals)


def set_text(document, ordinals, ordinal, text):
    p = ordinals[ordinal - 1]
    first = p.find(qn("w:r"))
    run_properties = first.find(qn("w:rPr")) if first is not None else None
    paragraph = Paragraph(p, document)
    paragraph.clear()
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    added = []
    previous = p
    for i, line in enumerate(lines):
        if i == 0:
            target = paragraph
        else:
            new = copy.deepcopy(p.pPr) if p.pPr is not None else None
            element = p.makeelement(qn("w:p"), {})
            if new is not None:
                element.append(new)
            previous.addnext(element)
            previous = element
            added.append(element)
            target = Paragraph(element, document)
        if line:
            run = target.add_run(line)
            if run_properties is not None:
                run._r.insert(0, copy.deepcopy(run_properties))
    ordinals[ordinal:ordinal] = added


def fill(job):
    start = time.perf_counter()
    document = docx.Document(job["template"])
    ordinals = []
    collect(document.element.body, ordinals)
    photo = Paragraph(ordinals[job["photoOrdinal"] - 1], document)
    photo.clear()
    photo.add_run().add_picture(job["photo"], width=Emu(job["photoWidth"]))
    for ordinal, text in job["writes"]:
        set_text(document, ordinals, ordinal, text)
    saved = io.BytesIO()
    document.save(saved)
    return (time.perf_counter() - start) * 1000.0


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        job = json.load(f)
    if "--imports-only" in sys.argv:
        return
    print("%.3f" % fill(job))


if __name__ == "__main__":
    main()
