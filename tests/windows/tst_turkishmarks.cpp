#include "Controls.h"
#include "DialogFont.h"
#include "ImportKinds.h"
#include "LayoutPicture.h"
#include "ProgramWindows.h"
#include "TurkishMarks.h"
#include "WindowTesting.h"
#include "uSonuc.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace garvina;

namespace {

// What a widget shows when it holds `text`, as the program would set it there.
using Rendering = std::function<QImage(const QString& text)>;

// Ink: a pixel far from the colour most pixels have, the background.
class Ink {
public:
    explicit Ink(const QImage& image) : image_(image.convertToFormat(QImage::Format_RGB32)) {
        std::map<int, int> grays;
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                ++grays[qGray(image_.pixel(x, y))];
        background_ = std::max_element(grays.begin(), grays.end(), [](auto a, auto b) {
                          return a.second < b.second;
                      })->first;
    }
    bool inRow(int y) const {
        for (int x = 0; x < image_.width(); ++x)
            if (std::abs(qGray(image_.pixel(x, y)) - background_) > 80)
                return true;
        return false;
    }
    int firstRow() const {
        for (int y = 0; y < image_.height(); ++y)
            if (inRow(y))
                return y;
        return -1;
    }
    int rowsAbove(int row) const {
        int rows = 0;
        for (int y = 0; y < row; ++y)
            rows += inRow(y) ? 1 : 0;
        return rows;
    }

private:
    QImage image_;
    int background_ = 0;
};

// How many rows of ink the marks of "İĞ" show above the top of "IG".
int markRowsShown(const Rendering& render) {
    const int capitalsTop = Ink(render(QStringLiteral("IG"))).firstRow();
    return capitalsTop < 0 ? -1 : Ink(render(QStringLiteral("İĞ"))).rowsAbove(capitalsTop);
}

// The same, drawn by `font` where nothing cuts it off: what every widget must show.
int markRowsOf(const QFont& font) {
    return markRowsShown([&](const QString& text) {
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(10, 40, text);
        return image;
    });
}

const char* const families[] = {"", "Liberation Sans", "DejaVu Sans"}; // "": the dialog font

QString rowName(const char* what, const char* family) {
    return QStringLiteral("%1, %2").arg(QString::fromLatin1(what),
                                        *family ? QString::fromLatin1(family)
                                                : QStringLiteral("dialog font"));
}

// One row per font, the widget's name in the column "what".
void addFonts(std::initializer_list<const char*> whats) {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("what");
    for (const char* what : whats)
        for (const char* family : families)
            QTest::newRow(qPrintable(rowName(what, family)))
                << QString::fromLatin1(family) << QString::fromLatin1(what);
}

// Empty where `render` shows the marks as `font` draws them, else what it lacks.
QString marksProblem(const Rendering& render, const QFont& font) {
    const int expected = markRowsOf(font);
    const int shown = markRowsShown(render);
    if (expected >= 1 && shown >= expected)
        return {};
    return QStringLiteral("%1 of %2 rows of the marks").arg(shown).arg(expected);
}

} // namespace

// The dot of "İ" and the breve of "Ğ" rise above the font's ascent: every list, drop-down list,
// label and picture header shows them whole, in the dialog font and in both substitutes.
class TestTurkishMarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDialogFont(*qApp); }

    void resultList_data() { addFonts({"failure line"}); }
    void resultList() {
        QFETCH(QString, family);
        const QFont font = testing::fontOfFamily(family);
        if (font.pixelSize() <= 0)
            QSKIP("font not installed");
        TfSonuc form;
        testing::refit(form, font);
        auto* list = testing::child<QListWidget>(form, "lboxAktarilmayanlar");
        const Rendering render = [&](const QString& text) {
            form.clearLines();
            form.addLine(text, QString());
            const QRect item = list->visualItemRect(list->item(0));
            return list->viewport()->grab(item).toImage();
        };
        const QString problem = marksProblem(render, font);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(list->sizeHintForRow(0), dialogLineHeight);
    }

    void comboBoxPopup_data() { addFonts({"database name"}); }
    void comboBoxPopup() {
        QFETCH(QString, family);
        const QFont font = testing::fontOfFamily(family);
        if (font.pixelSize() <= 0)
            QSKIP("font not installed");
        QWidget window;
        window.setFont(font);
        QComboBox combo(&window); // as the import window's database list
        combo.setEditable(true);
        combo.setInsertPolicy(QComboBox::NoInsert);
        combo.setGeometry(8, 135, 233, 21);
        keepMarksInPopup(&combo);
        window.show();
        const Rendering render = [&](const QString& text) {
            combo.clear();
            combo.addItem(text);
            combo.setCurrentIndex(-1);
            combo.showPopup();
            QAbstractItemView* view = combo.view();
            const QImage shown =
                view->viewport()->grab(view->visualRect(view->model()->index(0, 0))).toImage();
            combo.hidePopup();
            return shown;
        };
        const QString problem = marksProblem(render, font);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Every label of the three windows, given a text with marked capitals as the window would.
    void labels_data() { addFonts({"fAktar", "fSonuc", "fFormat"}); }
    void labels() {
        QFETCH(QString, family);
        QFETCH(QString, what);
        const QFont font = testing::fontOfFamily(family);
        if (font.pixelSize() <= 0)
            QSKIP("font not installed");
        const auto form = testing::programWindow(what);
        testing::refit(*form, font);
        int checked = 0;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue; // a picture
            const Rendering render = [&](const QString& text) {
                setLabelText(label, text);
                return label->grab().toImage();
            };
            const QString problem = marksProblem(render, label->font());
            QVERIFY2(problem.isEmpty(), qPrintable(label->objectName() + u' ' + problem));
            ++checked;
        }
        QVERIFY(checked >= 2);
    }

    // "dialog font": the cell font the picture chooses for itself.
    void layoutPictureHeaders_data() { addFonts({"header"}); }
    void layoutPictureHeaders() {
        QFETCH(QString, family);
        if (testing::fontOfFamily(family).pixelSize() <= 0)
            QSKIP("font not installed");
        const ImportKind& labour = *importKind(2);
        SheetLayout layout = sheetLayout(labour, labour.pictureAt.size, 0, false);
        if (!family.isEmpty())
            layout.font.setFamily(family);
        const SheetColumn& first = layout.columns.front();
        const QRect header(first.left, layout.barHeight, first.width - 1, layout.rowHeights[0] - 1);
        const Rendering render = [&](const QString& text) {
            layout.columns.front().header = text;
            return drawSheet(layout).toImage().copy(header);
        };
        QFont bold = layout.font;
        bold.setBold(true);
        const QString problem = marksProblem(render, bold);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestTurkishMarks)
#include "tst_turkishmarks.moc"
