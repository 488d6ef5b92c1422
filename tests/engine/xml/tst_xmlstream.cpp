// The streaming XML parser against expat (Python's xml.sax with namespaces) on the same bytes:
// the same elements, attributes and text for every well-formed document, in whatever pieces the
// input comes, and a refusal as damaged wherever expat refuses.
#include "container/ByteSource.h"
#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"
#include "xml/XmlStream.h"

#include <QDir>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

using namespace garvina;

namespace {

// Runs each document through `xml::parse` and compares the events with those a Python script gets
// from expat. `PieceSource` cuts the bytes into pieces, `Recorder` turns the handler calls into
// text lines in the script's format, and `ourEvents` joins the two and reduces a refusal as
// damaged to the single line "ERROR". `initTestCase` has to run first: it writes the table's
// documents to a temporary folder and has the script leave one events file beside each, which the
// table test then finds by index. The corpus test does the same for the parts of real workbooks.
// The remaining tests need no reference and check refusal messages, skipped namespaces, delivery
// of long text and the ways a parse can be ended early.
const QString Part = QStringLiteral("xl/part.xml");
// Size 1 puts a piece boundary inside every tag, reference, CR LF pair and multi-byte character.
// At 4096 all table documents but the long text fit into one piece; that one has 44007 bytes and
// takes 11.
const QList<qsizetype> PieceSizes = {1, 2, 3, 7, 4096};

// The bytes in pieces of one size, each in the same buffer, overwritten by the next.
class PieceSource : public container::ByteSource {
public:
    PieceSource(const QByteArray& bytes, qsizetype size) : bytes_(bytes), size_(size) {}
    QByteArrayView next() override {
        // Once everything is handed out, count is 0 and the view is empty. Ten bytes in pieces of
        // 7 come as 7, 3 and then 0.
        const qsizetype count = std::min(size_, bytes_.size() - position_);
        // The whole buffer is overwritten before the copy, so a view kept from an earlier call
        // shows 0xAA or newer bytes instead of the old text, and the comparison of events fails. A
        // short last piece has 0xAA behind it, which exposes reading past its end.
        piece_.fill('\xAA', size_);
        std::copy_n(bytes_.constData() + position_, count, piece_.data());
        position_ += count;
        return QByteArrayView(piece_.constData(), count);
    }

private:
    QByteArray bytes_;
    QByteArray piece_;
    qsizetype size_;
    qsizetype position_ = 0;
};

// Keeps one event on one line and its fields separable by tabs, whatever the text contains.
QString escaped(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // The backslash has to go first: replaced later, it would also double the backslashes that the
    // other replacements insert, and a tab would come out as two backslashes and a t.
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\t', QStringLiteral("\\t"));
    s.replace(u'\n', QStringLiteral("\\n"));
    s.replace(u'\r', QStringLiteral("\\r"));
    return s;
}

// The events as the reference script writes them: attributes in order of (uri, local), the
// characters between two tags joined.
class Recorder : public xml::Handler {
public:
    // An empty unread stands for reading every namespace.
    explicit Recorder(QString unread = {}) : unread_(std::move(unread)) {}
    bool readsNamespace(std::string_view uri) const override {
        return unread_.isEmpty() || escaped(uri) != unread_;
    }
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        // Text collected so far belongs before this tag, so it is written out first.
        flush();
        lines << QStringLiteral("S\t%1\t%2").arg(escaped(name.uri), escaped(name.local));
        QStringList attributes;
        for (int i = 0; i < a.size(); ++i)
            attributes << QStringLiteral("A\t%1\t%2\t%3")
                              .arg(escaped(a.namespaceUri(i)), escaped(a.localName(i)),
                                   escaped(a.valueAt(i)));
        // Sorting whole lines gives the order by (uri, local) because the separating tab sorts
        // below any printable character and `escaped` leaves no other tab. So a1 comes before a10,
        // and a10 before a2.
        std::sort(attributes.begin(), attributes.end());
        lines << attributes;
    }
    void endElement(const xml::Name& name) override {
        flush();
        lines << QStringLiteral("E\t%1\t%2").arg(escaped(name.uri), escaped(name.local));
    }
    void characters(std::string_view text) override {
        // The text is copied, so the recorded lines do not depend on how long the view stays
        // valid. Joining also hides where the parser split the text, which changes with the piece
        // size.
        text_.append(text);
        // Measures a single call in bytes, not the joined text; `longTextInPieces` relies on that
        // difference.
        longest = std::max(longest, text.size());
    }

