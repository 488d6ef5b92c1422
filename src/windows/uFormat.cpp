/*
 * Shows, in a scroll box, a picture of the worksheet layout an import kind expects, and saves a
 * template of it. The constructor makes a picture for every kind; ImageGoster then leaves one
 * unhidden, and that hidden state is what the template button reads to find the kind and what
 * fitScrollRange reads to size the scrolled area. openFormatWindow joins the steps: make the form,
 * set its title, pick the picture.
 */
#include "uFormat.h"

#include "Controls.h"
#include "Error.h"
#include "ImportKinds.h"
#include "LayoutPicture.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "run/LayoutWorkbooks.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <vector>

namespace garvina {

namespace {

QLabel* pictureLabel(QWidget* parent, const QString& name, const QPixmap& pixmap, QPoint position) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setGeometry(QRect(position, pixmap.size()));
    return label;
}

QLabel* layoutPicture(QWidget* parent, const ImportKind& kind) {
    const PicturePlacement& place = kind.pictureAt;
    // A picture at a negative x has its left part cut off by its parent; for x -12 the layout is
    // passed 12, the hidden width.
    const SheetLayout layout =
        sheetLayout(kind, place.size, -place.position.x(), place.ownTabStrip);
    return pictureLabel(parent, kind.picture, drawSheet(layout), place.position);
}

QWidget* whiteArea(QWidget* area) {
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    // Without this a plain child widget does not paint its palette's background.
    area->setAutoFillBackground(true);
    return area;
}

} // namespace

TfFormat::TfFormat(QWidget* parent) : FixedDialog(QSize(497, 189), parent) {
    setObjectName(QStringLiteral("fFormat"));

    // Made first, so first in the focus order; the scroll box comes next.
    closeButton_ = pictureButton(this, QStringLiteral("bbtnKapat"), QStringLiteral("&Kapat"),
                                 Picture::Door, QRect(408, 152, 75, 25));
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("sboxExcel"));
    scrollBox_->setGeometry(8, 8, 481, 121);
    scrollBox_->setFocusPolicy(Qt::StrongFocus);
    whiteArea(scrollBox_->viewport());
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it with
    // the pictures on it.
    QWidget* pictures = whiteArea(new QWidget);
    for (const ImportKind& kind : importKinds()) {
        layoutPictures_ += layoutPicture(pictures, kind);
        if (kind.pictureAt.ownTabStrip)
            ownTabStripPictures_ += layoutPictures_.back();
    }
    // Made after the pictures, the strip lies in front of them where they overlap.
    sheetTabs_ = pictureLabel(pictures, QStringLiteral("imgSayfa1"), drawSheetTabs(QSize(320, 17)),
                              QPoint(0, 83));
    scrollBox_->setWidget(pictures);

    formatNote_ = textLabel(
        this, QStringLiteral("Label1"),
        QStringLiteral("* Excel Tablosundaki Veriler Sayfa1 de Yukarıdaki Formatta Olmalıdır."),
        QPoint(8, 134), clNavy, true);
    phoneNote_ = textLabel(this, QStringLiteral("lblTelefon"),
                           QStringLiteral("** Telefon,Faks Numaralarında Alan Kodu Yazılmalıdır."),
                           QPoint(8, 153), clNavy, true);
    // Beside "&Kapat", below the pictures and right of the notes: the documented controls
    // keep their places.
    templateButton_ =
        pictureButton(this, QStringLiteral("bbtnSablon"), QStringLiteral("&Şablonu Kaydet…"),
                      Picture::Save, QRect(300, 152, 103, 25));
    templateDialog_ = new SaveDialog(QStringLiteral("sdSablon"),
                                     QStringLiteral("Excel Çalışma Kitabı (*.xlsx)|*.xlsx"), this);
    setTabOrder(scrollBox_, templateButton_);
    connect(closeButton_, &QPushButton::clicked, this, &TfFormat::bbtnKapatClick);
    connect(templateButton_, &QPushButton::clicked, this, &TfFormat::bbtnSablonClick);
    fitScrollRange();
}

void TfFormat::bbtnKapatClick() { close(); }

void TfFormat::bbtnSablonClick() {
    // All pictures show until one is chosen: a template then of no kind.
    std::vector<const ImportKind*> shown;
    for (const ImportKind& kind : importKinds())
        if (auto* picture = findChild<QWidget*>(kind.picture); picture && !picture->isHidden())
            shown.push_back(&kind);
    // With no kind or several shown, the dialog does not even open.
    if (shown.size() != 1 || !templateDialog_->execute(this))
        return;
    // The overwrite question needs the final name, the one written below, since the dialog itself
    // does not ask. A refusal ends the save.
    const QString fileName = workbookFileName(templateDialog_->fileName());
    if (!mayOverwrite(this, fileName))
        return;
    try {
        writeTemplate(*shown.front(), fileName);
    } catch (const Error& error) {
        showError(this, error.message());
    }
}

void TfFormat::fitScrollRange() {
    QWidget* pictures = scrollBox_->widget();
    QSize extent(0, 0);
    // The extent is the farthest right and bottom edge of the children not hidden: a picture at x
    // -12, 480 wide, counts 468, as its cut-off part cannot be scrolled to.
    for (auto* child : pictures->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden rather than isVisible: this also runs before the window shows, when isVisible
        // is false for every child.
        if (child->isHidden())
            continue;
        const QRect place = child->geometry();
        extent = extent.expandedTo(QSize(place.x() + place.width(), place.y() + place.height()));
    }
    pictures->resize(extent);
}

void TfFormat::closeEvent(QCloseEvent* event) {
    FormClose();
    FixedDialog::closeEvent(event);
}

// Qt tests the attribute after the close event, so setting it during that event still frees this
// window.
void TfFormat::FormClose() { setAttribute(Qt::WA_DeleteOnClose); }

void ImageGoster(TfFormat& form, const QString& name) {
    // All are hidden first, so a name that finds nothing leaves no layout picture showing.
    for (QLabel* picture : form.layoutPictures_)
        picture->hide();
    if (auto* chosen = form.findChild<QWidget*>(name))
        chosen->show();
    // The common strip is hidden here and not brought back, so a form serves one kind, as
    // openFormatWindow uses it.
    for (QLabel* picture : form.ownTabStripPictures_)
        if (!picture->isHidden())
            form.sheetTabs_->hide();
    form.fitScrollRange();
}

TfFormat* openFormatWindow(int kindIndex, QWidget* parent) {
    const ImportKind* kind = importKind(kindIndex);
    if (!kind)
        return nullptr;
    auto* form = new TfFormat(parent);
    form->setWindowTitle(QStringLiteral("  %1 Excel Formatı").arg(kind->option));
    ImageGoster(*form, kind->picture);
    return form;
}

} // namespace garvina
