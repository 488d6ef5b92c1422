/*
 * Checks the window that shows how the Excel sheet of each import kind must look, and the button
 * that saves a template of it. A kind is a number from 0 to 4; it selects the caption, the picture
 * in the scroll box and the columns of the template. Most tests open a window through opened() and
 * look at it without a modal loop. Those about closing run exec() and act from a whenModal()
 * callback set up beforehand. The template tests put scoped answerers in place of the save dialog
 * and the message boxes before they click.
 */
#include "DialogFont.h"
#include "ImportKinds.h"
#include "OpenpyxlBook.h"
#include "WindowTesting.h"
#include "uFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace garvina;
using garvina::testing::child;
using garvina::testing::whenModal;

namespace {

// The position is the kind: 0 is imgExcelCari, 4 is imgExcelFiyatAktar. imgSayfa1 is left out
// because it belongs to several kinds.
const QStringList pictureNames = {"imgExcelCari", "imgExcelStok", "imgExcelIscilik", "imgExcelArac",
                                  "imgExcelFiyatAktar"};

QScrollArea* scrollBox(const TfFormat& form) { return child<QScrollArea>(form, "sboxExcel"); }

// Gives the new window an owner, which deletes it at the end of the test. The tests that close a
// window hold it in a QPointer instead, since it then deletes itself. For a kind without a window
// the result is null.
std::unique_ptr<TfFormat> opened(int kind) {
    return std::unique_ptr<TfFormat>(openFormatWindow(kind));
}

QStringList visiblePictures(const TfFormat& form) {
    QStringList names;
    for (const QString& name : pictureNames + QStringList{"imgSayfa1"}) {
        // isVisibleTo() asks whether the label would show if the scroll box did, so this also
        // works on a window that was never shown. The names come in the order of pictureNames with
        // imgSayfa1 last, and expected lists must keep to that order.
        if (form.findChild<QLabel*>(name)->isVisibleTo(scrollBox(form)))
            names += name;
    }
    return names;
}

void addKinds() {
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < 5; ++kind)
        QTest::newRow(qPrintable(pictureNames.at(kind))) << kind;
}

} // namespace

