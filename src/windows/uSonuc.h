#pragma once

#include "FixedDialog.h"
#include "run/FailedRows.h"
#include "run/RunInterfaces.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace garvina {

class SaveDialog;

// The result window: created once, hidden, and filled and shown by every run. The run may call
// it from another thread: each call is then carried out on the window's thread, in the order
// made, and showModal() returns once the user has closed the window.
class TfSonuc : public FixedDialog, public ResultList {
    Q_OBJECT
public:
    explicit TfSonuc(QWidget* parent = nullptr);

    void clearLines() override;
    void addLine(const QString& line, const QString& reason) override;
    void setHeader(const QString& header) override;
    void addUnchangedRow(const QString& note) override;
    void addNotice(const Notice& notice) override;
    // The count's tooltip says how many of the rows counted changed nothing, in how many rows a
    // value did not go in as the workbook holds it, with the first of those notices, and the
    // tally.
    void setCount(int count) override;
    void setTally(const QString& tally) override;
    void setFailedRows(const FailedRows& rows) override;
    // Modal, with the normal cursor even while a run's busy cursor is set.
    void showModal() override;

private slots:
    void bbtnYardimClick();
    void bbtnSaklaClick();
    void bbtnKapatClick();

private:
    QStringList lines() const;
    void showCountTooltip();
    // The list as chosen: the failures workbook for a name ending in ".xlsx" or its file type,
    // else the text list.
    void save(const QString& fileName, bool asWorkbook);

    QString countTooltip() const;

    // Of the run shown, on the window's thread.
    int unchangedRows_ = 0;
    QStringList notices_; // the first ones' lines
    int noticeCount_ = 0;
    int noticeRows_ = 0;
    int lastNoticeRow_ = 0;
    QString tally_;
    FailedRows failedRows_;

    QLabel* headerLabel_;      // lblAciklama
    QListWidget* failureList_; // lboxAktarilmayanlar
    QLabel* countCaption_;     // Label2
    QLabel* countLabel_;       // lblAdet
    QPushButton* helpButton_;  // bbtnYardim
    QPushButton* saveButton_;  // bbtnSakla
    QPushButton* closeButton_; // bbtnKapat
    SaveDialog* saveDialog_;   // sdSonuc
};

// The text of "&Yardım": five lines, each separated by a CR alone.
QString resultHelpText();

} // namespace garvina