    QStringList lines;
    size_t longest = 0;

private:
    // Writes the joined text as one T line. Without any text it adds nothing, so two tags in a row
    // or an empty CDATA section leave no line.
    void flush() {
        if (!text_.empty())
            lines << QStringLiteral("T\t") + escaped(text_);
        text_.clear();
    }
    QString unread_;
    std::string text_;
};

// Our events, or "ERROR" where the parse refused the document as damaged.
QStringList ourEvents(const QByteArray& document, qsizetype pieceSize, QString* failure = nullptr) {
    PieceSource source(document, pieceSize);
    Recorder recorder;
    try {
        xml::parse(source, recorder, Part);
    } catch (const sheet::ReadFailure& f) {
        // The detail is handed out for any reason of refusal, before the reason is checked.
        if (failure)
            *failure = f.detail;
        // A refusal for another reason must not pass as "ERROR", so it gets a line that matches no
        // expected events and shows the detail in the test log.
        if (f.reason != sheet::ReadFailure::Reason::Damaged)
            return {QStringLiteral("not damaged: ") + f.detail};
        // Events recorded before the refusal are dropped; only the fact of the refusal is
        // compared.
        return {QStringLiteral("ERROR")};
    }
    return recorder.lines;
}

// A file that cannot be opened gives one line with its path, so the comparison that follows fails
// and shows which file was absent.
QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no events at ") + path};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast(); // after the last line end
    return lines;
}

// The byte order mark has to be asked for, since the encodings with a fixed byte order write none
// by themselves. The UTF-16BE document has no XML declaration, so the mark is the only thing that
// announces its encoding.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// Runs the reference script; what went wrong, empty where nothing did.
QString runReference(const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral(GARVINA_PYTHON),
                 QStringList{QStringLiteral(GARVINA_SOURCE_DIR "/tests/engine/xml/sax_events.py")} +
                     arguments);
    // The wait is at most four minutes. It also returns false when the interpreter could not be
    // started, so this message covers that case too.
    if (!python.waitForFinished(240000))
        return QStringLiteral("the reference script did not finish");
    return python.exitCode() == 0 ? QString() : QString::fromUtf8(python.readAllStandardError());
}

// One row of the table. wellFormed is checked against expat as well as against the parser, so a
// document on which the two differ by design, such as one with a document type declaration, does
// not fit here. Bytes given as a plain literal end at the first NUL.
struct Document {
    const char* name;
    bool wellFormed;
    QByteArray bytes;
};

