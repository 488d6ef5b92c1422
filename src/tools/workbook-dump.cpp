// workbook-dump WORKBOOK: the first worksheet's non-empty cells, one a line,
// row TAB column TAB kind TAB value, in row then column order, whatever the workbook's format
// (.xls, .xlsx, .xlsb, .ods, text); a formula whose result the file does not hold is of kind
// "formula", with no value. A protected workbook opens with the password in the environment
// variable GARVINA_WORKBOOK_PASSWORD, never one from the command line.
#include "Error.h"
#include "workbook/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <new>

using garvina::CellValue;

namespace {

constexpr int ExitUnreadable = 2;
constexpr int ExitUsage = 64;

// The shortest text that reads back as the same double, with "." as the decimal separator.
QString numberText(double number) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        default: out += c;
        }
    }
    return out;
}

QString kindAndValue(const CellValue& value) {
    switch (value.kind) {
    case CellValue::Kind::Text: return QLatin1String("text\t") + escaped(value.text);
    case CellValue::Kind::Number: return QLatin1String("number\t") + numberText(value.number);
    case CellValue::Kind::Date: return QLatin1String("date\t") + value.date.toString(u"yyyy-MM-dd");
    case CellValue::Kind::DateTime:
        return QLatin1String("datetime\t") + value.date.toString(u"yyyy-MM-dd") + QLatin1Char(' ') +
               value.time.toString(u"HH:mm:ss");
    case CellValue::Kind::Boolean:
        return QLatin1String(value.boolean ? "bool\tTRUE" : "bool\tFALSE");
    case CellValue::Kind::Error: return QLatin1String("error\t") + value.errorText();
    case CellValue::Kind::NoResult: return QLatin1String("formula\t");
    case CellValue::Kind::Empty: break;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QFile err;
    err.open(stderr, QIODevice::WriteOnly);
    if (args.size() != 2) {
        err.write(QStringLiteral("Kullanım: %1 ÇALIŞMA_KİTABI\n")
                      .arg(QFileInfo(args.at(0)).fileName())
                      .toUtf8());
        return ExitUsage;
    }
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    try {
        const garvina::Workbook book =
            garvina::Workbook::open(args.at(1), qEnvironmentVariable("GARVINA_WORKBOOK_PASSWORD"));
        book.firstWorksheet().forEachCell([&](int row, int column, const CellValue& value) {
            const QString line = QString::number(row) + QLatin1Char('\t') +
                                 QString::number(column) + QLatin1Char('\t') + kindAndValue(value) +
                                 QLatin1Char('\n');
            out.write(line.toUtf8());
        });
    } catch (const garvina::Error& e) {
        err.write(("Hata: " + e.message() + QLatin1Char('\n')).toUtf8());
        return ExitUnreadable;
    } catch (const std::bad_alloc&) {
        err.write("Hata: bellek yetmiyor\n");
        return ExitUnreadable;
    }
    return 0;
}
