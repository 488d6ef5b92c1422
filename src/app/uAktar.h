#pragma once

#include "FixedDialog.h"
#include "Regional.h"
#include "RunWidgets.h"
#include "Settings.h"
#include "db/Database.h"
#include "run/RunInterfaces.h"

#include <QPointer>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace garvina {

class FileNameEdit;
class TfFormat;
class TfSonuc;
struct ImportKind;

// The import window: the program's main window, from which every transfer starts.
class TfAktar : public FixedDialog {
    Q_OBJECT

public:
    // settingsPath: the settings file FormCreate reads.
    explicit TfAktar(const QString& settingsPath = settingsFilePath(), QWidget* parent = nullptr);
    ~TfAktar() override;

    // The result window every run fills; created after this window, as the program starts.
    void setResultWindow(TfSonuc* result) { fSonuc = result; }

    void FormCreate();
    void rgSeceneklerClick();
    void BitBtn1Click();
    void bbtnAktarClick();
    void bbtnFormatClick();
    void bbtnKapatClick();

    // The five importers, each a workbook import run on the open dbHEDEF.
    void CariAktar(const QString& path);
    void StokAktar(const QString& path);
    void IscilikAktar(const QString& path);
    void AracAktar(const QString& path);
    void AlisFiyatAktar(const QString& path);
    // Shows the named layout picture of the open format window alone.
    void ImageGoster(const QString& name);

    // The chosen entry of rgSecenekler, 0-4.
    int importKindIndex() const;

    QGroupBox* rgSecenekler;
    QButtonGroup* rgSeceneklerItems;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* EditServer;
    QLabel* Label2;
    QLineEdit* EditUser;
    QLabel* Label3;
    QLineEdit* EditPassword;
    QPushButton* BitBtn1;
    QLabel* lblFirmalar;
    QComboBox* dblcboxFirmalar;
    QLabel* lblKaynakDosya;
    FileNameEdit* rxfeKaynakDosya;
    QProgressBar* pbAktar;
    QPushButton* bbtnFormat;
    QPushButton* bbtnAktar;
    QPushButton* bbtnKapat;

    Database dbList;
    Database dbHEDEF;
    TfSonuc* fSonuc = nullptr;
    QPointer<TfFormat> fFormat;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createOptions();
    void tabOnlyToChosenEntry();
    void createServerFrame();
    void createLowerRow();
    void setTabOrders();
    void connectHandlers();
    void runImporter(int index, const QString& path);
    void runKind(const ImportKind& kind, const QString& path);
    // The importer of the chosen kind; an error that ends the run goes to the error box.
    void transfer(const QString& path);

    QString settingsPath_;
    Settings settings_;
    Regional regional_;
    ProgressBarSink progress_; // the run's progress, on pbAktar
    ApplicationCursor cursor_;
    bool running_ = false;
};

} // namespace garvina