const QByteArray SheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray OdsNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// Called once to write the files and once to build the rows, so it must return the same documents
// in the same order each time: the index is the file name. In "scopes of namespaces", p:b and its
// p:x are in urn:2 and c in urn:d; after p:b closes, p:c is in urn:1 again while its unprefixed x
// has no namespace; d and e have none, and f is back in urn:d.
QList<Document> documents() {
    return {
        {"cells of a worksheet", true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"" +
             SheetNamespace +
             "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>12</v></c><c r=\"B1\"><v>1.5</v>"
             "</c></row></sheetData></worksheet>"},
        {"cells of a spreadsheet", true,
         "<office:document-content " + OdsNamespaces +
             "><table:table table:name=\"S\"><table:table-row><table:table-cell "
             "office:value-type=\"float\" office:value=\"1.25\"><text:p>x</text:p>"
             "</table:table-cell></table:table-row></table:table></office:document-content>"},
        {"scopes of namespaces", true,
         "<p:a xmlns:p=\"urn:1\" xmlns=\"urn:d\"><p:b xmlns:p=\"urn:2\" p:x=\"1\"><c/></p:b>"
         "<p:c x=\"2\"/><d xmlns=\"\"><e/></d><f/></p:a>"},
        {"same local name in two namespaces", true,
         "<a xmlns=\"urn:u\" xmlns:q=\"urn:v\" x=\"1\" q:x=\"2\"/>"},
        {"xml prefix declared already", true,
         "<a xml:space=\"preserve\"> x <b xml:lang=\"tr\"/></a>"},
        {"references", true,
         "<a t=\"&lt;&amp;&#65;&#x42;&quot;&apos;&gt;\">&lt;x&gt; &#x10FFFF;&#233;&amp;amp;"
         "&#x9;&#13;</a>"},
        {"CDATA sections", true,
         "<a><![CDATA[<b>&amp; x]]]]><![CDATA[>]]><![CDATA[]]>a\r\nb<![CDATA[\r]]></a>"},
        {"line ends and white space in values", true,
         "<a x='1\r\n2\t3\n4\r5' y=\"&#10;&#9;\">l1\r\nl2\rl3\n\r\r\n</a>"},
        {"comments and processing instructions", true,
         "<?xml version=\"1.0\"?>\n<!-- before --><?pi data?>\n<a><!--x-->t<?p?>u<!---->v"
         "<!-- - a-b --></a><!-- after -->\n<?end?>\n"},
        {"names and text beyond ASCII", true,
         "<ğüş:çay xmlns:ğüş=\"urn:x\" öz=\"değer €\">Şişli € \xF0\x9D\x84\x9E</ğüş:çay>"},
        {"byte order mark", true, "\xEF\xBB\xBF<a>b</a>"},
        {"quotes and spaces around =", true, "<a x = 'say \"hi\"' y\n=\t\"it's\" ></a >"},
        {"brackets in text", true, "<a>a]b]]c>d]</a>"},
        {"long text with references", true,
         "<a>" + QByteArray("lorem &amp; ipsum \xC3\xA7\r\n").repeated(2000) + "</a>"},
        {"many attributes", true,
         [] {
             QByteArray tag = "<a";
             // The names are all different, a0 to a39, so no pair counts as a repeated attribute.
             for (int i = 0; i < 40; ++i)
                 tag += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
             return tag + "/>";
         }()},
        {"UTF-16 with a byte order mark", true,
         encoded(QStringConverter::Utf16LE,
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a x=\"ş\">ğ€</a>"))},
        {"UTF-16BE with a byte order mark", true,
         encoded(QStringConverter::Utf16BE, QStringLiteral("<a>Ş</a>"))},
        {"ISO-8859-1", true,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xE7\">\xFC</a>"},

        {"tags that do not match", false, "<a><b></a></b>"},
        {"two roots", false, "<a/><b/>"},
        {"no root", false, ""},
        {"only a declaration", false, "<?xml version=\"1.0\"?>"},
        {"text after the root", false, "<a/>x"},
        {"text before the root", false, "x<a/>"},
        {"an element left open", false, "<a><b></b>"},
        {"a tag cut off", false, "<a></a"},
        {"an end tag without a start", false, "</a>"},
        {"the same attribute twice", false, "<a x=\"1\" x=\"2\"/>"},
        {"the same attribute through two prefixes", false,
         "<a xmlns:p=\"urn:u\" xmlns:q=\"urn:u\" p:x=\"1\" q:x=\"2\"/>"},
        {"a namespace declared twice", false, "<a xmlns:p=\"urn:u\" xmlns:p=\"urn:v\"/>"},
        {"an undeclared element prefix", false, "<p:a/>"},
        {"an undeclared attribute prefix", false, "<a p:x=\"1\"/>"},
        {"a prefix out of scope", false, "<a><b xmlns:p=\"urn:u\"/><p:c/></a>"},
        {"an empty prefixed declaration", false, "<a xmlns:p=\"\"/>"},
        {"the xml prefix rebound", false, "<a xmlns:xml=\"urn:u\"/>"},
        {"'<' in a value", false, "<a x=\"<\"/>"},
        {"'&' alone in text", false, "<a>a & b</a>"},
        {"'&' alone in a value", false, "<a x=\"a&b\"/>"},
        {"an entity of its own", false, "<a>&nbsp;</a>"},
        {"a reference to NUL", false, "<a>&#0;</a>"},
        {"a reference to a surrogate", false, "<a>&#xD800;</a>"},
        {"a reference to a control character", false, "<a x=\"&#1;\"/>"},
        {"a reference past Unicode", false, "<a>&#x110000;</a>"},
        {"a control character", false, "<a>\x01</a>"},
        {"a control character in a value", false, "<a x=\"\x02\"/>"},
        {"bad UTF-8", false, "<a>\xC3\x28</a>"},
        {"overlong UTF-8", false, "<a>\xC0\xAF</a>"},
        {"UTF-8 cut off", false, "<a>\xE2\x82</a>"},
        {"bad UTF-8 in a name", false, "<a\xFF/>"},
        {"]]> in text", false, "<a>x]]>y</a>"},
        {"-- in a comment", false, "<a><!-- a -- b --></a>"},
        {"--- ending a comment", false, "<a><!-- a ---></a>"},
        {"a comment left open", false, "<a><!-- a </a>"},
        {"a CDATA section left open", false, "<a><![CDATA[x</a>"},
        {"CDATA outside the root", false, "<![CDATA[x]]><a/>"},
        {"an unquoted value", false, "<a x=1/>"},
        {"no space between attributes", false, "<a x=\"1\"y=\"2\"/>"},
        {"an attribute without a value", false, "<a x/>"},
        {"a name starting with a digit", false, "<1a/>"},
        {"a name with two colons", false, "<a:b:c xmlns:a=\"urn:u\"/>"},
        {"a name ending with a colon", false, "<a: xmlns:a=\"urn:u\"/>"},
        {"a declaration not at the start", false, " <?xml version=\"1.0\"?><a/>"},
        {"a declaration without a version", false, "<?xml encoding=\"UTF-8\"?><a/>"},
        {"an encoding nobody knows", false,
         "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?><a/>"},
        {"a stray '/' in a tag", false, "<a / >"},
        {"an unknown declaration", false, "<a><!ELEMENT a ANY></a>"},
    };
}

} // namespace

