#include "t3/T3CodeMap.h"

namespace t3 {

namespace {

QString kept(const QString& code, const char* markers)
{
    if (code.isEmpty())
        return code;
    const QChar first = code.at(0).toUpper();
    for (const char* m = markers; *m; ++m)
        if (first == QLatin1Char(*m))
            return QLatin1Char('K') + code;
    return code;
}

QString marked(const char* marker, const QString& code) { return code.isEmpty() ? code : QLatin1String(marker) + code; }

QString categoryOf(const QString& category) { return category.trimmed().isEmpty() ? QStringLiteral("00") : category; }

} // namespace

QString vexaCode(CodeList list, const QString& t3Code)
{
    switch (list) {
    case CodeList::Customer: return kept(t3Code, "GKLM");
    case CodeList::Vendor: return marked("G", t3Code);
    case CodeList::CustomerClass: return marked("L", t3Code);
    case CodeList::VendorClass: return marked("M", t3Code);
    case CodeList::InventoryItem: return kept(t3Code, "KL");
    case CodeList::InventoryClass: return marked("L", t3Code);
    case CodeList::Department:
    case CodeList::Employee:
    case CodeList::Currency:
    case CodeList::Account: return t3Code;
    }
    return t3Code;
}

QString vexaProjectCode(const QString& category, const QString& t3Code)
{
    if (t3Code.isEmpty())
        return t3Code;
    const QString c = categoryOf(category);
    return c == QLatin1String("00") ? kept(t3Code, "KLP") : QLatin1Char('P') + c + t3Code;
}

QString vexaProjectClassCode(const QString& category, const QString& t3Code)
{
    return t3Code.isEmpty() ? t3Code : QLatin1Char('L') + categoryOf(category) + t3Code;
}

} // namespace t3
