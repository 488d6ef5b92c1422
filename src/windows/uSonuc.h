#pragma once

#include "FixedDialog.h"
#include "run/RunInterfaces.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace garvina {

class SaveDialog;

// The result window: created once, hidden, and filled and shown by every run.
class TfSonuc : public FixedDialog, public ResultList {
    Q_OBJECT
public:
    explicit TfSonuc(QWidget* parent = nullptr);

    void clearLines() override;
    void addLine(const QString& line, const QString& reason) override;
    void setHeader(const QString& header) override;
    void setCount(int count) override;
    // Modal, with the normal cursor even while a run's busy cursor is set.
    void showModal() override;

    void bbtnYardimClick();
    void bbtnSaklaClick();
    void bbtnKapatClick();

    QLabel* lblAciklama;
    QListWidget* lboxAktarilmayanlar;
    QLabel* Label2;
    QLabel* lblAdet;
    QPushButton* bbtnYardim;
    QPushButton* bbtnSakla;
    QPushButton* bbtnKapat;
    SaveDialog* sdSonuc;

private:
    QStringList lines() const;
};

// The text of "&Yardım": five lines, each separated by a CR alone.
QString resultHelpText();

} // namespace garvina
