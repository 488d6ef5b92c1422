/*
 * Generates a bash script that completes the program's command line, with its option names, kind
 * names and file extensions taken from the usage table. Small helpers join these lists into shell
 * patterns and word lists, and bashCompletion() inserts them into a fixed script. That script
 * looks first at the previous word, to complete an option's value, and then at the current one, to
 * offer options or workbooks.
 */
#include "BashCompletion.h"

#include "Usage.h"

namespace garvina {

using namespace usage;

namespace {

// The options whose value completes as cases does, as one pattern of a case statement.
QString optionsCompleting(Completes completes) {
    // Options without a value are left out, so the word after them completes as usual. Each way
    // asked for needs at least one option, since bash rejects a case branch with an empty pattern.
    QStringList names;
    for (const Option& option : options())
        if (!option.value.isEmpty() && option.completes == completes)
            names += option.names;
    return names.join(u'|');
}

QString allOptionNames() {
    QStringList names;
    for (const Option& option : options())
        names += option.names;
    return names.join(u' ');
}

// The script lowercases a file name before matching it, so the extensions must be in lower case
// here.
QString workbookPattern() {
    QStringList patterns;
    for (const QString& extension : workbookExtensions() + textExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    return patterns.join(u'|');
}

} // namespace

QString bashCompletion() {
    // Hyphens become underscores in the function name, as in "_garvina_aktar" for garvina-aktar;
    // the copy is needed because replace() changes the string in place.
    const QString function = QStringLiteral("_") + QString(programName()).replace(u'-', u'_');
    // One arg() call fills all markers in a single pass, so a percent sign in an inserted text is
    // not taken for a marker. The file loop reads from a process substitution, not a pipe, because
    // a pipe would run it in a subshell and lose its additions to COMPREPLY.
    return QStringLiteral(
               "# bash completion for %1; written by write-usage-files from the program's "
               "usage table.\n"
               "\n"
               "# Adds to COMPREPLY the folders and the files beginning with $1 for which the "
               "test $2 holds.\n"
               "%2_files() {\n"
               "    local name\n"
               "    while IFS= read -r name; do\n"
               "        if [[ -d $name ]] || $2 \"$name\"; then\n"
               "            COMPREPLY+=(\"$name\")\n"
               "        fi\n"
               "    done < <(compgen -f -- \"$1\")\n"
               "}\n"
               "\n"
               "%2_any() { return 0; }\n"
               "\n"
               "%2_workbook() {\n"
               "    case ${1,,} in\n"
               "    %3) return 0 ;;\n"
               "    esac\n"
               "    return 1\n"
               "}\n"
               "\n"
               "%2() {\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
               "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
               "    COMPREPLY=()\n"
               "    case $prev in\n"
               "    %4) COMPREPLY=($(compgen -W '%5' -- \"$cur\")); return ;;\n"
               "    %6) %2_files \"$cur\" %2_any; return ;;\n"
               "    %7) return ;;\n"
               "    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W '%8' -- \"$cur\"))\n"
               "    else\n"
               "        %2_files \"$cur\" %2_workbook\n"
               "    fi\n"
               "}\n"
               "\n"
               "complete -o filenames -F %2 %1\n")
        .arg(programName(), function, workbookPattern(), optionsCompleting(Completes::Kinds),
             kindNames().join(u' '), optionsCompleting(Completes::Files),
             optionsCompleting(Completes::Nothing), allOptionNames());
}

} // namespace garvina