class TestXmlStream : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void documents_data();
    void documents();
    void corpus();
    void refusals_data();
    void refusals();
    void unreadNamespaceSkipped();
    void longTextInPieces();
    void handlerEndsParse();
    void stopRequestEndsParse();

private:
    // Holds N.xml and N.events for the document at index N. It has to live as long as the test
    // object, because the rows only carry paths into it.
    QTemporaryDir dir_;
};

void TestXmlStream::initTestCase() {
    QVERIFY(dir_.isValid());
    // The leading :: is needed, as inside the class the plain name means the test method.
    const QList<Document> all = ::documents();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The file is closed at the end of each round, which puts its bytes on disk before the
        // script reads them.
        QFile file(dir_.filePath(QStringLiteral("%1.xml").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(all[i].bytes);
    }
    // One run of the script covers the whole folder.
    const QString failure = runReference({QStringLiteral("documents"), dir_.path()});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Qt Test calls this after `initTestCase`, so the events files exist by the time a row is used.
void TestXmlStream::documents_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<QString>("events");
    const QList<Document> all = ::documents();
    for (qsizetype i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << all[i].bytes << all[i].wellFormed
                                   << dir_.filePath(QStringLiteral("%1.events").arg(i));
}

void TestXmlStream::documents() {
    QFETCH(QByteArray, document);
    QFETCH(bool, wellFormed);
    QFETCH(QString, events);
    const QStringList expected = linesOf(events);
    // Checks the table against expat before the parser is involved, so a wrong wellFormed shows up
    // here and not as a difference in events. A document that was read starts with an S line and
    // cannot be mistaken for "ERROR".
    QCOMPARE(expected != QStringList{QStringLiteral("ERROR")}, wellFormed); // expat agrees
    for (const qsizetype size : PieceSizes) {
        const QStringList ours = ourEvents(document, size);
        // The comparison itself would not tell which piece size failed.
        if (ours != expected)
            qWarning("in pieces of %lld bytes", qlonglong(size));
        QCOMPARE(ours, expected);
    }
}

// Every XML part of the real-world workbooks, in pieces of a few bytes and in large ones.
void TestXmlStream::corpus() {
    const QString root = QStringLiteral(GARVINA_SOURCE_DIR "/../shared/corpus/");
    QStringList archives;
    // A folder that does not exist lists no files, so without a corpus the test is skipped and
    // does not fail.
    for (const QString& folder : {QStringLiteral("xlsx"), QStringLiteral("ods")})
        for (const QFileInfo& file : QDir(root + folder).entryInfoList(QDir::Files))
            archives << file.filePath();
    if (archives.isEmpty())
        QSKIP("no corpus at ../shared/corpus");
    QTemporaryDir parts;
    const QString failure = runReference(
        QStringList{QStringLiteral("corpus"), parts.path(), QStringLiteral("65536")} + archives);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QStringList index = linesOf(parts.filePath(QStringLiteral("index")));
    // Keeps the test from passing with next to nothing compared. An index that could not be opened
    // comes back as a single line and fails here too.
    QVERIFY(index.size() > 100);
    for (const QString& line : index) {
        // The first field is the base name of the part's .xml and .events files; the other two
        // only label the warning.
        const QStringList fields = line.split(u'\t');
        QFile file(parts.filePath(fields[0] + QStringLiteral(".xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray document = file.readAll();
        // expat reads a document type declaration; the parser refuses any
        const QStringList expected =
            document.contains("<!DOCTYPE")
                ? QStringList{QStringLiteral("ERROR")}
                : linesOf(parts.filePath(fields[0] + QStringLiteral(".events")));
        // 7 splits nearly every tag, while 65536 holds many parts whole.
        for (const qsizetype size : {qsizetype(7), qsizetype(1 << 16)}) {
            const QStringList ours = ourEvents(document, size);
            if (ours != expected)
                qWarning("%s of %s in pieces of %lld bytes", qPrintable(fields[2]),
                         qPrintable(fields[1]), qlonglong(size));
            QCOMPARE(ours, expected);
        }
    }
}

// What the user reads: the part, why, and on which line.
void TestXmlStream::refusals_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");
    QTest::newRow("tags that do not match")
        << QByteArray("<a>\n<b>\n</a>")
        << QStringLiteral("içindeki 'xl/part.xml' okunamıyor (etiketler eşleşmiyor ('b' / 'a'), "
                          "satır 3)");
    QTest::newRow("a code page")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1254\"?>\n<a>\xFE</a>")
        << QStringLiteral("içindeki 'xl/part.xml' okunamıyor (desteklenmeyen bir karakter "
                          "kodlaması ('windows-1254'), satır 1)");
    QTest::newRow("UTF-16 declared in UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>")
        << QStringLiteral("içindeki 'xl/part.xml' okunamıyor (bildirdiği karakter kodlaması "
                          "kendisininkiyle uyuşmuyor ('UTF-16'), satır 1)");
    QTest::newRow("undeclared prefix")
        << QByteArray("<a>\r\n\r\n<x:b/></a>")
        << QStringLiteral("içindeki 'xl/part.xml' okunamıyor (bildirilmemiş bir ad alanı öneki "
                          "('x'), satır 3)");
}

void TestXmlStream::refusals() {
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    // The message, line number included, has to be the same for every piece size, so counting
    // lines must not depend on where a piece ends.
    for (const qsizetype size : PieceSizes) {
        QString failure;
        QCOMPARE(ourEvents(document, size, &failure), QStringList{QStringLiteral("ERROR")});
        QCOMPARE(failure, message);
    }
}

// An element of a namespace the handler does not read is passed over whole, its text too.
void TestXmlStream::unreadNamespaceSkipped() {
    // The b inside s:x has no namespace and is still left out, since being skipped comes from the
    // ancestor. The nested s:y closes within s:x and must not end the skipping early, or "t" would
    // appear. The second b shows that reading resumes after s:x.
    const QByteArray document = "<a xmlns:s=\"urn:skip\"><s:x><b>in</b><s:y/>t</s:x><b>out</b>"
                                "<s:z/></a>";
    for (const qsizetype size : PieceSizes) {
        PieceSource source(document, size);
        Recorder recorder(QStringLiteral("urn:skip"));
        xml::parse(source, recorder, Part);
        QCOMPARE(recorder.lines, (QStringList{"S\t\ta", "S\t\tb", "T\tout", "E\t\tb", "E\t\ta"}));
    }
}

// A text of many pieces reaches the handler piece by piece, not kept whole first.
void TestXmlStream::longTextInPieces() {
    // 8388608 characters, which is 128 pieces of 65536 bytes, so the text needs at least 128 calls
    // to stay within the limit checked below.
    const qsizetype length = 8 << 20;
    const QByteArray document = "<a>" + QByteArray(length, 'x') + "</a>";
    PieceSource source(document, 1 << 16);
    Recorder recorder;
    xml::parse(source, recorder, Part);
    QCOMPARE(recorder.lines.value(1).size(), 2 + length);
    QVERIFY2(recorder.longest <= size_t(1 << 16), QByteArray::number(qulonglong(recorder.longest)));
}

// Throws from the start tag whose number is given: `StopParse` for a positive number, a
// runtime_error for a negative one. Zero never throws, because the count is at least 1 when
// compared.
class Thrower : public Recorder {
public:
    explicit Thrower(int throwAt) : throwAt_(throwAt) {}
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        // The count goes up here and the second test reads the result, so their order matters.
        // Throwing before the call to `Recorder` leaves the tag at which it stops out of the
        // lines.
        if (++started_ == throwAt_)
            throw xml::StopParse();
        if (started_ == -throwAt_)
            throw std::runtime_error("handler");
        Recorder::startElement(name, a);
    }

private:
    int throwAt_;
    int started_ = 0;
};

// StopParse ends the parse as if the document ended, not even the rest's damage counting;
// any other exception reaches the caller.
void TestXmlStream::handlerEndsParse() {
    // The end tag after the root would be damage if the parse got that far. `Thrower(3)` stops at
    // c, so a and the whole of b are recorded; `Thrower(-2)` fails at b.
    const QByteArray document = "<a><b/><c/><d/></a></broken>";
    container::ViewSource stopping(document);
    Thrower stopper(3);
    xml::parse(stopping, stopper, Part);
    QCOMPARE(stopper.lines, (QStringList{"S\t\ta", "S\t\tb", "E\t\tb"}));
    container::ViewSource failing(document);
    Thrower failer(-2);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, xml::parse(failing, failer, Part));
}

// Raises the stop flag from inside the parse, at the first element, and counts how many elements
// still arrive.
class StopAsker : public Recorder {
public:
    explicit StopAsker(std::atomic_bool& flag) : flag_(flag) {}
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        flag_ = true;
        ++started;
        Recorder::startElement(name, a);
    }
    int started = 0;

private:
    // Only a reference, so the flag has to outlive this object.
    std::atomic_bool& flag_;
};

// The user's stop ends a read within a piece.
void TestXmlStream::stopRequestEndsParse() {
    const QByteArray document = "<a>" + QByteArray("<b/>").repeated(100000) + "</a>";
    std::atomic_bool stop = false;
    // `xml::parse` is not handed the flag; this scope is how the stop reaches it, so it has to
    // stay alive during the call. The flag is declared before it and therefore destroyed after it.
    const sheet::ReadStopScope scope(&stop);
    PieceSource source(document, 4096);
    StopAsker asker(stop);
    QVERIFY_THROWS_EXCEPTION(sheet::ReadStopped, xml::parse(source, asker, Part));
    // A piece of 4096 bytes holds 1024 of these four-byte tags, so 2000 is a little under two
    // pieces' worth, against 100001 elements in the whole document.
    QVERIFY2(asker.started < 2000, QByteArray::number(asker.started));
}

QTEST_GUILESS_MAIN(TestXmlStream)
#include "tst_xmlstream.moc"
