/*
 * Rewrites a T3 cell formula as text of the Vexa formula language without building a syntax tree.
 * T3Formula cuts the formula at its operators, T3FormulaConversion picks a rule for each term by
 * the name before the first "(", and accountTerm puts the account code and its direction letter
 * into the argument positions of the new function. A term that fits no rule becomes
 * kFormulaMissing inside the result, so a caller has to search the result for that marker.
 */
#include "reports/T3Formula.h"

namespace reports {

namespace {

// Only the second character is tested: "C5" and "12" stay, while "5" is too short and "AB12" has a
// letter there, so both give the marker, as does an empty term.
QString plainTerm(const QString& term)
{
    // A cell reference (C5) or a number of two or more digits stays; everything else
    // (one digit included) has no Vexa counterpart.
    if (term.size() >= 2 && term[1] >= QLatin1Char('0') && term[1] <= QLatin1Char('9'))
        return term;
    return kFormulaMissing;
}

// The code is the fifth and the direction the sixth of eleven quoted arguments; the others stay
// empty.
QString elevenArguments(const QString& function, const QString& code, const QString& direction)
{
    return function + QStringLiteral("(\"\",\"\",\"\",\"\",\"") + code + QStringLiteral("\",\"") + direction
           + QStringLiteral("\",\"\",\"\",\"\",\"\",\"\")");
}

// Unlike elevenArguments, the code is second and the direction third, of eight arguments.
QString yearOpening(const QString& code, const QString& direction)
{
    return QStringLiteral("NC(\"\",\"") + code + QStringLiteral("\",\"") + direction
           + QStringLiteral("\",\"\",\"\",\"\",\"\",\"\")");
}

QString accountTerm(const QString& term, const QString& name, const DirectionLookup& direction)
{
    // The code is the first argument without its quotes: from right after name + "(" + the
    // opening quote up to the character before the closing quote in front of the first comma.
    const qsizetype comma = term.indexOf(QLatin1Char(','));
    const qsizetype start = name.size() + 2;
    // In QM("1001",月) the name has 2 characters, so start is 4; the comma is at 9, count is 9 - 4
    // - 1 = 4 and the code is 1001.
    const qsizetype count = comma - start - 1;
    const QString code = (comma < 0 || count <= 0) ? QString() : term.mid(start, count);
    // Without a comma or a code the term ends up as the marker, because the second character of
    // all six account function names is a letter.
    if (code.isEmpty())
        return plainTerm(term);

    const QString dir = direction ? direction(code) : QString();
    const QString upper = name.toUpper();
    if (upper == QLatin1String("QC")) {
        // The period is the unquoted text between the first two commas; a QC term without it is
        // returned as it came.
        const qsizetype next = term.indexOf(QLatin1Char(','), comma + 1);
        const QString period = next < 0 ? QString() : term.mid(comma + 1, next - comma - 1);
        if (period.isEmpty())
            return term;
        if (period == QStringLiteral("全年"))
            return yearOpening(code, dir);
        return elevenArguments(QStringLiteral("QC"), code, dir);
    }
    if (upper == QLatin1String("SFS"))
        return elevenArguments(QStringLiteral("SLFS"), code, dir);
    if (upper == QLatin1String("SLFS"))
        return elevenArguments(QStringLiteral("SLLFS"), code, dir);
    return elevenArguments(upper, code, dir); // QM, FS, LFS
}

} // namespace

QString T3FormulaConversion(const QString& sFormula, const DirectionLookup& direction)
{
    const qsizetype paren = sFormula.indexOf(QLatin1Char('('));
    const QString name = paren < 0 ? QString() : sFormula.left(paren);
    const QString upper = name.toUpper();

    // The names are compared whole, so PTOTAL never reaches the PTOT rule, which would turn it
    // into SUMAL. The term is upper-cased because replace is case-sensitive.
    if (upper == QLatin1String("PTOTAL"))
        return sFormula.toUpper().replace(QStringLiteral("PTOTAL"), QStringLiteral("SUM"));
    if (upper == QLatin1String("PTOT"))
        return sFormula.toUpper().replace(QStringLiteral("PTOT"), QStringLiteral("SUM"));
    if (upper == QLatin1String("ABS") || upper == QLatin1String("MAX") || upper == QLatin1String("MIN"))
        return sFormula;
    if (upper == QLatin1String("QC") || upper == QLatin1String("QM") || upper == QLatin1String("FS")
        || upper == QLatin1String("LFS") || upper == QLatin1String("SFS") || upper == QLatin1String("SLFS"))
        return accountTerm(sFormula, name, direction);
    return plainTerm(sFormula);
}

QString T3Formula(const QString& sFormula, const DirectionLookup& direction)
{
    if (!sFormula.contains(QLatin1Char('+')) && !sFormula.contains(QLatin1Char('-')))
        return T3FormulaConversion(sFormula, direction);
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < sFormula.size(); ++i) {
        const QChar c = sFormula[i];
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            result += T3FormulaConversion(sFormula.mid(start, i - start), direction);
            result += c;
            start = i + 1;
        }
    }
    // The last term has no operator behind it, so the loop leaves it for this line.
    result += T3FormulaConversion(sFormula.mid(start), direction);
    return result;
}

QString directionLetter(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("C");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("C") : QStringLiteral("D");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return v.toDouble() == 0 ? QStringLiteral("D") : QStringLiteral("C");
    default: {
        // Text is trimmed first, so " False " and "0" give "D", while an empty text gives "C".
        const QString t = v.toString().trimmed();
        return t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")
                   ? QStringLiteral("D")
                   : QStringLiteral("C");
    }
    }
}

} // namespace reports
