#include "uAktar.h"

#include "Controls.h"
#include "Error.h"
#include "FileNameEdit.h"
#include "ImportKinds.h"
#include "MessageBoxes.h"
#include "run/ImportRun.h"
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

// Closes a connection whichever way the command ends.
class ClosesOnExit {
public:
    explicit ClosesOnExit(Database& database) : database_(database) {}
    ~ClosesOnExit() { database_.close(); }
    ClosesOnExit(const ClosesOnExit&) = delete;
    ClosesOnExit& operator=(const ClosesOnExit&) = delete;

private:
    Database& database_;
};

} // namespace

TfAktar::TfAktar(const QString& settingsPath, QWidget* parent)
    : FixedDialog(QSize(442, 288), parent), dbList(QStringLiteral("dbList")),
      dbHEDEF(QStringLiteral("DBHEDEF")), settingsPath_(settingsPath),
      regional_(Regional::system()) {
    setObjectName(QStringLiteral("fAktar"));
    setWindowTitle(QStringLiteral("Veri Aktarımı  ( Excel --> Garvina )"));
    createOptions();
    createServerFrame();
    createLowerRow();
    setTabOrders();
    connectHandlers();
    progress_.setBar(pbAktar);
    FormCreate();
}

TfAktar::~TfAktar() = default;

void TfAktar::createOptions() {
    rgSecenekler = named(new QGroupBox(QStringLiteral("Aktarım Seçenekleri"), this),
                         QStringLiteral("rgSecenekler"), QRect(16, 16, 156, 211));
    rgSeceneklerItems = new QButtonGroup(rgSecenekler);
    // The entries share the frame's height below its caption, as an option list lays them out.
    const auto& kinds = importKinds();
    const int top = 18;
    const int step = (211 - top - 6) / int(kinds.size());
    for (const ImportKind& kind : kinds) {
        auto* entry = new QRadioButton(kind.option, rgSecenekler);
        entry->setGeometry(8, top + kind.index * step + (step - 17) / 2, 144, 17);
        rgSeceneklerItems->addButton(entry, kind.index);
    }
    rgSeceneklerItems->button(0)->setChecked(true);
    tabOnlyToChosenEntry();
    connect(rgSeceneklerItems, &QButtonGroup::idToggled, this, &TfAktar::tabOnlyToChosenEntry);
}

