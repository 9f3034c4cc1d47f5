/*
 * Checks the demo's financial statements from two sides. One test writes them to a temporary home
 * and loads each file through the report loader, from the raw bytes to the filled sheet. The other
 * parses the reports in memory and sorts the terms of their formulas by kind, so that the demo
 * keeps an example of each kind listed.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "TestHome.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "demo/DemoReports.h"
#include "reports/ReportSheet.h"
#include "reports/UfoReport.h"
#include "reports/UfoXml.h"

TEST(DemoReports, EachStatementLoadsWhole)
{
    TestHome home;
    // The returned paths must come in the order of the names below, because both are indexed by k.
    const QStringList paths = demo::writeDemoReports(home.file(QStringLiteral("UFO")));
    ASSERT_EQ(paths.size(), 3);
    const QStringList names{QStringLiteral("资产负债表"), QStringLiteral("现金流量表"), QStringLiteral("利润表")};
    for (int k = 0; k < 3; ++k) {
        const QByteArray bytes = home.read(QStringLiteral("UFO/%1.xml").arg(names[k]));
        // Written as T3 writes them: declared and encoded GB2312.
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>")) << k;
        // The raw bytes are searched for the name in UTF-8, since a right declaration alone would
        // not prove the encoding.
        EXPECT_FALSE(bytes.contains(names[k].toUtf8())) << "not UTF-8";

        reports::ReportSheet sheet;
        core::TMainState state;
        core::RecordingPrompter prompter;
        QStringList asked;
        // The loader asks this callback for an account's direction. The first digit decides: 1, 5
        // and 6 give "D", the rest "C", so 1001 is "D" and 2001 is "C".
        ASSERT_TRUE(reports::T3UFOXMLOpen(paths[k], sheet, state, prompter, [&](const QString& code) {
            asked << code;
            return code.startsWith(QLatin1Char('1')) || code.startsWith(QLatin1Char('5'))
                           || code.startsWith(QLatin1Char('6'))
                       ? QStringLiteral("D")
                       : QStringLiteral("C");
        })) << prompter.lastText().toStdString();
        EXPECT_EQ(state.sReportName, names[k]);
        EXPECT_EQ(sheet.GetCellString(1, 1, 0), names[k]);
        // Shows that the formulas name accounts; a report without them would load without a
        // question.
        EXPECT_FALSE(asked.isEmpty());
    }
}

TEST(DemoReports, FormulasOfEveryKindAreThere)
{
    std::set<QString> kinds;
    bool questionMark = false;
    bool cashFlowTags = false; // the Chinese arguments of XJLL survive the GB2312 file
    bool cellReference = false;
    static const QRegularExpression name(QStringLiteral("^([A-Za-z]+)\\("));
    for (const demo::DemoReport& r : demo::demoReports()) {
        const reports::UfoDocument doc = reports::parseUfoXml(r.bytes);
        for (const reports::UfoBlock& b : doc.children) {
            const auto it = b.values.find(QStringLiteral("formula"));
            if (it == b.values.end() || it->second.isEmpty())
                continue;
            // The flags gather over all reports and blocks, so one formula anywhere is enough.
            questionMark |= it->second.contains(QLatin1Char('?'));
            cashFlowTags |= it->second.startsWith(QStringLiteral("XJLL(,,\"流入\",\"01\""));
            // A plain split at every plus and minus, also inside brackets. A leading sign gives an
            // empty first term, which matches nothing below.
            for (const QString& term : it->second.split(QRegularExpression(QStringLiteral("[+-]")))) {
                const auto m = name.match(term);
                // Only the function that opens a term counts: "ABS(QM(" records ABS. A term that
                // is no call but has a digit second, such as "C5", is taken as a cell reference.
                if (m.hasMatch())
                    kinds.insert(m.captured(1));
                else if (term.size() >= 2 && term[1].isDigit())
                    cellReference = true;
                if (term.contains(QStringLiteral(",全年,")))
                    kinds.insert(QStringLiteral("QC全年"));
                // QC is recorded by its period argument as well as by its name, so the list below
                // can ask for the monthly form separately.
                if (term.startsWith(QStringLiteral("QC(")) && term.contains(QStringLiteral(",月,")))
                    kinds.insert(QStringLiteral("QC月"));
            }
        }
    }
    for (const char* k :
         {"ptotal", "PTOT", "ABS", "MAX", "MIN", "QC全年", "QC月", "QM", "FS", "LFS", "SFS", "SLFS", "XJLL"})
        EXPECT_TRUE(kinds.count(QString::fromUtf8(k))) << k;
    EXPECT_TRUE(questionMark);
    EXPECT_TRUE(cashFlowTags);
    EXPECT_TRUE(cellReference);
}