class TestFormat : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other tests, so that the windows they make and measure have the dialog font.
    void initTestCase() { useDialogFont(*qApp); }

    void captions_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        // The captions are compared whole, with their two leading spaces; only that of kind 2
        // lacks the word "Aktarımı".
        QTest::newRow("cari") << 0 << "  Cari Tanımları Aktarımı Excel Formatı";
        QTest::newRow("stok") << 1 << "  Stok Tanımları Aktarımı Excel Formatı";
        QTest::newRow("iscilik") << 2 << "  İşçilik Tanımları Excel Formatı";
        QTest::newRow("arac") << 3 << "  Araç Tanımları Aktarımı Excel Formatı";
        QTest::newRow("fiyat") << 4 << "  Satış Fiyatları Aktarımı Excel Formatı";
    }
    void captions() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QCOMPARE(opened(kind)->windowTitle(), caption);
    }

    void noWindowForAnotherKind() {
        // The two numbers just outside the valid range of 0 to 4; both must give null and not some
        // default window.
        QVERIFY(!openFormatWindow(5));
        QVERIFY(!openFormatWindow(-1));
    }

    void controls() {
        TfFormat form;
        QCOMPARE(form.size(), QSize(497, 189));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(
            !(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The box ends at 8 + 481 = 489, 8 pixels short of the window's width of 497, and at 8 +
        // 121 = 129, above the first label at 134.
        QCOMPARE(scrollBox(form)->geometry(), QRect(8, 8, 481, 121));
        QCOMPARE(scrollBox(form)->viewport()->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(scrollBox(form)->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(scrollBox(form)->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(child<QPushButton>(form, "bbtnKapat")->geometry(), QRect(408, 152, 75, 25));
        QCOMPARE(child<QPushButton>(form, "bbtnKapat")->text(), QStringLiteral("&Kapat"));
        // With autoDefault on, QDialog could let Enter press this button while the focus is on
        // another control; see enterPressesTheFocusedButton().
        QVERIFY(!child<QPushButton>(form, "bbtnKapat")->autoDefault());
        QVERIFY(!child<QPushButton>(form, "bbtnKapat")->icon().isNull());
        QCOMPARE(child<QLabel>(form, "Label1")->pos(), QPoint(8, 134));
        QCOMPARE(child<QLabel>(form, "Label1")->text(),
                 QStringLiteral(
                     "* Excel Tablosundaki Veriler Sayfa1 de Yukarıdaki Formatta Olmalıdır."));
        QCOMPARE(child<QLabel>(form, "lblTelefon")->pos(), QPoint(8, 153));
        QCOMPARE(child<QLabel>(form, "lblTelefon")->text(),
                 QStringLiteral("** Telefon,Faks Numaralarında Alan Kodu Yazılmalıdır."));
        for (const char* name : {"Label1", "lblTelefon"}) {
            auto* label = child<QLabel>(form, name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
            QVERIFY(label->font().bold());
        }
        {
            const QStringList problems = testing::captionProblems(&form);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u';')));
        }
    }

    void focusOrder() {
        TfFormat form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "bbtnKapat"));
        // The key goes to the form, which moves the focus on from the control that has it. Three
        // Tabs visit the box and the template button and lead back to the start.
        QTest::keyClick(&form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), scrollBox(form));
        QTest::keyClick(&form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "bbtnSablon"));
        QTest::keyClick(&form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "bbtnKapat"));
    }

    void pictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("imgExcelCari") << "imgExcelCari" << QRect(-1, 0, 980, 74);
        QTest::newRow("imgExcelStok") << "imgExcelStok" << QRect(0, 0, 725, 73);
        QTest::newRow("imgExcelIscilik") << "imgExcelIscilik" << QRect(0, 0, 564, 73);
        QTest::newRow("imgExcelArac") << "imgExcelArac" << QRect(-1, 0, 762, 74);
        // A negative x moves the left edge of the picture out of the scrolled area, here by 5
        // pixels. At 86 high this is also the only picture that reaches the strip below, which
        // starts at 83.
        QTest::newRow("imgExcelFiyatAktar") << "imgExcelFiyatAktar" << QRect(-5, 0, 599, 86);
        QTest::newRow("imgSayfa1") << "imgSayfa1" << QRect(0, 83, 320, 17);
    }
    void pictures() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TfFormat form;
        auto* picture = form.findChild<QLabel*>(name);
        QVERIFY(picture);
        QCOMPARE(picture->parentWidget(), scrollBox(form)->widget());
        QCOMPARE(picture->geometry(), geometry);
        // Label and pixmap have the same size, so the picture is neither scaled nor cut by its
        // label.
        QCOMPARE(picture->pixmap().size(), geometry.size());
        // isHidden() tells whether the label itself was hidden, so the form need not be shown for
        // this.
        QVERIFY(!picture->isHidden()); // all visible until a picture is chosen
    }

    void onlyTheChosenPictureShows_data() { addKinds(); }
    void onlyTheChosenPictureShows() {
        QFETCH(int, kind);
        const auto form = opened(kind);
        QStringList expected{pictureNames.at(kind)};
        if (kind != 4)
            expected += QStringLiteral("imgSayfa1");
        QCOMPARE(visiblePictures(*form), expected);
    }

    void priceHidesTheStripUntilTheNextOpening() {
        // Each window lives only to the end of its statement, so the price window is gone before
        // the next one opens.
        QCOMPARE(visiblePictures(*opened(4)), QStringList{"imgExcelFiyatAktar"});
        QCOMPARE(visiblePictures(*opened(0)), QStringList({"imgExcelCari", "imgSayfa1"}));
    }

    void picturesNeverOverlaid() {
        // Both windows exist at once: the second one's choice must not change the picture in the
        // first.
        const auto first = opened(1);
        const auto second = opened(3);
        QCOMPARE(visiblePictures(*first), QStringList({"imgExcelStok", "imgSayfa1"}));
        QCOMPARE(visiblePictures(*second), QStringList({"imgExcelArac", "imgSayfa1"}));
        // Choosing again in an open window must hide the earlier picture and not lay the new one
        // over it.
        ImageGoster(*second, QStringLiteral("imgExcelIscilik"));
        QCOMPARE(visiblePictures(*second), QStringList({"imgExcelIscilik", "imgSayfa1"}));
    }

    void scrollReachesTheRightHandColumns_data() { addKinds(); }
    void scrollReachesTheRightHandColumns() {
        QFETCH(int, kind);
        const auto form = opened(kind);
        form->show();
        // The scroll bars get their ranges and visibility from the layout of a window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect picture = child<QLabel>(*form, qPrintable(pictureNames.at(kind)))->geometry();
        QScrollBar* across = scrollBox(*form)->horizontalScrollBar();
        // Even the narrowest picture, 564 wide, is wider than the box with its 481, so the bar
        // shows for every kind.
        QVERIFY(across->isVisible());
        // Maximum plus viewport width is the width of the content. For kind 0 it must be -1 + 980
        // = 979, so that scrolling all the way brings the last column exactly to the right edge.
        QCOMPARE(across->maximum() + scrollBox(*form)->viewport()->width(),
                 picture.x() + picture.width());
        // nothing needs scrolling down: the strip and the picture show whole
        QVERIFY(!scrollBox(*form)->verticalScrollBar()->isVisible());
        // 100 is the lower end of the strip, 83 + 17; kind 4 has no strip and needs only the 86 of
        // its picture.
        QVERIFY(scrollBox(*form)->viewport()->height() >= (kind == 4 ? 86 : 100));
        testing::saveScreenshot(*form, QStringLiteral("format-%1").arg(kind));
        across->setValue(across->maximum());
        testing::saveScreenshot(*form, QStringLiteral("format-%1-right").arg(kind));
    }

    // Beside "&Kapat", clear of every documented control and inside the window.
    void templateButtonInPlace() {
        TfFormat form;
        auto* button = child<QPushButton>(form, "bbtnSablon");
        QCOMPARE(button->text(), QStringLiteral("&Şablonu Kaydet…"));
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->icon().isNull());
        QVERIFY(form.rect().contains(button->geometry()));
        for (const char* name : {"sboxExcel", "Label1", "lblTelefon", "bbtnKapat"})
            QVERIFY2(!button->geometry().intersects(child(form, name)->geometry()), name);
    }

    // The template of the kind shown, under the name chosen in the save dialog with ".xlsx".
    void templateOfTheKindShown_data() { addKinds(); }
    void templateOfTheKindShown() {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const auto form = opened(kind);
        QStringList filters;
        ScopedSaveAnswerer answer([&](const SaveRequest& request) {
            filters << request.filter;
            // A name without an ending, as a user may type it; the file is looked for below as
            // "sablon.xlsx".
            return QDir(dir.path()).filePath("sablon");
        });
        BoxRecorder boxes;
        child<QPushButton>(*form, "bbtnSablon")->click();
        // The list has one entry per question, so this also proves that the save dialog was asked
        // for once.
        QCOMPARE(filters, QStringList{"Excel Çalışma Kitabı (*.xlsx)|*.xlsx"});
        // A new file needs no confirmation, and a failure would not pass unnoticed either.
        QVERIFY(boxes.boxes.empty());
        const auto book = test::readWithOpenpyxl(QDir(dir.path()).filePath("sablon.xlsx"));
        QVERIFY(book);
        const ImportKind& shown = *importKind(kind);
        // The headers are expected in row 1, each in the column that its import kind names.
        for (const Column& column : shown.columns)
            QCOMPARE(book->front().cell(1, column.column).value.toString(), column.header);
    }

    // Cancelled, nothing is written; a file already there is replaced only when the user says.
    void templateAsksBeforeReplacing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("replace");
        // A cancelled dialog leads to no question, so `replace` has no effect in this row.
        QTest::newRow("cancelled") << true << false;
        QTest::newRow("kept") << false << false;
        QTest::newRow("replaced") << false << true;
    }
    void templateAsksBeforeReplacing() {
        QFETCH(bool, cancel);
        QFETCH(bool, replace);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sablon.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Not a workbook, so the old content can be told from any template written over it.
        old.write("eski");
        old.close();
        const auto form = opened(0);
        // The return type is spelled out because the two returns, std::nullopt and a path, have
        // different types.
        ScopedSaveAnswerer answer([&](const SaveRequest&) -> std::optional<SaveAnswer> {
            if (cancel)
                return std::nullopt;
            return path;
        });
        BoxRecorder boxes(replace ? BoxAnswer::Yes : BoxAnswer::No);
        child<QPushButton>(*form, "bbtnSablon")->click();
        // The question comes once when a file was chosen, and not at all after a cancel.
        QCOMPARE(boxes.boxes.size(), cancel ? 0u : 1u);
        QVERIFY(QFile::exists(path));
        QFile now(path);
        QVERIFY(now.open(QIODevice::ReadOnly));
        // The old content must be there exactly when the user did not agree: for "cancelled" and
        // "kept" both sides are true, for "replaced" both are false.
        QCOMPARE(now.readAll() == "eski", !replace);
    }

    void freedOnClose_data() {
        QTest::addColumn<bool>("byButton"); // else the title bar's close box
        QTest::newRow("&Kapat") << true;
        QTest::newRow("close box") << false;
    }
    void freedOnClose() {
        QFETCH(bool, byButton);
        // A QPointer becomes null when its object is deleted, which is how the end of the window
        // is seen below.
        QPointer<TfFormat> form = openFormatWindow(2);
        // Arranged before exec(), which does not return until the window is closed.
        whenModal([&] {
            QTest::keyClick(form, Qt::Key_Escape); // no cancel button: Esc does not close
            QVERIFY(form->isVisible());
            if (byButton)
                child<QPushButton>(*form, "bbtnKapat")->click();
            else
                form->close();
        });
        form->exec();
        // The test function runs outside an event loop, so a deletion put off with deleteLater()
        // has to be carried out by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
    }

    void enterPressesTheFocusedButton() {
        QPointer<TfFormat> form = openFormatWindow(0);
        whenModal([&] {
            // With the focus on the box, Enter must press no button; the window would be gone if
            // it reached "&Kapat".
            scrollBox(*form)->setFocus();
            QTest::keyClick(scrollBox(*form), Qt::Key_Return);
            QVERIFY(form->isVisible());
            child<QPushButton>(*form, "bbtnKapat")->setFocus();
            QTest::keyClick(child<QPushButton>(*form, "bbtnKapat"), Qt::Key_Return);
        });
        // Returns only because the second Enter closed the window, so coming back from here is
        // part of the proof.
        form->exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
    }
};

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
