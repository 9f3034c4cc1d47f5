#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The three statements of the demo company as T3 saves UFO reports: XML in GB2312 with one
// element per cell block, formulas in the UFO language over the demo chart of accounts.
namespace demo {

struct DemoReport {
    QString fileName; // e.g. 资产负债表.xml
    QString kind;     // "1" balance sheet, "2" cash-flow statement, "3" profit statement
    QByteArray bytes; // the file's content
};

std::vector<DemoReport> demoReports();

// Writes the three files into folder (created when missing) and returns their paths.
// Raises core::VexaError when a file cannot be written.
QStringList writeDemoReports(const QString& folder);

} // namespace demo