// Tab enters the option list at its chosen entry and leaves it; the arrows move within.
void TfAktar::tabOnlyToChosenEntry() {
    for (QAbstractButton* entry : rgSeceneklerItems->buttons())
        entry->setFocusPolicy(entry->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfAktar::createServerFrame() {
    GroupBox1 = named(new QGroupBox(this), QStringLiteral("GroupBox1"), QRect(177, 16, 256, 211));
    Label1 = textLabel(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Sql Sunucu"),
                       QPoint(8, 14), Qt::black, false);
    EditServer = textField(GroupBox1, QStringLiteral("EditServer"), QRect(80, 11, 161, 21));
    Label2 = textLabel(GroupBox1, QStringLiteral("Label2"), QStringLiteral("Sunucu User"),
                       QPoint(8, 38), Qt::black, false);
    EditUser = textField(GroupBox1, QStringLiteral("EditUser"), QRect(80, 35, 161, 21));
    EditUser->setText(QStringLiteral("GARVINA"));
    Label3 = textLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Sunucu Şifre"),
                       QPoint(8, 62), Qt::black, false);
    EditPassword = textField(GroupBox1, QStringLiteral("EditPassword"), QRect(80, 59, 161, 21));
    EditPassword->setEchoMode(QLineEdit::Password);
    BitBtn1 = named(new QPushButton(QStringLiteral("Sunucuya Bağlan"), GroupBox1),
                    QStringLiteral("BitBtn1"), QRect(8, 84, 233, 25));
    BitBtn1->setAutoDefault(false);
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
    lblFirmalar = textLabel(GroupBox1, QStringLiteral("lblFirmalar"),
                            QStringLiteral("Tanımların Aktarılacağı Veritabanını Seçiniz :"),
                            QPoint(7, 120), Qt::black, false);
    dblcboxFirmalar =
        named(new QComboBox(GroupBox1), QStringLiteral("dblcboxFirmalar"), QRect(8, 135, 233, 21));
    dblcboxFirmalar->setEditable(true);
    dblcboxFirmalar->setInsertPolicy(QComboBox::NoInsert);
    lblKaynakDosya = textLabel(GroupBox1, QStringLiteral("lblKaynakDosya"),
                               QStringLiteral("Aktarılacak Excel Dosyasını (Kaynak) Seçiniz :"),
                               QPoint(7, 162), Qt::black, false);
    rxfeKaynakDosya =
        named(new FileNameEdit(QStringLiteral("Excel Dosyası (*.xls)|*.xls"), GroupBox1),
              QStringLiteral("rxfeKaynakDosya"), QRect(7, 178, 233, 22));
}

void TfAktar::createLowerRow() {
    pbAktar = named(new QProgressBar(this), QStringLiteral("pbAktar"), QRect(16, 229, 409, 13));
    pbAktar->setTextVisible(false);
    pbAktar->hide();
    bbtnFormat =
        pictureButton(this, QStringLiteral("bbtnFormat"), QStringLiteral("Gerekli &Excel Formatı"),
                      Picture::Format, QRect(16, 246, 145, 25));
    bbtnAktar = pictureButton(this, QStringLiteral("bbtnAktar"), QStringLiteral("&Aktar"),
                              Picture::Transfer, QRect(224, 246, 97, 25));
    bbtnKapat = pictureButton(this, QStringLiteral("bbtnKapat"), QStringLiteral("&Kapat"),
                              Picture::Door, QRect(328, 246, 97, 25));
}

// The window's order rgSecenekler, GroupBox1, the three lower buttons; inside GroupBox1 the
// file name, the database list, server, user, password and "Sunucuya Bağlan".
void TfAktar::setTabOrders() {
    QList<QWidget*> order;
    for (QAbstractButton* entry : rgSeceneklerItems->buttons())
        order << entry;
    order << rxfeKaynakDosya->edit() << dblcboxFirmalar << EditServer << EditUser << EditPassword
          << BitBtn1 << bbtnFormat << bbtnAktar << bbtnKapat;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void TfAktar::connectHandlers() {
    connect(rgSeceneklerItems, &QButtonGroup::idClicked, this, &TfAktar::rgSeceneklerClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfAktar::BitBtn1Click);
    connect(bbtnAktar, &QPushButton::clicked, this, &TfAktar::bbtnAktarClick);
    connect(bbtnFormat, &QPushButton::clicked, this, &TfAktar::bbtnFormatClick);
    connect(bbtnKapat, &QPushButton::clicked, this, &TfAktar::bbtnKapatClick);
}

void TfAktar::FormCreate() {
    settings_ = readSettings(settingsPath_);
    EditServer->setText(settings_.serverAdi);
    dbList.setSettings(settings_.engine);
    dbHEDEF.setSettings(settings_.engine);
    dblcboxFirmalar->clear();
}

void TfAktar::rgSeceneklerClick() {
    lblFirmalar->show();
    dblcboxFirmalar->show();
}

void TfAktar::BitBtn1Click() {
    dblcboxFirmalar->clear();
    dbList.close();
    dbList.params() = Database::paramLines(EditServer->text(), QStringLiteral("master"),
                                           EditUser->text(), EditPassword->text());
    try {
        dbList.open();
    } catch (const Error& e) {
        showError(this, QStringLiteral("Hata:") + e.message());
        return;
    }
    try {
        const ClosesOnExit closes(dbList);
        dblcboxFirmalar->addItems(dbList.databaseNames());
        dblcboxFirmalar->setCurrentIndex(-1); // the user picks; nothing is chosen for them
    } catch (const Error& e) {
        showError(this, e.message());
        return;
    }
    showMessage(this, QStringLiteral("Sunucuya Bağlandı!. Firma seçiniz"));
    dblcboxFirmalar->setFocus();
    dblcboxFirmalar->showPopup();
}

void TfAktar::bbtnAktarClick() {
    const QString path = rxfeKaynakDosya->fileName();
    if (dblcboxFirmalar->count() == 0) {
        showMessage(this,
                    QStringLiteral("Lütfen Sunucu ayarlarını kontrol edip. Sunucuya bağlanın!"));
        EditServer->setFocus();
        return;
    }
    if (dblcboxFirmalar->currentText().isEmpty()) {
        showMessage(this, QStringLiteral("Firma seçiniz!"));
        dblcboxFirmalar->setFocus();
        return;
    }
    dbHEDEF.close();
    dbHEDEF.params() = Database::paramLines(EditServer->text(), dblcboxFirmalar->currentText(),
                                            EditUser->text(), EditPassword->text());
    try {
        dbHEDEF.open();
    } catch (const Error& e) {
        showError(this, QStringLiteral("Hata:") + e.message());
        return;
    }
    const ClosesOnExit closes(dbHEDEF);
    if (path.isEmpty()) {
        showWarning(this, QStringLiteral("Lütfen Kaynak Dosyayı Seçiniz..."));
        return;
    }
    if (!confirm(this, QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?")))
        return;
    transfer(path);
}

void TfAktar::transfer(const QString& path) {
    try {
        runImporter(importKindIndex(), path);
    } catch (const Error& e) {
        showError(this, e.message());
    }
}

void TfAktar::runImporter(int index, const QString& path) {
    switch (index) {
    case 0: CariAktar(path); break;
    case 1: StokAktar(path); break;
    case 2: IscilikAktar(path); break;
    case 3: AracAktar(path); break;
    case 4: AlisFiyatAktar(path); break;
    default: break;
    }
}

void TfAktar::CariAktar(const QString& path) { runKind(*importKind(0), path); }
void TfAktar::StokAktar(const QString& path) { runKind(*importKind(1), path); }
void TfAktar::IscilikAktar(const QString& path) { runKind(*importKind(2), path); }
void TfAktar::AracAktar(const QString& path) { runKind(*importKind(3), path); }
void TfAktar::AlisFiyatAktar(const QString& path) { runKind(*importKind(4), path); }

void TfAktar::runKind(const ImportKind& kind, const QString& path) {
    RunServices services{dbHEDEF, regional_, progress_, *fSonuc, cursor_};
    running_ = true;
    const auto done = qScopeGuard([this] { running_ = false; });
    runImport(kind, path, services);
}

// A run lets the desktop's requests through to stay responsive; closing waits until it ends.
void TfAktar::closeEvent(QCloseEvent* event) {
    if (running_)
        event->ignore();
    else
        FixedDialog::closeEvent(event);
}

void TfAktar::bbtnFormatClick() {
    fFormat = openFormatWindow(importKindIndex(), this);
    if (fFormat)
        fFormat->exec();
}

void TfAktar::ImageGoster(const QString& name) {
    if (fFormat)
        garvina::ImageGoster(*fFormat, name);
}

void TfAktar::bbtnKapatClick() { close(); }

int TfAktar::importKindIndex() const { return rgSeceneklerItems->checkedId(); }

} // namespace garvina
