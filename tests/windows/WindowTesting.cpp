/*
 * Measures whether the captions of a window fit their controls, and prepares windows for such
 * checks. captionProblems() walks the visible descendants and picks a check by widget class; the
 * checks add to one shared list, so a single run reports several misfits. Labels are measured by
 * their drawn glyphs, buttons and text fields by the room their style leaves, radio buttons and
 * group boxes by width. The other functions change the font, save a picture or write a settings
 * file.
 */
#include "WindowTesting.h"

#include "Controls.h"
#include "DialogFont.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>

namespace garvina::testing {

namespace {

QString shownCaption(QString caption) {
    // A doubled ampersand stands for a shown one, while a single one marks the shortcut and isn't
    // drawn. The pairs are parked as \x01 before the single ones go: "A && &B" ends as "A & B".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

QString describe(const QWidget* widget, const QString& problem) {
    return QStringLiteral("%1: %2").arg(widget->objectName(), problem);
}

QRect parentArea(const QWidget* widget) {
    return QRect(QPoint(0, 0), widget->parentWidget()->size());
}

// Where the label draws its text's glyphs, marks above capitals included.
QRect glyphsOf(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    // Moved by the label's position, the area is in the parent's coordinates, like the geometry it
    // is compared with.
    const QRect area = label->contentsRect().translated(label->pos());
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    // Starts from centred text: with a top of 10, a height of 20 and a font of height 16 and
    // ascent 12, the baseline is 10 + 2 + 12 = 24.
    int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    if (vertical & Qt::AlignTop)
        baseline = area.top() + metrics.ascent();
    else if (vertical & Qt::AlignBottom)
        baseline = area.bottom() + 1 - metrics.descent();
    // Across, from where the text starts: a glyph reaching a pixel left of it is the font's way.
    const QRect inked = metrics.boundingRect(label->text());
    const int width = std::max(inked.right() + 1, metrics.horizontalAdvance(label->text()));
    // inked.top() counts from the baseline and is negative above it, so the sum is the top of the
    // ink.
    return QRect(area.left(), baseline + inked.top(), width, inked.height());
}

void checkLabel(const QLabel* label, QStringList& problems) {
    if (label->text().isEmpty())
        return;
    const QRect glyphs = glyphsOf(label);
    if (!label->geometry().contains(glyphs))
        problems += describe(label, QStringLiteral("text (%1,%2 %3×%4) outside (%5,%6 %7×%8)")
                                        .arg(glyphs.x())
                                        .arg(glyphs.y())
                                        .arg(glyphs.width())
                                        .arg(glyphs.height())
                                        .arg(label->x())
                                        .arg(label->y())
                                        .arg(label->width())
                                        .arg(label->height()));
    if (!parentArea(label).contains(glyphs))
        problems += describe(label, QStringLiteral("leaves its parent"));
    const auto siblings = label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* sibling : siblings) {
        // Siblings share the label's coordinates, so their geometry can be met with the glyphs
        // directly. isHidden() looks at the sibling itself and not at its parents, so this also
        // works while the window isn't shown.
        if (sibling != label && !sibling->isHidden() && sibling->geometry().intersects(glyphs))
            problems += describe(label, QStringLiteral("runs into ") + sibling->objectName());
    }
}

void checkButton(const QPushButton* button, QStringList& problems) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    // Measured without the shortcut mark, which takes no width. A caption of 50 with an icon of 16
    // needs 50 + 16 + 4 = 70.
    int needed = metrics.horizontalAdvance(shownCaption(button->text()));
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (needed > contents.width() || metrics.height() > contents.height())
        problems += describe(
            button, QStringLiteral("caption needs %1 of %2").arg(needed).arg(contents.width()));
}

// The line of text inside a text field or an editable combo box.
QRect textFieldOf(const QWidget* widget) {
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, combo);
    }
    QStyleOptionFrame option;
    option.initFrom(widget);
    // initFrom() sets no line width, and the style takes it off the rectangle asked for next.
    option.lineWidth = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
    return widget->style()->subElementRect(QStyle::SE_LineEditContents, &option, widget);
}

void checkTextField(const QWidget* widget, QStringList& problems) {
    // Only the height counts here; how long the text is plays no part.
    const int needed = QFontMetrics(widget->font()).height();
    const int room = textFieldOf(widget).height();
    if (needed > room)
        problems +=
            describe(widget, QStringLiteral("text needs height %1 of %2").arg(needed).arg(room));
}

void checkWidth(const QWidget* widget, int needed, QStringList& problems) {
    if (needed > widget->width())
        problems += describe(
            widget, QStringLiteral("needs width %1 of %2").arg(needed).arg(widget->width()));
}

} // namespace

QStringList captionProblems(const QWidget* window) {
    QStringList problems;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisibleTo() tells what would show if the window did, so the window needn't be on
        // screen.
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, problems);
        else if (auto* button = qobject_cast<const QPushButton*>(widget))
            checkButton(button, problems);
        else if (auto* radio = qobject_cast<const QRadioButton*>(widget))
            checkWidth(radio, radio->sizeHint().width(), problems);
        else if (auto* box = qobject_cast<const QGroupBox*>(widget))
            checkWidth(box, QFontMetrics(box->font()).horizontalAdvance(box->title()) + 16,
                       problems);
        else if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget))
            checkTextField(widget, problems);
    }
    return problems;
}

QString writeSettingsFile(const QString& folder, const QByteArray& content) {
    const QString path = QDir(folder).filePath(QStringLiteral("garvina.ini"));
    QFile file(path);
    // Opening for writing empties an earlier file; the path is returned even where opening fails.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

void saveScreenshot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("GARVINA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // save() doesn't create a missing folder.
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void refit(QWidget& window, const QFont& font) {
    // The window gets the font first, so that labels inheriting it have it before their texts are
    // set again.
    window.setFont(font);
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            setLabelText(label, label->text());
    }
}

QFont fontOfFamily(const QString& family) {
    if (family.isEmpty())
        return dialogFont();
    // Qt quietly takes another font for a family it doesn't have, so an absent one is caught here
    // before the wrong font could be measured.
    if (!QFontDatabase::families().contains(family))
        return {};
    return substituteFont(family);
}

} // namespace garvina::testing
