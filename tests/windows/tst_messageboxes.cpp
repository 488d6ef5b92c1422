/*
 * Tests the message boxes in two ways. With a BoxRecorder alive, no real box needs an answer: the
 * recorder supplies it and keeps kind, title, text and buttons for the checks. Without one, a real
 * QMessageBox opens, and answerRealBox looks at it and presses a button from inside its modal
 * loop. The call that opens a real box returns once the box is closed, so the answer has to be
 * arranged before that call.
 */
#include "Answerers.h"
#include "DialogFont.h"
#include "WindowTesting.h"
#include "uSonuc.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace garvina;
using garvina::testing::whenModal;

// Lets the two enums travel through QVariant, which is how QTest stores the columns of a data
// table.
Q_DECLARE_METATYPE(garvina::BoxKind)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Sorted, so the result does not depend on the order in which the box returns its buttons.
// Expected lists have to be written in sorted order too: "&Evet" before "&Hayır".
QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts += button->text();
    texts.sort();
    return texts;
}

// Answers the real box that is about to show: looks at it, then presses `answer`.
struct RealBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Stays false when the callback met no message box, which tells a box that never came from one
    // with wrong contents.
    bool seen = false;
    bool pictured = false; // its icon has a picture
};

// Returns at once; the work happens later, when a modal window is up. The RealBox is captured by
// reference and has to outlive the box, while the answer is copied.
void answerRealBox(RealBox& seen, const QString& answer, bool byEscape = false) {
    whenModal([&seen, answer, byEscape] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The values follow the declaration order of RealBox, so a new field there has to be added
        // at the same place here. They are read before the press, while the box is still open.
        seen = {box->windowTitle(), box->text(), box->textFormat(),          box->icon(),
                buttonTexts(*box),  true,        !box->iconPixmap().isNull()};
        testing::saveScreenshot(*box, QStringLiteral("box-") + box->windowTitle());
        if (byEscape) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Texts are compared with their mnemonic sign, so the caller has to pass "&Evet", not
        // "Evet".
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer)
                button->click();
        }
    });
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    // A display name, were one set, is not the plain box's title.
    void initTestCase() {
        QApplication::setApplicationDisplayName(QStringLiteral("garvina-aktar"));
        useDialogFont(*qApp);
    }

    void recorded_data() {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("error") << BoxKind::Error << "Hata" << QStringList{"Tamam"};
        QTest::newRow("warning") << BoxKind::Warning << "Uyarı" << QStringList{"Tamam"};
        QTest::newRow("information") << BoxKind::Information << "Bilgi" << QStringList{"Tamam"};
        QTest::newRow("confirmation")
            << BoxKind::Confirmation << "Onay" << QStringList{"&Evet", "&Hayır"};
        QTest::newRow("plain") << BoxKind::Plain << "Veri Aktarımı" << QStringList{"Tamam"};
    }
    void recorded() {
        QFETCH(BoxKind, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        // A recorder made without an answer says yes, which is why confirm() below is expected to
        // return true.
        BoxRecorder boxes;
        const QString text = QStringLiteral("Firma seçiniz!");
        switch (kind) {
        case BoxKind::Error: showError(nullptr, text); break;
        case BoxKind::Warning: showWarning(nullptr, text); break;
        case BoxKind::Information: showInformation(nullptr, text); break;
        case BoxKind::Confirmation: QVERIFY(confirm(nullptr, text)); break;
        case BoxKind::Plain: showMessage(nullptr, text); break;
        }
        // Exactly one box per call; the count is also checked first because front() needs an
        // element.
        QCOMPARE(boxes.boxes.size(), 1u);
        QCOMPARE(boxes.boxes.front().kind, kind);
        QCOMPARE(boxes.boxes.front().title, title);
        QCOMPARE(boxes.boxes.front().text, text);
        QCOMPARE(boxes.boxes.front().buttons, buttons);
    }

    // The answer is looked up at each confirmation, so changing it on a living recorder affects
    // the next call.
    void confirmationAnswers() {
        BoxRecorder boxes(BoxAnswer::No);
        QVERIFY(
            !confirm(nullptr, QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?")));
        boxes.confirmationAnswer = BoxAnswer::Yes;
        QVERIFY(confirm(nullptr, QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?")));
    }

    // There is no row for the confirmation: the test presses "Tamam", a button that box does not
    // have. realConfirmation covers it.
    void realBoxes_data() {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("error") << BoxKind::Error << "Hata" << QMessageBox::Critical
                               << QStringList{"Tamam"};
        QTest::newRow("warning") << BoxKind::Warning << "Uyarı" << QMessageBox::Warning
                                 << QStringList{"Tamam"};
        QTest::newRow("information")
            << BoxKind::Information << "Bilgi" << QMessageBox::Information << QStringList{"Tamam"};
        QTest::newRow("plain, no icon")
            << BoxKind::Plain << "Veri Aktarımı" << QMessageBox::NoIcon << QStringList{"Tamam"};
    }
    void realBoxes() {
        QFETCH(BoxKind, kind);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QStringList, buttons);
        RealBox seen;
        answerRealBox(seen, QStringLiteral("Tamam"));
        QCOMPARE(showBox(nullptr, kind, QStringLiteral("Lütfen Kaynak Dosyayı Seçiniz...")),
                 BoxAnswer::Ok);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.icon, icon);
        // NoIcon is the one icon value for which the box must show no picture.
        QCOMPARE(seen.pictured, icon != QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.text, QStringLiteral("Lütfen Kaynak Dosyayı Seçiniz..."));
    }

    void realConfirmation_data() {
        QTest::addColumn<QString>("press"); // empty: Esc
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("&Evet") << "&Evet" << true;
        QTest::newRow("&Hayır") << "&Hayır" << false;
        QTest::newRow("Esc") << "" << false;
    }
    void realConfirmation() {
        QFETCH(QString, press);
        QFETCH(bool, confirmed);
        RealBox seen;
        // An empty text switches to the Escape key, which has to count as a no, just like
        // "&Hayır".
        answerRealBox(seen, press, press.isEmpty());
        QCOMPARE(confirm(nullptr, QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?")),
                 confirmed);
        QCOMPARE(seen.title, QStringLiteral("Onay"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.buttons, QStringList({"&Evet", "&Hayır"}));
    }

    // A CR alone breaks the line, and the blanks stay as they are.
    void realHelpBox() {
        TfSonuc form;
        RealBox seen;
        answerRealBox(seen, QStringLiteral("Tamam"));
        testing::child<QPushButton>(form, "bbtnYardim")->click();
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("Bilgi"));
        // Plain text keeps runs of blanks, which rich text would collapse into one.
        QCOMPARE(seen.format, Qt::PlainText);
        // Each side is split at its own line separator. Equal lists mean that every CR became one
        // line break and that the empty lines and leading blanks survived.
        QCOMPARE(seen.text.split(u'\n'), resultHelpText().split(u'\r'));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
