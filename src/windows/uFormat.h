#pragma once

#include "FixedDialog.h"

#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;

namespace garvina {

// The format window: the worksheet layout an import kind expects, as a picture. A new one is
// made for every opening and freed when it closes.
class TfFormat : public FixedDialog {
    Q_OBJECT
public:
    explicit TfFormat(QWidget* parent = nullptr);

    void bbtnKapatClick();
    // The five layout pictures in the order of the import kinds (not the sheet-tab strip).
    QList<QLabel*> layoutPictures() const;
    // The scroll box's range follows the pictures that are visible.
    void fitScrollRange();

    QScrollArea* sboxExcel;
    QLabel* Label1;
    QLabel* lblTelefon;
    QPushButton* bbtnKapat;
    QLabel* imgExcelCari;
    QLabel* imgExcelStok;
    QLabel* imgExcelIscilik;
    QLabel* imgExcelArac;
    QLabel* imgExcelFiyatAktar;
    QLabel* imgSayfa1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
};

// Shows the layout picture of that component name alone; the sheet-tab strip is hidden while
// the price picture shows.
void ImageGoster(TfFormat& form, const QString& name);

// A new format window for import kind 0-4, captioned "  <the kind's entry> Excel Formatı" and
// showing that kind's picture, for the caller to show modally; it frees itself on close.
// nullptr for another index.
TfFormat* openFormatWindow(int kindIndex, QWidget* parent = nullptr);

} // namespace garvina
