#!/usr/bin/python3
"""Writes the events that expat, through xml.sax with namespaces, reports for XML documents,
one a line, for the XML parser's tests to compare theirs with.

  sax_events.py documents DIR           every DIR/*.xml to DIR/*.events
  sax_events.py corpus DIR LIMIT ZIP... every part of each ZIP ending .xml or .rels, of at most
                                        LIMIT bytes, to DIR/N.xml, DIR/N.events and a line of
                                        DIR/index (N, ZIP, part)

An events file holds "ERROR" where expat refuses the document. Lines: S uri local, then
A uri local value for each attribute in order of (uri, local); E uri local; T text, for the
characters between two tags joined. Fields are separated by tabs, with backslash, tab, LF and
CR escaped."""

import glob
import io
import os
import sys
import xml.sax
import zipfile


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


class Recorder(xml.sax.handler.ContentHandler):
    def __init__(self):
        super().__init__()
        self.lines = []
        self.text = []

    def flush(self):
        if self.text:
            self.lines.append("T\t" + escape("".join(self.text)))
            self.text = []

    def startElementNS(self, name, qname, attrs):
        self.flush()
        self.lines.append("S\t%s\t%s" % (escape(name[0] or ""), escape(name[1])))
        for (uri, local), value in sorted(attrs.items(), key=lambda a: (a[0][0] or "", a[0][1])):
            self.lines.append("A\t%s\t%s\t%s" % (escape(uri or ""), escape(local), escape(value)))

    def endElementNS(self, name, qname):
        self.flush()
        self.lines.append("E\t%s\t%s" % (escape(name[0] or ""), escape(name[1])))

    def characters(self, content):
        self.text.append(content)


def events(data):
    parser = xml.sax.make_parser()
    parser.setFeature(xml.sax.handler.feature_namespaces, True)
    parser.setFeature(xml.sax.handler.feature_external_ges, False)
    recorder = Recorder()
    parser.setContentHandler(recorder)
    try:
        parser.parse(io.BytesIO(data))
    except (xml.sax.SAXException, LookupError):
        return "ERROR\n"
    return "".join(line + "\n" for line in recorder.lines)


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def documents(folder):
    for path in glob.glob(os.path.join(folder, "*.xml")):
        with open(path, "rb") as f:
            write(path[:-4] + ".events", events(f.read()))


def corpus(folder, limit, archives):
    index = []
    for archive in archives:
        try:
            parts = zipfile.ZipFile(archive)
            infos = [i for i in parts.infolist()
                     if i.filename.endswith((".xml", ".rels")) and i.file_size <= limit]
            for info in infos:
                data = parts.read(info)
                n = len(index)
                with open(os.path.join(folder, "%d.xml" % n), "wb") as f:
                    f.write(data)
                write(os.path.join(folder, "%d.events" % n), events(data))
                index.append("%d\t%s\t%s\n" % (n, archive, info.filename))
        except (zipfile.BadZipFile, OSError, NotImplementedError, RuntimeError):
            continue  # not a package, or one that Python cannot open
    write(os.path.join(folder, "index"), "".join(index))


if __name__ == "__main__":
    if sys.argv[1] == "documents":
        documents(sys.argv[2])
    else:
        corpus(sys.argv[2], int(sys.argv[3]), sys.argv[4:])
