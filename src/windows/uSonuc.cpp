#include "uSonuc.h"

#include "Controls.h"
#include "DialogFont.h"
#include "Error.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "run/FailureList.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace garvina {

namespace {

class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), dialogLineHeight};
    }
};

// The result window is used with the normal cursor, whatever the run has set.
class NormalCursor {
public:
    NormalCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QGuiApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};

} // namespace

QString resultHelpText() {
    return QStringLiteral("Aynı Kodlu kayıtların Garvina ta mevcut olması sorun oluşturmaktadır."
                          "\r"
                          "\r"
                          "  Aktarılmayan kayıtlar varsa bu kayıtlar yeni bir excel"
                          "\r"
                          "\r"
                          "     dosyasında düzenlenip yeniden  aktarılmalıdır!");
}

TfSonuc::TfSonuc(QWidget* parent) : FixedDialog(QSize(313, 200), parent) {
    setObjectName(QStringLiteral("fSonuc"));
    setWindowTitle(QStringLiteral("Aktarım Sonucu"));

    lblAciklama = textLabel(this, QStringLiteral("lblAciklama"),
                            QStringLiteral("Aktarılamayan Kayıtların CARI KOD ' ları :"),
                            QPoint(16, 8), clRed, true);
    lboxAktarilmayanlar = new QListWidget(this);
    lboxAktarilmayanlar->setObjectName(QStringLiteral("lboxAktarilmayanlar"));
    lboxAktarilmayanlar->setGeometry(16, 24, 281, 105);
    lboxAktarilmayanlar->setSelectionMode(QAbstractItemView::SingleSelection);
    lboxAktarilmayanlar->setSortingEnabled(false);
    lboxAktarilmayanlar->setUniformItemSizes(true);
    lboxAktarilmayanlar->setItemDelegate(new FixedHeightItems(lboxAktarilmayanlar));
    Label2 = textLabel(this, QStringLiteral("Label2"),
                       QStringLiteral("Başarıyla Aktarılan Kayıt Sayısı :"), QPoint(17, 136),
                       clGreen, true);
    lblAdet = textLabel(this, QStringLiteral("lblAdet"), QStringLiteral("0"), QPoint(205, 138),
                        clGreen, true);
    bbtnYardim = pictureButton(this, QStringLiteral("bbtnYardim"), QStringLiteral("&Yardım"),
                               Picture::Help, QRect(64, 160, 75, 25));
    bbtnSakla = pictureButton(this, QStringLiteral("bbtnSakla"), QStringLiteral("&Sakla"),
                              Picture::Save, QRect(144, 160, 75, 25));
    bbtnKapat = pictureButton(this, QStringLiteral("bbtnKapat"), QStringLiteral("&Kapat"),
                              Picture::Door, QRect(224, 160, 75, 25));
    sdSonuc = new SaveDialog(QStringLiteral("sdSonuc"),
                             QStringLiteral("Text Dosyası (*.txt)|*.txt"), this);

    setTabOrder(lboxAktarilmayanlar, bbtnKapat);
    setTabOrder(bbtnKapat, bbtnYardim);
    setTabOrder(bbtnYardim, bbtnSakla);

    connect(bbtnYardim, &QPushButton::clicked, this, &TfSonuc::bbtnYardimClick);
    connect(bbtnSakla, &QPushButton::clicked, this, &TfSonuc::bbtnSaklaClick);
    connect(bbtnKapat, &QPushButton::clicked, this, &TfSonuc::bbtnKapatClick);
}

void TfSonuc::clearLines() { lboxAktarilmayanlar->clear(); }

void TfSonuc::addLine(const QString& line, const QString& reason) {
    auto* item = new QListWidgetItem(line, lboxAktarilmayanlar);
    item->setToolTip(reason);
}

void TfSonuc::setHeader(const QString& header) { setLabelText(lblAciklama, header); }

void TfSonuc::setCount(int count) { setLabelText(lblAdet, QString::number(count)); }

void TfSonuc::showModal() {
    const NormalCursor normal;
    exec();
}

void TfSonuc::bbtnYardimClick() { showInformation(this, resultHelpText()); }

void TfSonuc::bbtnSaklaClick() {
    if (lboxAktarilmayanlar->count() == 0 || !sdSonuc->execute(this))
        return;
    const QString fileName = failureListFileName(sdSonuc->fileName());
    if (QFileInfo::exists(fileName) &&
        !confirm(this, QStringLiteral("\"%1\" dosyası zaten var. Üzerine yazılsın mı?")
                           .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()))))
        return;
    try {
        writeFailureList(fileName, lines());
    } catch (const Error& error) {
        showError(this, error.message());
    }
}

void TfSonuc::bbtnKapatClick() { close(); }

QStringList TfSonuc::lines() const {
    QStringList texts;
    for (int row = 0; row < lboxAktarilmayanlar->count(); ++row)
        texts += lboxAktarilmayanlar->item(row)->text();
    return texts;
}

} // namespace garvina
