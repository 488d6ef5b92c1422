/*
 * Tests the save dialog at three levels: turning a filter string into Qt name filters, a
 * ScopedSaveAnswerer that answers in the dialog's place, and the real QFileDialog. For the real
 * one, answerRealDialog is called first; it copies the dialog's state into a SeenDialog from
 * within the modal loop and then accepts or rejects, which lets execute() return.
 */
#include "Answerers.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using garvina::testing::whenModal;

namespace {

// The defaults are the opposite of what realDialog expects of the flags, so a struct that was
// never filled fails: asksOverwrite and nameSelected start true, seen and saving false.
struct SeenDialog {
    bool seen = false;
    bool saving = false;
    bool asksOverwrite = true;
    QString suffix;
    QStringList filters;
    QStringList offered;
    QString nameShown;
    bool nameSelected = true;
};

// Looks at the real dialog once it shows, then chooses `chosen` or, when it is empty, cancels.
void answerRealDialog(SeenDialog& seen, const QString& chosen) {
    // The name is copied because the caller passes a temporary that is gone before the dialog
    // shows. The SeenDialog is held by reference and has to live until the dialog closes.
    whenModal([&seen, chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTest::qWait(50); // as the user first sees it
        // This is the object name of the line edit inside Qt's own file dialog; a native dialog
        // has no such child widget.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Filled in declaration order, and before the dialog closes, since accepting changes the
        // name.
        seen = {true,
                dialog->acceptMode() == QFileDialog::AcceptSave,
                !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                dialog->defaultSuffix(),
                dialog->nameFilters(),
                dialog->selectedFiles(),
                name->text(),
                name->hasSelectedText()};
        if (chosen.isEmpty()) {
            dialog->reject();
            return;
        }
        name->setText(chosen);                   // as the user types it
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // cast gets past the access rule and still reaches the override.
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept checks the name
    });
}

} // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT

private slots:
    // A filter string alternates caption and patterns, separated by "|". A caption that already
    // holds its pattern stays as it is; otherwise the patterns are added in brackets, with ";"
    // turned into a blank: "Tümü|*.a;*.b" gives "Tümü (*.a *.b)".
    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text files")
            << "Text Dosyası (*.txt)|*.txt" << QStringList{"Text Dosyası (*.txt)"};
        QTest::newRow("patterns not in the caption")
            << "Metin|*.txt" << QStringList{"Metin (*.txt)"};
        QTest::newRow("several patterns") << "Tümü|*.a;*.b" << QStringList{"Tümü (*.a *.b)"};
        QTest::newRow("two types") << "Text Dosyası (*.txt)|*.txt|Tümü|*.*"
                                   << QStringList{"Text Dosyası (*.txt)", "Tümü (*.*)"};
    }
    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        // The qualification is needed: inside the class the plain name finds this test slot, not
        // the function under test.
        QCOMPARE(garvina::nameFilters(filter), expected);
    }

    void answererTakesTheDialogsPlace() {
        SaveDialog dialog(QStringLiteral("sdSonuc"), QStringLiteral("Text Dosyası (*.txt)|*.txt"),
                          nullptr);
        dialog.setFileName(QStringLiteral("eski"));
        QList<SaveRequest> requests;
        {
            // The answerer is in force for as long as it lives, hence the inner scope around
            // execute().
            ScopedSaveAnswerer answer([&](const SaveRequest& request) {
                requests += request;
                return std::optional<QString>(QStringLiteral("yeni"));
            });
            QVERIFY(dialog.execute(nullptr));
        }
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.front().offeredName, QStringLiteral("eski"));
        QCOMPARE(requests.front().filter, QStringLiteral("Text Dosyası (*.txt)|*.txt"));
        // The answer is taken over as given; no extension is added at this level.
        QCOMPARE(dialog.fileName(), QStringLiteral("yeni"));
    }

    void realDialog_data() {
        QTest::addColumn<bool>("choose"); // else cancel
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void realDialog() {
        QFETCH(bool, choose);
        QTemporaryDir folder;
        const QString previous = QDir(folder.path()).filePath(QStringLiteral("eski"));
        const QString chosen = QDir(folder.path()).filePath(QStringLiteral("yeni"));
        SaveDialog dialog(QStringLiteral("sdSonuc"), QStringLiteral("Text Dosyası (*.txt)|*.txt"),
                          nullptr);
        dialog.setFileName(previous);
        SeenDialog seen;
        answerRealDialog(seen, choose ? chosen : QString());
        QCOMPARE(dialog.execute(nullptr), choose);
        QVERIFY(seen.seen);
        QVERIFY(seen.saving);
        // The dialog neither asks about an existing file nor adds a suffix. The result window does
        // both after the dialog has closed.
        QVERIFY(!seen.asksOverwrite);
        QCOMPARE(seen.suffix, QString());
        QCOMPARE(seen.filters, QStringList{"Text Dosyası (*.txt)"});
        QCOMPARE(seen.offered, QStringList{previous});
        // Shown selected, a name would lose the marks over its capitals.
        QCOMPARE(seen.nameShown, QStringLiteral("eski"));
        QVERIFY(!seen.nameSelected);
        // Cancelling leaves the earlier name in place, so it is offered again next time.
        QCOMPARE(dialog.fileName(), choose ? chosen : previous);
    }
};

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
