#pragma once

#include "FixedDialog.h"

#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;

namespace garvina {

class SaveDialog;

// The format window: the worksheet layout an import kind expects, as a picture. A new one is
// made for every opening and freed when it closes.
class TfFormat : public FixedDialog {
    Q_OBJECT
public:
    explicit TfFormat(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void bbtnKapatClick();
    // Writes the template of the layout shown where the save dialog says.
    void bbtnSablonClick();

private:
    friend void ImageGoster(TfFormat& form, const QString& name);

    void FormClose();
    // The scroll box's range follows the pictures that are visible.
    void fitScrollRange();

    QScrollArea* scrollBox_;             // sboxExcel
    QList<QLabel*> layoutPictures_;      // imgExcelCari … imgExcelFiyatAktar, by import kind
    QList<QLabel*> ownTabStripPictures_; // those that carry a sheet-tab strip of their own
    QLabel* sheetTabs_;                  // imgSayfa1
    QLabel* formatNote_;                 // Label1
    QLabel* phoneNote_;                  // lblTelefon
    QPushButton* closeButton_;           // bbtnKapat
    QPushButton* templateButton_;        // bbtnSablon
    SaveDialog* templateDialog_;         // sdSablon
};

// Shows the layout picture of that component name alone; the sheet-tab strip is hidden while a
// picture with a strip of its own (the price one) shows. The import window's operation on the
// format window it has opened.
void ImageGoster(TfFormat& form, const QString& name);

// A new format window for import kind 0-4, captioned "  <the kind's entry> Excel Formatı" and
// showing that kind's picture, for the caller to show modally; it frees itself on close.
// nullptr for another index.
TfFormat* openFormatWindow(int kindIndex, QWidget* parent = nullptr);

} // namespace garvina
