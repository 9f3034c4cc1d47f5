#include <gtest/gtest.h>

#include <QStringList>
#include <map>

#include "core/VexaError.h"
#include "reports/T3Formula.h"

using reports::T3Formula;
using reports::T3FormulaConversion;

namespace {

// A chart of accounts in miniature: 1001 debit, 2202 credit; every other code is unknown.
struct Chart {
    QStringList asked;
    reports::DirectionLookup lookup()
    {
        return [this](const QString& code) -> QString {
            asked << code;
            static const std::map<QString, QString> directions{{QStringLiteral("1001"), QStringLiteral("D")},
                                                               {QStringLiteral("2202"), QStringLiteral("C")}};
            const auto it = directions.find(code);
            return it == directions.end() ? QString() : it->second;
        };
    }
};

QString eleven(const QString& fn, const QString& code, const QString& dir)
{
    return fn + QStringLiteral("(\"\",\"\",\"\",\"\",\"%1\",\"%2\",\"\",\"\",\"\",\"\",\"\")").arg(code, dir);
}

QString nc(const QString& code, const QString& dir)
{
    return QStringLiteral("NC(\"\",\"%1\",\"%2\",\"\",\"\",\"\",\"\",\"\")").arg(code, dir);
}

struct Case {
    const char* formula;
    QString expected;
    QStringList lookups; // account codes looked up, in order
};

} // namespace

TEST(T3Formula, TranslatesEveryKindOfTerm)
{
    const QString missing = reports::kFormulaMissing;
    const QStringList none;
    const std::vector<Case> cases{
        // sums over ranges
        {"ptotal(c5:c9)", QStringLiteral("SUM(C5:C9)"), none},
        {"PTOT(B2:B4)", QStringLiteral("SUM(B2:B4)"), none},
        {"ptot(b2:b4)", QStringLiteral("SUM(B2:B4)"), none},
        // functions Vexa shares
        {"MAX(C5,C6)", QStringLiteral("MAX(C5,C6)"), none},
        {"ABS(C5)", QStringLiteral("ABS(C5)"), none},
        {"min(C5,C6)", QStringLiteral("min(C5,C6)"), none},
        // account functions: code and direction of the chosen account set
        {"QM(\"1001\",月,,,年,,)", eleven("QM", "1001", "D"), {"1001"}},
        {"qm(\"2202\",月,,,年,,)", eleven("QM", "2202", "C"), {"2202"}},
        {"QM(\"9999\",月,,,年,,)", eleven("QM", "9999", ""), {"9999"}},
        {"QC(\"1001\",全年,,,年,,)", nc("1001", "D"), {"1001"}},
        {"QC(\"1001\",月,,,年,,)", eleven("QC", "1001", "D"), {"1001"}},
        {"QC(\"1001\",全年)", QStringLiteral("QC(\"1001\",全年)"), {"1001"}}, // no period
        {"FS(\"2202\",月,\"贷\",,年)", eleven("FS", "2202", "C"), {"2202"}},
        {"LFS(\"2202\",月,\"贷\",,年)", eleven("LFS", "2202", "C"), {"2202"}},
        {"SFS(\"1001\",月,\"借\",,年)", eleven("SLFS", "1001", "D"), {"1001"}},
        {"SLFS(\"1001\",月,\"借\",,年)", eleven("SLLFS", "1001", "D"), {"1001"}},
        // an account term without a code is a plain term
        {"QM(\"1001\")", missing, none},
        {"QM(\"\",月)", missing, none},
        // plain terms: cell references and numbers of two or more digits stay
        {"C5", QStringLiteral("C5"), none},
        {"100", QStringLiteral("100"), none},
        {"5", missing, none},
        {"XJLL(1,2)", missing, none},
        {"XJLL", missing, none},
        {"", missing, none},
        // whole formulas: split at every + and -, operators kept
        {"QM(\"1001\",月,,,年,,)-QM(\"2202\",月,,,年,,)",
         eleven("QM", "1001", "D") + "-" + eleven("QM", "2202", "C"),
         {"1001", "2202"}},
        {"C5+C6-C7", QStringLiteral("C5+C6-C7"), none},
        {"-C5", missing + "-C5", none},
        {"C5+", QStringLiteral("C5+") + missing, none},
        {"C5+-C6", QStringLiteral("C5+") + missing + "-C6", none},
        {"ptotal(C5:C9)+ABS(D5)", QStringLiteral("SUM(C5:C9)+ABS(D5)"), none},
        // a code holding "-" is split there; its first half has no comma
        {"QM(\"1001-01\",月,,,年,,)", missing + "-01\",月,,,年,,)", none},
    };
    for (const Case& c : cases) {
        Chart chart;
        const QString formula = QString::fromUtf8(c.formula);
        EXPECT_EQ(T3Formula(formula, chart.lookup()), c.expected) << c.formula;
        EXPECT_EQ(chart.asked, c.lookups) << c.formula;
    }
}

TEST(T3Formula, OneTermIsTranslatedWhole)
{
    // The term operation does not split: a "-" inside stays part of the term.
    Chart chart;
    EXPECT_EQ(T3FormulaConversion(QStringLiteral("ABS(C5-C6)"), chart.lookup()), QStringLiteral("ABS(C5-C6)"));
    EXPECT_EQ(T3FormulaConversion(QStringLiteral("C5-C6"), chart.lookup()), QStringLiteral("C5-C6"));
}

TEST(T3Formula, LookupErrorsReachTheCaller)
{
    const reports::DirectionLookup failing = [](const QString&) -> QString {
        throw core::VexaError(QStringLiteral("数据库连接失败"));
    };
    EXPECT_THROW(T3Formula(QStringLiteral("C5+QM(\"1001\",月,,,年,,)"), failing), core::VexaError);
    // No account term, no lookup.
    EXPECT_EQ(T3Formula(QStringLiteral("C5+C6"), failing), QStringLiteral("C5+C6"));
}

TEST(T3Formula, DirectionLetterOfTheStoredValue)
{
    const std::vector<std::pair<QVariant, QString>> cases{
        {QVariant(false), "D"},
        {QVariant(true), "C"},
        {QVariant(0), "D"},
        {QVariant(1), "C"},
        {QVariant(qlonglong(0)), "D"},
        {QVariant(QStringLiteral("False")), "D"},
        {QVariant(QStringLiteral("0")), "D"},
        {QVariant(QStringLiteral("True")), "C"},
        {QVariant(), "C"},
    };
    for (const auto& [value, letter] : cases)
        EXPECT_EQ(reports::directionLetter(value), letter) << value.toString().toStdString();
}
