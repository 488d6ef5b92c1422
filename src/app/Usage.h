#pragma once

// How the program is called, in one table: --help, the manual page and the bash completion
// are all written from it, so that they cannot disagree.

#include <QString>
#include <QStringList>

#include <vector>

namespace garvina::usage {

// In a text, "\n" breaks the line; everything else is filled to the width of the output.

// What the completion offers for an option's value.
enum class Completes { Nothing, Files, Kinds };

struct Option {
    QStringList names; // the first is the one shown first: "--deneme", "--dry-run"
    QString value;     // the value's placeholder, such as "S"; empty for a flag
    QString text;
    Completes completes = Completes::Nothing;
};

// A name and what it means: an environment variable, a settings key, an exit status.
struct Entry {
    QString name;
    QString text;
};

struct Example {
    QString text;
    QStringList commands;
};

QString programName();
QString versionText(); // "garvina-aktar VERSION"
QString summary();     // the manual page's one line, after "garvina-aktar - "

// The ways to call the program, each as its words after the program's name.
std::vector<QStringList> synopsis();
const std::vector<Option>& options();
const std::vector<Entry>& environment();
QString settingsFile(); // where it is looked for and what it holds
const std::vector<Entry>& settingsKeys();
const std::vector<Entry>& exitStatuses();
const std::vector<Example>& examples();

// Paragraphs of the manual page only.
QStringList description();
QStringList workbooks();
QStringList writtenWorkbooks(); // the template and the failures workbook
QStringList output();

QStringList kindNames();          // the names --kind takes
QStringList workbookExtensions(); // "xls", "xlsx", ...
QStringList textExtensions();     // "csv", "txt"

// The text of --help, and its first lines: the ways to call the program.
QString helpText();
QString synopsisText();

} // namespace garvina::usage
