/*
 * Runs one parser over one source and turns what ends it early into what the caller is promised.
 * StopParse becomes a normal return, the parser's own exceptions become damage reports naming the
 * part, and others, such as a handler's, pass through.
 */
#include "XmlStream.h"

#include "Input.h"
#include "Malformed.h"
#include "Parser.h"
#include "sheet/ReadFailure.h"

namespace garvina::xml {

namespace {

[[noreturn]] void throwMalformed(const QString& partName, const Malformed& fault, long long line) {
    QString reason = QString::fromUtf8(fault.reason);
    if (!fault.what.empty())
        reason += QStringLiteral(" ('%1')").arg(QString::fromUtf8(fault.what).left(60));
    // Both texts go in with one call, so that a "%2" within partName is not taken for the place of
    // the reason.
    sheet::throwDamaged(
        QStringLiteral("içindeki '%1' okunamıyor (%2, satır %3)").arg(partName, reason).arg(line));
}

} // namespace

void parse(container::ByteSource& source, Handler& handler, const QString& partName) {
    Input input(source);
    Parser parser(input, handler);
    try {
        // StopParse leaves run() before its closing checks, so elements still open are then no
        // error.
        parser.run();
    } catch (const StopParse&) {
    } catch (const Malformed& fault) {
        // The input is declared outside the try block because the line is worked out from it here.
        throwMalformed(partName, fault, input.lineOf(fault.at));
    } catch (const DoctypeFound&) {
        sheet::throwDamaged(QStringLiteral("içindeki '%1' bir belge türü bildirimi (DTD) "
                                           "taşıyor; güvenlik için okunmuyor")
                                .arg(partName));
    } catch (const TooDeep&) {
        sheet::throwDamaged(QStringLiteral("içindeki '%1' öğeleri %2 kattan derin iç içe")
                                .arg(partName)
                                .arg(Parser::MaxDepth));
    }
}

} // namespace garvina::xml
