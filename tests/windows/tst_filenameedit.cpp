/*
 * Drives the file name field and its browse button through the real file dialog. A test first
 * arranges an answer with answerBrowseDialog(), then presses the button; the press blocks in the
 * dialog until that answer cancels it or picks a file. What the dialog showed is kept in a
 * SeenDialog, which the test compares after the press has returned.
 */
#include "FileNameEdit.h"
#include "WindowTesting.h"
#include "uAktar.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace garvina;
using garvina::testing::whenModal;

namespace {

// `seen` stays false if no file dialog was found, so the tests check it before they look at the
// rest.
struct SeenDialog {
    bool seen = false;
    QString folder;
    QStringList selected;
    QStringList types;   // as the file-type list shows them
    QStringList matched; // the patterns of the type chosen
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

// Looks at the browse dialog once it shows, then chooses `chosen` or, when it is empty, cancels.
void answerBrowseDialog(SeenDialog& seen, const QString& chosen) {
    // Call this before the press that opens the dialog, for that press does not return until the
    // dialog is answered. `seen` is held by reference and is filled only then, so it must outlive
    // the press; `chosen` is copied.
    whenModal([&seen, chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QStringList types;
        if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < list->count(); ++i)
                types << list->itemText(i);
        const auto* files = dialog->findChild<QFileSystemModel*>();
        // Recorded before the answer, so that it shows how the dialog opened and not what
        // selectFile() changed. The values follow the order of the fields; `types` and `matched`
        // have the same type, and swapping them would still compile.
        seen = {true,  dialog->directory().absolutePath(),           dialog->selectedFiles(),
                types, files ? files->nameFilters() : QStringList(), dialog->fileMode()};
        if (chosen.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(chosen);
        // QFileDialog makes accept() protected, so it is called by its name.
        QMetaObject::invokeMethod(dialog, "accept"); // its own accept, which checks the name
    });
}

} // namespace

class TestFileNameEdit : public QObject {
    Q_OBJECT

private slots:
    // Where the browse dialog opens: `typed` and the expected folder and selection are
    // relative to a scratch folder holding "kaynak.xls"; "~" is the user's home folder.
    void opensWhereTheTypedWorkbookIs_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("selected"); // empty: nothing but the folder
        QTest::newRow("the workbook typed in") << "kaynak.xls"
                                               << "."
                                               << "kaynak.xls";
        QTest::newRow("a missing workbook of an existing folder") << "yok.xls"
                                                                  << "."
                                                                  << "";
        QTest::newRow("nothing typed") << ""
                                       << "~"
                                       << "";
        // Here the parent folder is missing too, so the dialog falls back to the home folder; for
        // "yok.xls" above the parent exists and is used.
        QTest::newRow("a folder that does not exist") << "yok/kaynak.xls"
                                                      << "~"
                                                      << "";
    }
    void opensWhereTheTypedWorkbookIs() {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, selected);
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        // Makes an empty file; the temporary QFile closes it at the end of the statement.
        QFile(dir.filePath("kaynak.xls")).open(QIODevice::WriteOnly);
        const QString expectedFolder = folder == u"~" ? QDir::homePath() : dir.absolutePath();
        FileNameEdit field(QStringLiteral("Excel Dosyası (*.xls)|*.xls"));
        // An empty name is passed on as it is, because dir.filePath("") would give the path of the
        // folder.
        field.setFileName(typed.isEmpty() ? QString() : dir.filePath(typed));
        SeenDialog seen;
        answerBrowseDialog(seen, QString());
        field.findChild<QToolButton*>()->click();
        QVERIFY(seen.seen);
        QCOMPARE(seen.folder, expectedFolder);
        // With no file selected the dialog may report an empty list or the folder itself; both
        // count as nothing selected.
        if (!selected.isEmpty())
            QCOMPARE(seen.selected, QStringList{dir.filePath(selected)});
        else
            QVERIFY(seen.selected.isEmpty() || seen.selected == QStringList{expectedFolder});
        QCOMPARE(seen.types, QStringList{"Excel Dosyası (*.xls)"});
        QCOMPARE(seen.mode, QFileDialog::ExistingFile);
        // The dialog was cancelled, so the field must still hold what was typed.
        QCOMPARE(field.fileName(), typed.isEmpty() ? QString() : dir.filePath(typed));
    }

    // The import window's one file type names in its caption every workbook it lists.
    void theTypeNamesWhatItLists() {
        QTemporaryDir dir;
        // The scratch folder is empty, so the settings file named here does not exist.
        TfAktar window(dir.filePath(QStringLiteral("yok.ini")));
        SeenDialog seen;
        answerBrowseDialog(seen, QString());
        testing::child<FileNameEdit>(window, "rxfeKaynakDosya")->browseButton()->click();
        QVERIFY(seen.seen);
        QCOMPARE(seen.types, QStringList{"Excel Dosyası (*.xls *.xlsx *.xlsm *.xltx *.xltm *.xlsb "
                                         "*.ods *.csv *.txt)"});
        // The caption above is only text; these are the patterns by which the dialog's file model
        // filters, so the two are compared separately.
        QCOMPARE(seen.matched, (QStringList{"*.xls", "*.xlsx", "*.xlsm", "*.xltx", "*.xltm",
                                            "*.xlsb", "*.ods", "*.csv", "*.txt"}));
    }

    // Tab goes from the field to its browse button and on; Space there opens the dialog.
    void browseByKeyboard() {
        QWidget window;
        auto* field = new FileNameEdit(QStringLiteral("Excel Dosyası (*.xls)|*.xls"), &window);
        // Tab follows the order in which the widgets are made, so this one has to come after the
        // field.
        auto* next = new QLineEdit(&window);
        next->move(0, 40);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->edit()->setFocus();
        QTest::keyClick(field->edit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field->browseButton());
        SeenDialog seen;
        answerBrowseDialog(seen, QString());
        QTest::keyClick(field->browseButton(), Qt::Key_Space);
        QVERIFY(seen.seen);
        // The dialog took the activation, so the window has to get it back before the focus can be
        // checked again.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), field->browseButton());
        QTest::keyClick(field->browseButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    void chosenWorkbookFillsTheField() {
        QTemporaryDir scratch;
        const QString chosen = QDir(scratch.path()).filePath("yeni.xls");
        // The dialog opens in the mode for existing files and would not accept a name without a
        // file behind it.
        QFile(chosen).open(QIODevice::WriteOnly);
        FileNameEdit field(QStringLiteral("Excel Dosyası (*.xls)|*.xls"));
        // A different name to begin with, so that the last comparison fails if the choice is not
        // taken over.
        field.setFileName(QDir(scratch.path()).filePath("eski.xls"));
        SeenDialog seen;
        answerBrowseDialog(seen, chosen);
        field.findChild<QToolButton*>()->click();
        QVERIFY(seen.seen);
        QCOMPARE(field.fileName(), chosen);
    }
};

QTEST_MAIN(TestFileNameEdit)
#include "tst_filenameedit.moc"
