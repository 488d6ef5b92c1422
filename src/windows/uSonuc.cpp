/*
 * Collects what a run reports and shows it at the end as a list of failed rows with a count, which
 * can be saved as text or as a workbook. The reporting methods may be called from the run's
 * thread: they pass their work, with copies of the values, to the window's thread, so the fields
 * are changed there alone and need no lock. The expected order is clearLines, then rows and
 * notices, then setCount or setTally, which build the tooltip from them, and last showModal, which
 * waits until the window is closed.
 */
#include "uSonuc.h"

#include "Controls.h"
#include "Error.h"
#include "KeyboardReasons.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "TurkishMarks.h"
#include "WindowThread.h"
#include "run/FailureList.h"
#include "run/LayoutWorkbooks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace garvina {

namespace {

// The result window is used with the normal cursor, whatever the run has set.
class NormalCursor {
public:
    // Pushed on top of the cursor the run has set; the destructor takes it off again and the run's
    // cursor returns.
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

    headerLabel_ = textLabel(this, QStringLiteral("lblAciklama"),
                             QStringLiteral("Aktarılamayan Kayıtların CARI KOD ' ları :"),
                             QPoint(16, 8), clRed, true);
    failureList_ = new QListWidget(this);
    failureList_->setObjectName(QStringLiteral("lboxAktarilmayanlar"));
    failureList_->setGeometry(16, 24, 281, 105);
    failureList_->setSelectionMode(QAbstractItemView::SingleSelection);
    failureList_->setSortingEnabled(false);
    failureList_->setUniformItemSizes(true);
    keepMarksInItems(failureList_);
    showReasonsToKeyboard(failureList_);
    countCaption_ = textLabel(this, QStringLiteral("Label2"),
                              QStringLiteral("Başarıyla Aktarılan Kayıt Sayısı :"), QPoint(17, 136),
                              clGreen, true);
    countLabel_ = textLabel(this, QStringLiteral("lblAdet"), QStringLiteral("0"), QPoint(205, 138),
                            clGreen, true);
    helpButton_ = pictureButton(this, QStringLiteral("bbtnYardim"), QStringLiteral("&Yardım"),
                                Picture::Help, QRect(64, 160, 75, 25));
    saveButton_ = pictureButton(this, QStringLiteral("bbtnSakla"), QStringLiteral("&Sakla"),
                                Picture::Save, QRect(144, 160, 75, 25));
    closeButton_ = pictureButton(this, QStringLiteral("bbtnKapat"), QStringLiteral("&Kapat"),
                                 Picture::Door, QRect(224, 160, 75, 25));
    // The documented text list first; the workbook of the failed rows beside it.
    saveDialog_ = new SaveDialog(
        QStringLiteral("sdSonuc"),
        QStringLiteral("Text Dosyası (*.txt)|*.txt|Excel Çalışma Kitabı (*.xlsx)|*.xlsx"), this);

    // Tab goes from the list to closing, help and saving, which differs from the buttons' order on
    // screen.
    setTabOrder(failureList_, closeButton_);
    setTabOrder(closeButton_, helpButton_);
    setTabOrder(helpButton_, saveButton_);

