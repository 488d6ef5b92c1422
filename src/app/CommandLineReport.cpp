/*
 * Turns the calls of a run into terminal text: a progress line redrawn in place on standard error,
 * and a report whose failure lines are collected until showModal sends them to standard output.
 * Reasons and notices leave during the run through writeError. Header, count and tally must be set
 * before showModal, which prints what they hold at that moment.
 */
#include "CommandLineReport.h"

#include <cstdio>
#include <unistd.h>

namespace garvina {

namespace {

void write(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
}

} // namespace

TerminalProgress::TerminalProgress() : terminal_(isatty(fileno(stderr)) == 1) {}

void TerminalProgress::setPosition(int position) {
    position_ = position;
    // The last position is drawn even inside the 100 ms pause: with a maximum of 101, position 100
    // gives 100 + 1 >= 101, so the line ends as "100 / 100".
    if (visible_ &&
        (!sinceDraw_.isValid() || sinceDraw_.elapsed() >= 100 || position_ + 1 >= maximum_))
        draw();
}

void TerminalProgress::setVisible(bool visible) {
    if (terminal_ && visible_ && !visible)
        write(stderr, QStringLiteral("\n"));
    visible_ = visible;
    if (visible_)
        draw();
}

void TerminalProgress::draw() {
    if (!terminal_)
        return;
    // The bar's maximum is one more than the data rows.
    const int rows = qMax(0, maximum_ - 1);
    write(stderr, QStringLiteral("\r%1 / %2").arg(position_).arg(rows));
    std::fflush(stderr);
    sinceDraw_.restart();
}

void StandardOutputReport::addLine(const QString& line, const QString& reason) {
    lines_.append(line);
    if (!reason.isEmpty())
        writeError(line + QStringLiteral(": ") + reason.simplified() + u'\n');
}

void StandardOutputReport::addUnchangedRow(const QString& note) {
    writeError(note.simplified() + u'\n');
}

void StandardOutputReport::addNotice(const Notice& notice) {
    writeError(notice.line().simplified() + u'\n');
}

void StandardOutputReport::writeError(const QString& text) {
    write(stderr, text);
    // A timer not yet started counts as due, so the first message is flushed at once; a later one
    // may wait for the next call or showModal.
    if (!sinceErrorsSent_.isValid() || sinceErrorsSent_.hasExpired(100)) {
        std::fflush(stderr);
        sinceErrorsSent_.restart();
    }
}

void StandardOutputReport::showModal() {
    std::fflush(stderr);
    // in pieces: a million failure lines would be held twice more as one text
    QString text = header_ + u'\n';
    for (const QString& line : lines_) {
        text += line + u'\n';
        if (text.size() >= 1 << 16) {
            write(stdout, text);
            text.resize(0);
        }
    }
    write(stdout, text);
    writeReportLine(QStringLiteral("Başarıyla Aktarılan Kayıt Sayısı : %1").arg(count_));
    if (!tally_.isEmpty())
        write(stderr, tally_ + u'\n');
}

void bufferStandardError() {
    // Static because the stream goes on using the buffer after this function returns.
    static char buffer[1 << 16];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

void writeReportLine(const QString& line) {
    write(stdout, line + u'\n');
    // ferror stays set after a failed write, so a piece lost earlier in showModal also brings this
    // line to standard error.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        write(stderr, line + u'\n');
}

} // namespace garvina
