#pragma once
#include <QString>

// The program's HTML help: a hand-written page (docs/help/index.html) whose tables of the
// import kinds' columns are written from the kinds' field definitions, their fixed words and
// their synonyms, so the help names what the imports take and cannot fall behind them. The
// build writes the finished page beside the programs (help/index.html).
namespace help {

// Where the tables go in the page.
inline const QString kColumnsMarker = QStringLiteral("<!--@各导入类型的列@-->");
// The finished page beside the program.
inline const QString kHelpPage = QStringLiteral("help/index.html");

// One section per import kind in the kinds' order: its caption, the names it goes by on the
// command line, and a table of its columns (系统列名, 必填, 可填的值, 也认的列名).
QString columnsHtml();

// The page with the tables in place of the marker. Raises core::VexaError when the page has
// no marker (a page that would silently lack its tables).
QString finishedPage(const QString& page);

// Reads the page from a file and writes the finished page to another (its folder made);
// raises core::VexaError naming the file that cannot be read or written.
void writeFinishedPage(const QString& pageFile, const QString& outFile);

} // namespace help