    connect(helpButton_, &QPushButton::clicked, this, &TfSonuc::bbtnYardimClick);
    connect(saveButton_, &QPushButton::clicked, this, &TfSonuc::bbtnSaklaClick);
    connect(closeButton_, &QPushButton::clicked, this, &TfSonuc::bbtnKapatClick);
}

namespace {
constexpr int NoticesShown = 10; // in the count's tooltip
}

void TfSonuc::clearLines() {
    // Queued calls from one thread run in the order sent, so lines a run adds after this are not
    // wiped. The labels and the tooltip stay as they are until set again.
    runOnThreadOf(this, [this] {
        failureList_->clear();
        unchangedRows_ = 0;
        tally_.clear();
        failedRows_ = {};
        notices_.clear();
        noticeCount_ = noticeRows_ = lastNoticeRow_ = 0;
    });
}

void TfSonuc::addUnchangedRow(const QString&) {
    runOnThreadOf(this, [this] { ++unchangedRows_; });
}

// A run names its notices in row order.
void TfSonuc::addNotice(const Notice& notice) {
    runOnThreadOf(this, [this, notice] {
        // Notices past the tenth are counted but not kept: after 13, notices_ holds 10 lines and
        // noticeCount_ is 13.
        if (++noticeCount_ <= NoticesShown)
            notices_ << notice.line();
        // Counts rows, not notices, by comparing with the row before: rows 5, 5, 8 give 2. It
        // relies on row order, as 5, 8, 5 would give 3, and on row numbers other than 0, the value
        // clearLines sets.
        if (notice.row != lastNoticeRow_)
            ++noticeRows_;
        lastNoticeRow_ = notice.row;
    });
}

void TfSonuc::addLine(const QString& line, const QString& reason) {
    runOnThreadOf(this, [this, line, reason] {
        // Given the list as parent, the item appends itself and belongs to the list, whose clear()
        // deletes it.
        auto* item = new QListWidgetItem(line, failureList_);
        item->setToolTip(reason);
    });
}

void TfSonuc::setHeader(const QString& header) {
    runOnThreadOf(this, [this, header] { setLabelText(headerLabel_, header); });
}

void TfSonuc::setCount(int count) {
    runOnThreadOf(this, [this, count] {
        setLabelText(countLabel_, QString::number(count));
        showCountTooltip();
    });
}

void TfSonuc::setTally(const QString& tally) {
    runOnThreadOf(this, [this, tally] {
        tally_ = tally;
        showCountTooltip();
    });
}

void TfSonuc::setFailedRows(const FailedRows& rows) {
    // Kept apart from the list: the workbook is written from these rows, the text file from the
    // list's lines.
    runOnThreadOf(this, [this, rows] { failedRows_ = rows; });
}

void TfSonuc::showCountTooltip() {
    const QString tooltip = countTooltip();
    countLabel_->setToolTip(tooltip);
    countCaption_->setToolTip(tooltip);
    countLabel_->setAccessibleDescription(tooltip); // for a screen reader
}

// One line each: the rows that changed nothing, the rows with a value changed and their first
// notices, the tally.
QString TfSonuc::countTooltip() const {
    QStringList lines;
    if (unchangedRows_ > 0)
        lines << QStringLiteral("Bunların %1 tanesi hiçbir stok kartına uymadı; hiçbir şey "
                                "değişmedi.")
                     .arg(unchangedRows_);
    if (noticeRows_ > 0) {
        lines << QStringLiteral("%1 satırda bir değer çalışma kitabındaki gibi aktarılmadı:")
                     .arg(noticeRows_);
        lines << notices_;
        // With 13 notices and 10 kept, the line speaks of 3 more.
        if (noticeCount_ > notices_.size())
            lines << QStringLiteral("… ve %1 uyarı daha").arg(noticeCount_ - notices_.size());
    }
    if (!tally_.isEmpty())
        lines << tally_;
    return lines.join(u'\n');
}

void TfSonuc::showModal() {
    // From a run on another thread this is posted behind the updates sent before it, so the window
    // opens with them applied; that thread then stands still until exec() returns.
    runOnThreadOfAndWait(this, [this] {
        const NormalCursor normal;
        exec();
    });
}

void TfSonuc::bbtnYardimClick() { showInformation(this, resultHelpText()); }

// "&Hayır" to overwriting goes back to the dialog, which offers the name chosen.
void TfSonuc::bbtnSaklaClick() {
    // The list alone decides: without lines in it the save dialog does not open for either format.
    if (failureList_->count() == 0)
        return;
    QString fileName;
    bool asWorkbook = false;
    do {
        if (!saveDialog_->execute(this))
            return;
        const QString chosen = saveDialog_->fileName();
        // Type 1 is the second entry of the filter given in the constructor, the workbook;
        // changing that order changes this number. A workbook name wins even when the text type is
        // chosen.
        asWorkbook = isWorkbookName(chosen) || saveDialog_->fileType() == 1;
        fileName = asWorkbook ? workbookFileName(chosen) : failureListFileName(chosen);
    } while (!mayOverwrite(this, fileName));
    save(fileName, asWorkbook);
}

void TfSonuc::save(const QString& fileName, bool asWorkbook) {
    // An Error while writing is shown as a message, and the window keeps its data, so saving can
    // be tried again.
    try {
        if (asWorkbook)
            writeFailuresWorkbook(failedRows_, fileName);
        else
            writeFailureList(fileName, lines());
    } catch (const Error& error) {
        showError(this, error.message());
    }
}

void TfSonuc::bbtnKapatClick() { close(); }

QStringList TfSonuc::lines() const {
    QStringList texts;
    // Takes the lines in display order; the reasons, held in tooltips, are left out.
    for (int row = 0; row < failureList_->count(); ++row)
        texts += failureList_->item(row)->text();
    return texts;
}

} // namespace garvina
