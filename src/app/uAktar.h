#pragma once

#include "FixedDialog.h"
#include "OffWindowThread.h"
#include "Regional.h"
#include "RunWidgets.h"
#include "Settings.h"
#include "db/Database.h"

#include <QPointer>

#include <atomic>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace garvina {

class FileNameEdit;
class TfFormat;
class TfSonuc;
struct ImportKind;

// The import window: the program's main window, from which every transfer starts. Its
// controls carry their documented names as object names.
class TfAktar : public FixedDialog {
    Q_OBJECT

public:
    // settingsPath: the settings file FormCreate reads.
    explicit TfAktar(const QString& settingsPath = settingsFilePath(), QWidget* parent = nullptr);
    ~TfAktar() override;

    // The result window every run fills; created after this window, as the program starts.
    void setResultWindow(TfSonuc& result);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void FormCreate();
    void rgSeceneklerClick();
    void BitBtn1Click();
    void bbtnAktarClick();
    void bbtnFormatClick();
    void bbtnKapatClick();

private:
    void createOptions();
    void tabOnlyToChosenEntry();
    void createServerFrame();
    void createLowerRow();
    void setTabOrders();
    void connectHandlers();
    const ImportKind& chosenKind() const;
    Login typedLogin(const QString& database) const;
    // Whether the import may go on once the target is open: a workbook is chosen and the
    // user confirms.
    bool workbookChosenAndConfirmed(const QString& workbook);
    // The chosen kind on the workbook; an error that ends the run goes to the error box.
    void transfer(const QString& workbook);
    void setRunning(bool running);
    // "Sunucuya bağlanılıyor…" on the progress bar, until endStatus().
    void showConnecting();
    void endStatus();
    class WhileBusy;
    class WhileRunning;

    QGroupBox* optionsFrame_;
    QButtonGroup* kindChoice_;
    QGroupBox* serverFrame_;
    QLineEdit* serverField_;
    QLineEdit* userField_;
    QLineEdit* passwordField_;
    QPushButton* connectButton_;
    QComboBox* databaseList_;
    FileNameEdit* workbookField_;
    QProgressBar* progressBar_;
    QPushButton* formatButton_;
    QPushButton* transferButton_;
    QPushButton* closeButton_;

    WorkToGiveUp listing_;      // on a connection dbList of its own
    Database targetConnection_; // dbHEDEF
    TfSonuc* resultWindow_ = nullptr;
    QPointer<TfFormat> formatWindow_;

    QString settingsPath_;
    Settings settings_;
    Regional regional_;
    ProgressBarSink progress_; // the run's progress, on the progress bar
    ApplicationCursor cursor_;
    bool running_ = false;
    std::atomic_bool stopRequested_{false};
};

} // namespace garvina
