/*
 * Drives the import window: the user logs in to a server, picks a database, an import kind and a
 * workbook, then starts the transfer. The constructor builds the controls, wires them and loads
 * the settings. Listing the databases and transferring a workbook each run on another thread, with
 * the login read from the fields beforehand; whatever a run must ask is sent back to the window's
 * thread. running_ marks either job as under way, and stopRequested_ carries the user's wish to
 * stop into a transfer. WhileRunning and WhileBusy undo their state on each way out, exceptions
 * included.
 */
#include "uAktar.h"

#include "Controls.h"
#include "Error.h"
#include "FileNameEdit.h"
#include "ImportKinds.h"
#include "MessageBoxes.h"
#include "OffWindowThread.h"
#include "PasswordBox.h"
#include "TurkishMarks.h"
#include "Usage.h"
#include "WindowThread.h"
#include "run/LayoutMatch.h"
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
#include <QToolButton>

#include <memory>

#include <new>

namespace garvina {

namespace {

// Returns the widget under its own type, so that creating, naming and placing it fit in one
// expression.
template <typename Widget>
Widget* named(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QLineEdit* textField(QWidget* parent, const QString& name, const QRect& geometry) {
    return named(new QLineEdit(parent), name, geometry);
}

// The documented file type, its caption naming every workbook the program reads.
QString workbookFilter() {
    // The part before the bar is the caption, with spaces between the patterns; the part after it
    // is the filter, with semicolons. For xls and csv alone the result would be "Excel Dosyası
    // (*.xls *.csv)|*.xls;*.csv".
    QStringList patterns;
    for (const QString& extension : usage::workbookExtensions() + usage::textExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Excel Dosyası (%1)|%2").arg(patterns.join(u' '), patterns.join(u';'));
}

} // namespace

// The busy cursor while the window waits for the server.
class TfAktar::WhileBusy {
public:
    explicit WhileBusy(TfAktar& window) : window_(window) { window_.cursor_.setBusy(true); }
    ~WhileBusy() { window_.cursor_.setBusy(false); }
    // A copy would clear the busy state when it died, while the first object still needed it.
    WhileBusy(const WhileBusy&) = delete;
    WhileBusy& operator=(const WhileBusy&) = delete;

private:
    TfAktar& window_;
};

// Keeps the window in its running state for one scope, so that an early return or an exception
// cannot leave the controls disabled.
class TfAktar::WhileRunning {
public:
    explicit WhileRunning(TfAktar& window) : window_(window) { window_.setRunning(true); }
    ~WhileRunning() { window_.setRunning(false); }
    WhileRunning(const WhileRunning&) = delete;
    WhileRunning& operator=(const WhileRunning&) = delete;

private:
    TfAktar& window_;
};

// The order matters: the tab order and the connections need every control to exist, the progress
// sink needs the bar, and FormCreate() writes into the fields.
TfAktar::TfAktar(const QString& settingsPath, QWidget* parent)
    : FixedDialog(QSize(442, 288), parent), targetConnection_(QStringLiteral("DBHEDEF")),
      settingsPath_(settingsPath), regional_(Regional::system()) {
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
    // Whole pixels per entry, the remainder staying at the bottom: 8 kinds would give 187 / 8 =
    // 23. The list of kinds must not be empty, or this divides by zero.
    const int step = (211 - top - 6) / int(kinds.size());
    for (const ImportKind& kind : kinds) {
        auto* entry = new QRadioButton(kind.option, optionsFrame_);
        // Centres a button 17 high in its step. With a step of 23, the entry of index 2 stands at
        // 18 + 46 + 3 = 67.
        entry->setGeometry(8, top + kind.index * step + (step - 17) / 2, 144, 17);
        // The kind's index becomes the button's id, which chosenKind() later turns back into the
        // kind.
        kindChoice_->addButton(entry, kind.index);
    }
    kindChoice_->button(0)->setChecked(true);
    // Called once by hand, because the first entry was checked before the signal below is
    // connected.
    tabOnlyToChosenEntry();
    connect(kindChoice_, &QButtonGroup::idToggled, this, &TfAktar::tabOnlyToChosenEntry);
}

// Tab enters the option list at its chosen entry and leaves it; the arrows move within.
void TfAktar::tabOnlyToChosenEntry() {
    // ClickFocus leaves out Tab, so just the checked entry is a tab stop. A change of choice
    // toggles two buttons and so runs this twice; the second run changes nothing that matters.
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
    // Enter in the password field clicks this button through a connection of its own, made in
    // connectHandlers(), so it need not be a dialog's automatic default.
    connectButton_->setAutoDefault(false);
    QFont bold = connectButton_->font();
    bold.setBold(true);
    connectButton_->setFont(bold);
    textLabel(serverFrame_, QStringLiteral("lblFirmalar"),
              QStringLiteral("Tanımların Aktarılacağı Veritabanını Seçiniz :"), QPoint(7, 120),
              Qt::black, false);
    databaseList_ = named(new QComboBox(serverFrame_), QStringLiteral("dblcboxFirmalar"),
                          QRect(8, 135, 233, 21));
    // Editable, so a database name may also be typed; NoInsert keeps typed text out of the items,
    // so count() reflects the listing alone.
    databaseList_->setEditable(true);
    databaseList_->setInsertPolicy(QComboBox::NoInsert);
    keepMarksInPopup(databaseList_);
    textLabel(serverFrame_, QStringLiteral("lblKaynakDosya"),
              QStringLiteral("Aktarılacak Excel Dosyasını (Kaynak) Seçiniz :"), QPoint(7, 162),
              Qt::black, false);
    workbookField_ = named(new FileNameEdit(workbookFilter(), serverFrame_),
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
// file name and its browse button, the database list, server, user, password and "Sunucuya
// Bağlan".
void TfAktar::setTabOrders() {
    // Holds every option entry, though Tab stops at the checked one alone: which entry that is
    // changes with the choice, while this order is set once.
    QList<QWidget*> order;
    for (QAbstractButton* entry : kindChoice_->buttons())
        order << entry;
    order << workbookField_->edit() << workbookField_->browseButton() << databaseList_
          << serverField_ << userField_ << passwordField_ << connectButton_ << formatButton_
          << transferButton_ << closeButton_;
    // setTabOrder() links two widgets at a time, so each pair has to start with the widget that
    // ended the pair before.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void TfAktar::connectHandlers() {
    connect(kindChoice_, &QButtonGroup::idClicked, this, &TfAktar::rgSeceneklerClick);
    connect(connectButton_, &QPushButton::clicked, this, &TfAktar::BitBtn1Click);
    // click() does nothing on a disabled button, so Enter cannot start a listing while the window
    // is running.
    connect(passwordField_, &QLineEdit::returnPressed, connectButton_, &QPushButton::click);
    connect(transferButton_, &QPushButton::clicked, this, &TfAktar::bbtnAktarClick);
    connect(formatButton_, &QPushButton::clicked, this, &TfAktar::bbtnFormatClick);
    connect(closeButton_, &QPushButton::clicked, this, &TfAktar::bbtnKapatClick);
}

// Keeps the address and takes no ownership: the result window must be set before the first
// transfer and live through each run.
void TfAktar::setResultWindow(TfSonuc& result) { resultWindow_ = &result; }

// Runs at the end of the constructor. The settings are read this once, so a later change to the
// file shows when the window is next created.
void TfAktar::FormCreate() {
    settings_ = readSettings(settingsPath_);
    serverField_->setText(settings_.serverAdi);
    targetConnection_.setSettings(settings_.engine);
    databaseList_->clear();
}

void TfAktar::rgSeceneklerClick() {
    // No member holds this label, so it is found by the object name given in createServerFrame().
    // The two names must match, since the result is used without a null check.
    findChild<QWidget*>(QStringLiteral("lblFirmalar"))->show();
    databaseList_->show();
}

// Takes the field texts as plain values on the window's thread, so that the work on another thread
// need not touch a widget. The database is empty when the databases are still to be listed.
Login TfAktar::typedLogin(const QString& database) const {
    return {serverField_->text(), database, userField_->text(), passwordField_->text()};
}

// The listing works on a thread of its own: a server that accepts and never answers keeps the
// window painted, saying what it waits for, and "&Kapat" gives up the wait. Each try has a
// connection of its own, which a try given up keeps until it ends.
void TfAktar::BitBtn1Click() {
    if (running_)
        return;
    // Emptied before the try, so that names from an earlier server cannot be picked if this one
    // fails; bbtnAktarClick() refuses an empty list.
    databaseList_->clear();
    const Login login = typedLogin({});
    auto connection = std::make_shared<Database>(QStringLiteral("dbList"), settings_.engine);
    // Shared with the work, like the connection: a try given up may still write here after this
    // method has returned.
    auto names = std::make_shared<QStringList>();
    try {
        // Both guards live inside the try block, so the cursor is normal and the controls are
        // enabled again before a handler below opens its error box.
        const WhileRunning waits(*this);
        const WhileBusy busy(*this);
        showConnecting();
        // The work captures copies and shared pointers, not the window. A false result, as after
        // giving up, ends the method without a message, and the names are left unread.
        if (!listing_.run(
                [connection, names, login] { *names = listCompanyDatabases(*connection, login); }))
            return;
    } catch (const ConnectionError& e) {
        // Caught ahead of the general Error, so that a failed connection gets its prefix.
        showError(this, QStringLiteral("Hata:") + e.message());
        return;
    } catch (const Error& e) {
        showError(this, e.message());
        return;
    }
    databaseList_->addItems(*names);
    // Adding items to an empty box selects the first one; -1 takes that back and leaves the text
    // empty, which bbtnAktarClick() turns away.
    databaseList_->setCurrentIndex(-1); // the user picks; nothing is chosen for them
    showMessage(this, QStringLiteral("Sunucuya Bağlandı!. Firma seçiniz"));
    databaseList_->setFocus();
    databaseList_->showPopup();
}

void TfAktar::showConnecting() {
    // A range of 0 to 1 at value 0 gives a still, empty bar; 0 to 0 would make QProgressBar show
    // its moving busy display.
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    showStatus(progressBar_, QStringLiteral("Sunucuya bağlanılıyor…"));
}

void TfAktar::bbtnAktarClick() {
    const QString workbook = workbookField_->fileName();
    // Tested before the text, so a typed database name is not enough: a listing must have filled
    // the box first. A missing workbook is reported later, by workbookChosenAndConfirmed(), once
    // the target is open.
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
    // Tested first, so nobody is asked to confirm a transfer that has no source. Declining the
    // question also gives false, but without a further message.
    if (workbook.isEmpty()) {
        showWarning(this, QStringLiteral("Lütfen Kaynak Dosyayı Seçiniz..."));
        return false;
    }
    return confirm(this, QStringLiteral("Verileri Aktarmak İstediğinizden Emin misiniz?"));
}

// The run works on a thread of its own, so that the window stays painted and "&Kapat" can stop
// it; what it asks of the user is asked here, on the window's thread.
void TfAktar::transfer(const QString& workbook) {
    Q_ASSERT(resultWindow_);
    if (!resultWindow_)
        return;
    // The services refer to members and, through the callbacks, to locals of this method, so the
    // work must have ended before this method returns.
    RunServices services{regional_, progress_, *resultWindow_, cursor_};
    services.stopRequested = &stopRequested_;
    bool passwordDeclined = false;
    services.askWorkbookPassword = [this, &passwordDeclined](const QString& reason) {
        std::optional<QString> password;
        // Waits for the answer, since the box writes into a local of the calling thread.
        runOnThreadOfAndWait(this, [&] {
            password = askPassword(this, reason + QStringLiteral(".\nParolayı yazınız:"));
        });
        // Each call overwrites this, so the last answer counts: a password typed at one prompt and
        // a cancel at the next leave it true, and the password error is then not shown.
        passwordDeclined = !password;
        return password;
    };
    // Asked by the run between opening the target and importing. A stop already requested gives
    // false without a question and leaves the stopping text on the bar; otherwise the connecting
    // text is cleared first.
    const auto proceed = [&] {
        bool go = false;
        runOnThreadOfAndWait(this, [&] {
            if (stopRequested_)
                return;
            endStatus();
            go = workbookChosenAndConfirmed(workbook);
        });
        return go;
    };
    // Login and kind are fixed here, before the thread starts, so the run does not read the
    // controls.
    const Login login = typedLogin(databaseList_->currentText());
    const ImportKind& kind = chosenKind();
    services.knownKinds = &importKinds();
    // Lets the user decide when the workbook's layout looks like another kind; anything but a
    // confirmation gives false.
    services.goOnDespiteLayout = [this, &kind](const ImportKind& likely) {
        bool go = false;
        runOnThreadOfAndWait(this, [&] { go = confirm(this, layoutQuestion(kind, likely)); });
        return go;
    };
    // Stands outside the try block, unlike in BitBtn1Click(), so the controls stay disabled until
    // this method ends, error boxes included. It also clears an old stop request, so it must come
    // before the work starts.
    const WhileRunning runs(*this);
    showConnecting();
    try {
        runOffWindowThread(
            [&] { transferWorkbook(targetConnection_, login, kind, workbook, services, proceed); });
    } catch (const ConnectionError& e) {
        showError(this, QStringLiteral("Hata:") + e.message());
    } catch (const WorkbookPasswordError& e) {
        // The user who cancels the password box has chosen not to go on.
        if (!passwordDeclined)
            showError(this, e.message());
    } catch (const Error& e) {
        showError(this, e.message());
    } catch (const std::bad_alloc&) {
        // Running out of memory is a standard exception and not an Error, so it needs a handler
        // and a text of its own.
        showError(this, QStringLiteral("Bellek yetmiyor"));
    }
}

// While the window waits for a server, "&Kapat" and the close box give up the wait; while a run
// works, they offer to stop it, and the window says at once that it stops.
void TfAktar::closeEvent(QCloseEvent* event) {
    // Tested before running_, which is also true during a listing; in the other order the user
    // would be asked about stopping a transfer that does not exist.
    if (listing_.waits()) {
        event->ignore();
        listing_.giveUp();
        return;
    }
    if (!running_) {
        FixedDialog::closeEvent(event);
        return;
    }
    // The window stays open even when the stop is confirmed; it can be closed once the run has
    // ended.
    event->ignore();
    if (!stopRequested_ && confirm(this, QStringLiteral("Aktarım durdurulsun mu?"))) {
        // Only a request: the run sees it through the pointer in its services. The flag is atomic
        // because the window's thread writes it while the run's thread reads it. Once it is set,
        // closing again asks nothing more.
        stopRequested_ = true;
        showStatus(progressBar_, QStringLiteral("Durduruluyor…"));
    }
}

// The window's controls wait while it works, all but "&Kapat".
void TfAktar::setRunning(bool running) {
    // The stop request is cleared on starting, not on ending, so each run begins without the one
    // before it showing through.
    running_ = running;
    if (running)
        stopRequested_ = false;
    else
        endStatus();
    // Disabling a group box disables its children, so the two frames cover the options, the login
    // fields, the database list and the file name. The casts give the braced list a single element
    // type.
    for (QWidget* control :
         {static_cast<QWidget*>(optionsFrame_), static_cast<QWidget*>(serverFrame_),
          static_cast<QWidget*>(formatButton_), static_cast<QWidget*>(transferButton_)})
        control->setEnabled(!running);
}

// The bar hides with its text; a run shows it again for its progress.
void TfAktar::endStatus() {
    showStatus(progressBar_, {});
    progressBar_->hide();
}

void TfAktar::bbtnFormatClick() {
    // The member is a QPointer, which turns null by itself when the window is deleted. Nothing
    // opens when openFormatWindow() returns null.
    formatWindow_ = openFormatWindow(chosenKind().index, this);
    if (formatWindow_)
        formatWindow_->exec();
}

// Goes through closeEvent(), so the button and the close box follow the same rules during a
// listing or a run.
void TfAktar::bbtnKapatClick() { close(); }

// Dereferenced without a check: createOptions() checks the first entry and an exclusive group
// keeps one checked, so the id is always that of a kind.
const ImportKind& TfAktar::chosenKind() const { return *importKind(kindChoice_->checkedId()); }

} // namespace garvina
