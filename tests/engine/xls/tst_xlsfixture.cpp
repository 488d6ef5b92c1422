// The fixture generator: which container and BIFF version each kind of book gets, and how a
// description it refuses reaches the test.
#include "XlsFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace garvina::test;

class TestXlsFixture : public QObject {
    Q_OBJECT

private slots:
    void writesContainer_data();
    void writesContainer();
    void refusedDescriptionFails();

private:
    QTemporaryDir dir_;
};

// Each row pairs a book with the stream name and BIFF version its file must show; writesContainer
// fetches the columns by these names and types.
void TestXlsFixture::writesContainer_data() {
    QTest::addColumn<Book>("book");
    QTest::addColumn<QString>("streamName");
    QTest::addColumn<int>("biffVersion");

    const Rows plain{{"Ağaç", 12.5, Cell::date(QDate(2024, 5, 13))}};
    const Rows formula{{Cell::formulaText(QStringLiteral("abc"))}};
    QTest::newRow("xlwt BIFF8") << Book{{Sheet{QStringLiteral("Sayfa1"), plain}}}
                                << QStringLiteral("Workbook") << 0x0600;
    QTest::newRow("formula BIFF8")
        << Book{{Sheet{QStringLiteral("Sayfa1"), formula}}} << QStringLiteral("Workbook") << 0x0600;
    // The rows above leave biff at its default and expect 0x0600; here it is set to 5, which
    // changes both the stream name and the version.
    Book biff5{{Sheet{QStringLiteral("Sayfa1"), plain}}};
    biff5.biff = 5;
    QTest::newRow("BIFF5") << biff5 << QStringLiteral("Book") << 0x0500;
}

// Both writers put the stream in the first sector after the header, at offset 512.
void TestXlsFixture::writesContainer() {
    QFETCH(Book, book);
    QFETCH(QString, streamName);
    QFETCH(int, biffVersion);

    const QString path = writeWorkbook(book, dir_.path());
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The eight-byte signature that opens an OLE compound file.
    QVERIFY(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
    // The container's directory keeps names in UTF-16, two bytes a character: "Workbook" is 16
    // bytes. The two zero bytes added below are the terminator, so a longer name with the same
    // beginning does not match.
    const QByteArray name(reinterpret_cast<const char*>(streamName.utf16()), streamName.size() * 2);
    QVERIFY(bytes.contains(name + QByteArray(2, '\0')));
    // Keeps the two reads below, which reach up to byte 517, inside the data.
    QVERIFY(bytes.size() > 520);
    // 0x0809 is the BOF record that starts the stream. Its header takes four bytes, type and size,
    // so the version stands at 512 + 4 = 516.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 512), quint16(0x0809));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 516), quint16(biffVersion));
}

void TestXlsFixture::refusedDescriptionFails() {
    // Starts non-empty, so the last check passes just when writeWorkbook has really returned an
    // empty path.
    QString path = QStringLiteral("unset");
    // Applies to the next check that runs. That has to be one made inside writeWorkbook: if none
    // failed there, the passing check on the path would itself count as an unexpected pass.
    // Continue lets the test go on to that check.
    QEXPECT_FAIL("", "a date before the date system begins is refused", Continue);
    path = writeWorkbook(Rows{{Cell::date(QDate(1899, 1, 1))}}, dir_.path(),
                         QStringLiteral("bad.xls"));
    QVERIFY(path.isEmpty());
}

QTEST_GUILESS_MAIN(TestXlsFixture)
#include "tst_xlsfixture.moc"
