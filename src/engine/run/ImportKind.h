#pragma once

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace garvina {

class Query;
class Regional;
class RowWriter;

// How a column's cell becomes its parameter's value.
enum class Conversion {
    Text,      // cell text cut to width; bound as text
    Float,     // floating-point conversion of the trimmed text; bound as floating-point
    Int16,     // 16-bit integer conversion of the trimmed text; bound as integer
    Date,      // date conversion of the trimmed text; bound as a date without time of day
    FirstChar, // the cell text's first character, the empty text for an empty cell
    UpperText, // trimmed, upper-cased by the regional settings, then cut to width
    NotRead,   // in the layout picture only; never read
};

// Whether the layout picture stars a column.
enum class Presence { Optional, Mandatory };

// A rewrite of a column's text after its cut (the phone layout), and what it does in the
// user's words, for the template's explanation of the column.
struct TextFilter {
    std::function<QString(const QString&)> rewrite;
    QString description;

    explicit operator bool() const { return bool(rewrite); }
    QString operator()(const QString& text) const { return rewrite(text); }
};

// One column of an import kind's workbook layout. The format window draws its picture
// from the same table.
struct Column {
    int column = 0; // 1 is A
    QString header; // as the layout picture shows it
    int width = 0;  // cut of a text conversion; 0: none
    Conversion conversion = Conversion::Text;
    QString parameter; // in the kind's first statement; empty: kept for the failure line only
    Presence presence = Presence::Optional;
    QStringList examples;   // rows 2 and 3 of the layout picture
    TextFilter filter = {}; // applied after the cut

    QChar letter() const { return QChar(u'A' + column - 1); }
};

struct Constant {
    QString parameter;
    QVariant value; // a double binds as floating-point, a QString as text
};

struct Statement {
    QString name; // the component's name, such as "qryFrtAktar"
    QString text;
};

class Row;

// A row step that is not a plain column read (the stock counter, the clock, the model link).
struct Step {
    std::function<void(Row&)> action;
    // An error in a guarded step is absorbed; in an unguarded one it ends the run.
    bool guarded = true;
};

// A number the database hands out, one per counted row: the first row's `field` of the
// statement `read`, advanced by the statement `advance` of the statement step, bound into
// `parameter` of the statement step's first statement. No number to read ends the run with
// `missingText` before the row writes anything.
struct CounterDeclaration {
    QString read;
    QString field;
    QString advance;
    QString parameter;
    QString missingText;
};

// Where the format window shows the kind's layout picture, inside its scroll box.
struct PicturePlacement {
    QPoint position;
    QSize size;
    bool ownTabStrip = false; // the picture carries its own sheet-tab strip
};

// One import kind: what the workbook import run needs to know of it.
struct ImportKind {
    int index = 0;   // in rgSecenekler
    QString option;  // the entry of rgSecenekler
    QString cliName; // for --kind
    QString picture; // the name of the format window's picture of the layout
    PicturePlacement pictureAt;
    int keyColumn = 1; // its width is the key column's width
    QString listHeader;

    std::vector<Statement> statements;         // every statement of the kind, by name
    QStringList statementStep;                 // executed in this order in the statement step
    std::optional<CounterDeclaration> counter; // bound as each row begins
    std::vector<Step> firstSteps;              // before the column reads
    std::vector<Column> columns;               // read in this order, each a guarded step
    std::vector<Constant> constants; // bound into the first statement of the statement step
    std::vector<Step> lastSteps;     // after the columns, before the statement step
    std::vector<Step> afterProgress; // after the progress step
    // The row's key values as its failure line shows them after "N-->".
    std::function<QString(const Row& row)> failureKey;
    // For a kind that changes what is there: what to say of a row whose statement step went
    // through and changed no record; empty for a kind that adds records.
    std::function<QString(const Row& row)> unchangedNote;

    int keyWidth() const;
    // The column of that number; nullptr where the kind declares none.
    const Column* columnNumbered(int number) const;
};

// What is wrong with a kind's declaration, one description each: a column's parameter or a
// constant its statement lacks, a step naming a statement the kind does not declare, no
// failure key. Empty for a sound declaration.
QStringList declarationProblems(const ImportKind& kind);

// One data row while the run works on it.
class Row {
public:
    virtual ~Row() = default;
    virtual int number() const = 0;
    // This row's text of a column as read (cut and filtered). Where this row's read failed:
    // the error as the spreadsheet shows it for an error value, else the empty text.
    virtual QString shown(int column) const = 0;
    // This row's text of a column, or nothing where this row's read failed.
    virtual std::optional<QString> textOf(int column) const = 0;
    virtual Query& query(const QString& statement) = 0;
    virtual RowWriter& units() = 0;
    virtual const Regional& regional() const = 0;
    QDateTime now() const;
};

} // namespace garvina
