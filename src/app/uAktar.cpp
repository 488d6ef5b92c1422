#include "uAktar.h"

#include "Controls.h"
#include "Error.h"
#include "FileNameEdit.h"
#include "ImportKinds.h"
#include "MessageBoxes.h"
#include "run/Transfer.h"
#include "uFormat.h"
#include "uSonuc.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace garvina {

namespace {

template <typename Widget>
Widget* named(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QLineEdit* textField(QWidget* parent, const QString& name, const QRect& geometry) {
    return named(new QLineEdit(parent), name, geometry);
}

} // namespace

TfAktar::TfAktar(const QString& settingsPath, QWidget* parent)
    : FixedDialog(QSize(442, 288), parent), listConnection_(QStringLiteral("dbList")),
      targetConnection_(QStringLiteral("DBHEDEF")), settingsPath_(settingsPath),
      regional_(Regional::system()) {
    setObjectName(QStringLiteral("fAktar"));
    setWindowTitle(QStringLiteral("Veri Aktarımı  ( Excel --> Garvina )"));
    createOptions();
    createServerFrame();
    createLowerRow();
    setTabOrders();
    connectHandlers();
    progress_.setBar(progressBar_);
    FormCreate();
}

TfAktar::~TfAktar() = default;

void TfAktar::createOptions() {
    optionsFrame_ = named(new QGroupBox(QStringLiteral("Aktarım Seçenekleri"), this),
                          QStringLiteral("rgSecenekler"), QRect(16, 16, 156, 211));
    kindChoice_ = new QButtonGroup(optionsFrame_);
    // The entries share the frame's height below its caption, as an option list lays them out.
    const auto& kinds = importKinds();
    const int top = 18;
    const int step = (211 - top - 6) / int(kinds.size());
    for (const ImportKind& kind : kinds) {
        auto* entry = new QRadioButton(kind.option, optionsFrame_);
        entry->setGeometry(8, top + kind.index * step + (step - 17) / 2, 144, 17);
        kindChoice_->addButton(entry, kind.index);
    }
    kindChoice_->button(0)->setChecked(true);
    tabOnlyToChosenEntry();
    connect(kindChoice_, &QButtonGroup::idToggled, this, &TfAktar::tabOnlyToChosenEntry);
}

// Tab enters the option list at its chosen entry and leaves it; the arrows move within.
void TfAktar::tabOnlyToChosenEntry() {
    for (QAbstractButton* entry : kindChoice_->buttons())
        entry->setFocusPolicy(entry->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfAktar::createServerFrame() {
    serverFrame_ =
        named(new QGroupBox(this), QStringLiteral("GroupBox1"), QRect(177, 16, 256, 211));
    textLabel(serverFrame_, QStringLiteral("Label1"), QStringLiteral("Sql Sunucu"), QPoint(8, 14),
              Qt::black, false);
    serverField_ = textField(serverFrame_, QStringLiteral("EditServer"), QRect(80, 11, 161, 21));
    textLabel(serverFrame_, QStringLiteral("Label2"), QStringLiteral("Sunucu User"), QPoint(8, 38),
              Qt::black, false);
    userField_ = textField(serverFrame_, QStringLiteral("EditUser"), QRect(80, 35, 161, 21));
    userField_->setText(QStringLiteral("GARVINA"));
    textLabel(serverFrame_, QStringLiteral("Label3"), QStringLiteral("Sunucu Şifre"), QPoint(8, 62),
              Qt::black, false);
    passwordField_ =
        textField(serverFrame_, QStringLiteral("EditPassword"), QRect(80, 59, 161, 21));
    passwordField_->setEchoMode(QLineEdit::Password);
    connectButton_ = named(new QPushButton(QStringLiteral("Sunucuya Bağlan"), serverFrame_),
                           QStringLiteral("BitBtn1"), QRect(8, 84, 233, 25));
    connectButton_->setAutoDefault(false);
    QFont bold = connectButton_->font();
    bold.setBold(true);
    connectButton_->setFont(bold);
    textLabel(serverFrame_, QStringLiteral("lblFirmalar"),
              QStringLiteral("Tanımların Aktarılacağı Veritabanını Seçiniz :"), QPoint(7, 120),
              Qt::black, false);
    databaseList_ = named(new QComboBox(serverFrame_), QStringLiteral("dblcboxFirmalar"),
                          QRect(8, 135, 233, 21));
    databaseList_->setEditable(true);
    databaseList_->setInsertPolicy(QComboBox::NoInsert);
    textLabel(serverFrame_, QStringLiteral("lblKaynakDosya"),
              QStringLiteral("Aktarılacak Excel Dosyasını (Kaynak) Seçiniz :"), QPoint(7, 162),
              Qt::black, false);
    workbookField_ =
        named(new FileNameEdit(QStringLiteral("Excel Dosyası (*.xls)|*.xls"), serverFrame_),
              QStringLiteral("rxfeKaynakDosya"), QRect(7, 178, 233, 22));
}

void TfAktar::createLowerRow() {
    progressBar_ =
        named(new QProgressBar(this), QStringLiteral("pbAktar"), QRect(16, 229, 409, 13));
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    formatButton_ =
        pictureButton(this, QStringLiteral("bbtnFormat"), QStringLiteral("Gerekli &Excel Formatı"),
                      Picture::Format, QRect(16, 246, 145, 25));
    transferButton_ = pictureButton(this, QStringLiteral("bbtnAktar"), QStringLiteral("&Aktar"),
                                    Picture::Transfer, QRect(224, 246, 97, 25));
    closeButton_ = pictureButton(this, QStringLiteral("bbtnKapat"), QStringLiteral("&Kapat"),
                                 Picture::Door, QRect(328, 246, 97, 25));
}

// The window's order rgSecenekler, GroupBox1, the three lower buttons; inside GroupBox1 the
// file name, the database list, server, user, password and "Sunucuya Bağlan".
void TfAktar::setTabOrders() {
    QList<QWidget*> order;
    for (QAbstractButton* entry : kindChoice_->buttons())
        order << entry;
    order << workbookField_->edit() << databaseList_ << serverField_ << userField_ << passwordField_
          << connectButton_ << formatButton_ << transferButton_ << closeButton_;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void TfAktar::connectHandlers() {
    connect(kindChoice_, &QButtonGroup::idClicked, this, &TfAktar::rgSeceneklerClick);
    connect(connectButton_, &QPushButton::clicked, this, &TfAktar::BitBtn1Click);
    connect(transferButton_, &QPushButton::clicked, this, &TfAktar::bbtnAktarClick);
    connect(formatButton_, &QPushButton::clicked, this, &TfAktar::bbtnFormatClick);
    connect(closeButton_, &QPushButton::clicked, this, &TfAktar::bbtnKapatClick);
}

void TfAktar::setResultWindow(TfSonuc& result) { resultWindow_ = &result; }

void TfAktar::FormCreate() {
    settings_ = readSettings(settingsPath_);
    serverField_->setText(settings_.serverAdi);
    listConnection_.setSettings(settings_.engine);
    targetConnection_.setSettings(settings_.engine);
    databaseList_->clear();
}

void TfAktar::rgSeceneklerClick() {
    findChild<QWidget*>(QStringLiteral("lblFirmalar"))->show();
    databaseList_->show();
}

Login TfAktar::typedLogin(const QString& database) const {
    return {serverField_->text(), database, userField_->text(), passwordField_->text()};
}

void TfAktar::BitBtn1Click() {
    databaseList_->clear();
    try {
        databaseList_->addItems(listCompanyDatabases(listConnection_, typedLogin({})));
    } catch (const ConnectionError& e) {
        showError(this, QStringLiteral("Hata:") + e.message());
        return;
    } catch (const Error& e) {
        showError(this, e.message());
        return;
    }
    databaseList_->setCurrentIndex(-1); // the user picks; nothing is chosen for them
    showMessage(this, QStringLiteral("Sunucuya Bağlandı!. Firma seçiniz"));
    databaseList_->setFocus();
    databaseList_->showPopup();
}

void TfAktar::bbtnAktarClick() {
    const QString workbook = workbookField_->fileName();
    if (databaseList_->count() == 0) {
        showMessage(this,
                    QStringLiteral("Lütfen Sunucu ayarlarını kontrol edip. Sunucuya bağlanın!"));
        serverField_->setFocus();
        return;
    }
    if (databaseList_->currentText().isEmpty()) {
        showMessage(this, QStringLiteral("Firma seçiniz!"));
        databaseList_->setFocus();
        return;
    }
    transfer(workbook);
}

bool TfAktar::workbookChosenAndConfirmed(const QString& workbook) {
    if (workbook.isEmpty()) {
        showWarning(this, QStringLiteral("Lütfen Kaynak Dosyayı Seçiniz..."));
        return false;
    }
    return confirm(this, QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?"));
}

void TfAktar::transfer(const QString& workbook) {
    Q_ASSERT(resultWindow_);
    if (!resultWindow_)
        return;
    RunServices services{regional_, progress_, *resultWindow_, cursor_};
    running_ = true;
    const auto done = qScopeGuard([this] { running_ = false; });
    try {
        transferWorkbook(targetConnection_, typedLogin(databaseList_->currentText()), chosenKind(),
                         workbook, services, [&] { return workbookChosenAndConfirmed(workbook); });
    } catch (const ConnectionError& e) {
        showError(this, QStringLiteral("Hata:") + e.message());
    } catch (const Error& e) {
        showError(this, e.message());
    }
}

// A run lets the desktop's requests through to stay responsive; closing waits until it ends.
void TfAktar::closeEvent(QCloseEvent* event) {
    if (running_)
        event->ignore();
    else
        FixedDialog::closeEvent(event);
}

void TfAktar::bbtnFormatClick() {
    formatWindow_ = openFormatWindow(chosenKind().index, this);
    if (formatWindow_)
        formatWindow_->exec();
}

void TfAktar::bbtnKapatClick() { close(); }

const ImportKind& TfAktar::chosenKind() const { return *importKind(kindChoice_->checkedId()); }

} // namespace garvina
