#include "ManualPage.h"

#include "Usage.h"

#include <QRegularExpression>

namespace garvina {

using namespace usage;

namespace {

// Text as roff prints it: backslashes and hyphens escaped, so "--kind" stays two minus signs.
QString escaped(const QString& text) {
    QString roff;
    for (const QChar c : text) {
        if (c == u'\\')
            roff += QStringLiteral("\\e");
        else if (c == u'-')
            roff += QStringLiteral("\\-");
        else
            roff += c;
    }
    return roff;
}

QString bold(const QString& text) { return QStringLiteral("\\fB") + escaped(text) + "\\fR"; }
QString italic(const QString& text) { return QStringLiteral("\\fI") + escaped(text) + "\\fR"; }

// A line that begins with "." or "'" would be read as a request.
QString textLine(const QString& roff) {
    if (roff.startsWith(u'.') || roff.startsWith(u'\''))
        return QStringLiteral("\\&") + roff + u'\n';
    return roff + u'\n';
}

// Prose with its option names in bold; each "\n" breaks the line.
QString prose(const QString& text) {
    static const QRegularExpression optionName(QStringLiteral("(?<![\\w-])--[a-z]+(-[a-z]+)*"));
    QString roff;
    for (const QString& line : text.split(u'\n')) {
        QString marked;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& m : optionName.globalMatch(line)) {
            marked += escaped(line.mid(done, m.capturedStart() - done)) + bold(m.captured());
            done = m.capturedEnd();
        }
        marked += escaped(line.mid(done));
        roff += (roff.isEmpty() ? QString() : QStringLiteral(".br\n")) + textLine(marked);
    }
    return roff;
}

// Each text as mark makes it, joined by separator.
QString joined(const QStringList& texts, QString (*mark)(const QString&),
               const QString& separator) {
    QStringList roff;
    for (const QString& text : texts)
        roff.append(mark(text));
    return roff.join(separator);
}

QString paragraphs(const QStringList& texts) {
    return joined(texts, prose, QStringLiteral(".PP\n"));
}

// "[--server" as "[" and the option in bold; "S]" as the placeholder in italics and "]".
QString synopsisToken(const QString& token) {
    qsizetype start = 0;
    qsizetype end = token.size();
    while (start < end && token.at(start) == u'[')
        ++start;
    while (end > start && token.at(end - 1) == u']')
        --end;
    const QString core = token.mid(start, end - start);
    const QString marked = core.startsWith(u'-') ? bold(core) : core == u"|" ? core : italic(core);
    return token.left(start) + marked + token.mid(end);
}

QString synopsisSection() {
    QString roff = QStringLiteral(".SH ÖZET\n");
    for (const QStringList& words : synopsis()) {
        roff += QStringLiteral(".SY ") + escaped(programName()) + u'\n';
        QStringList groups; // "[--failures DOSYA]" is not broken across lines
        for (const QString& word : words) {
            groups.append(
                joined(word.split(u' ', Qt::SkipEmptyParts), synopsisToken, QStringLiteral("\\~")));
        }
        if (!groups.isEmpty())
            roff += textLine(groups.join(u' '));
        roff += QStringLiteral(".YS\n");
    }
    return roff;
}

QString namesInBold(const QStringList& names) { return joined(names, bold, QStringLiteral(", ")); }

QString item(const QString& tag, const QString& text) {
    return QStringLiteral(".TP\n") + textLine(tag) + prose(text);
}

QString optionsSection() {
    QString roff = QStringLiteral(".SH SEÇENEKLER\n");
    for (const Option& option : options()) {
        QString tag = namesInBold(option.names);
        if (!option.value.isEmpty())
            tag += u' ' + italic(option.value);
        roff += item(tag, option.text);
    }
    return roff;
}

QString entries(const std::vector<Entry>& table) {
    QString roff;
    for (const Entry& entry : table)
        roff += item(namesInBold(entry.name.split(QStringLiteral(", "))), entry.text);
    return roff;
}

QString examplesSection() {
    QStringList roff;
    for (const Example& example : examples()) {
        QString commands;
        for (const QString& command : example.commands)
            commands += textLine(escaped(command));
        roff.append(prose(example.text) + QStringLiteral(".PP\n.RS\n.nf\n") + commands +
                    QStringLiteral(".fi\n.RE\n"));
    }
    return QStringLiteral(".SH ÖRNEKLER\n") + roff.join(QStringLiteral(".PP\n"));
}

} // namespace

QString manualPage() {
    const QString version = versionText();
    return QStringLiteral(".\\\" Written by write-usage-files from the usage table of ") +
           programName() + QStringLiteral("; do not edit.\n") +
           QStringLiteral(".TH %1 1 \"\" \"%2\" \"Kullanıcı Komutları\"\n")
               .arg(escaped(programName().toUpper()), escaped(version)) +
           QStringLiteral(
               ".\\\" Turkish words broken by another language's hyphenation read wrong.\n"
               ".nr HY 0\n.nh\n.SH AD\n") +
           textLine(escaped(programName()) + QStringLiteral(" \\- ") + escaped(summary())) +
           synopsisSection() + QStringLiteral(".SH AÇIKLAMA\n") + paragraphs(description()) +
           optionsSection() + QStringLiteral(".SH ÇALIŞMA KİTAPLARI\n") + paragraphs(workbooks()) +
           QStringLiteral(".SH ŞABLON VE HATA KİTABI\n") + paragraphs(writtenWorkbooks()) +
           QStringLiteral(".SH ÇIKTI\n") + paragraphs(output()) + QStringLiteral(".SH ORTAM\n") +
           entries(environment()) + QStringLiteral(".SH DOSYALAR\n") + prose(settingsFile()) +
           entries(settingsKeys()) + QStringLiteral(".SH ÇIKIŞ DURUMU\n") +
           entries(exitStatuses()) + examplesSection();
}

} // namespace garvina
