/*
 * Turns the hand-written dates and amounts of an imported grid into ISO dates and plain decimals,
 * column by column, as the field map directs. readWrittenValues drives it: undecidedDates first
 * refuses columns whose day and month order cannot be settled, then dateEvidence picks the order
 * of each date column, and readDate or readAmount reads the cells. Both readers go through
 * plainForms and hand back the value unchanged when it does not parse, so only cells whose text
 * differs are written.
 */
#include "import/engine/WrittenValues.h"

#include <QDate>
#include <QRegularExpression>

#include "core/VexaError.h"
#include "import/engine/StagedImport.h"

namespace engine {

namespace {

// Full-width digits and signs as their plain forms.
QString plainForms(const QString& value)
{
    // The date and amount patterns need this step: unless Unicode properties are switched on, \d
    // in a QRegularExpression matches only 0 to 9.
    QString out = value;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E)
            c = u'.';
        else if (u == 0xFF0C)
            c = u',';
        else if (u == 0xFF0F)
            c = u'/';
        else if (u == 0xFF0D || u == 0x2212)
            c = u'-';
        else if (u == 0xFF08)
            c = u'(';
        else if (u == 0xFF09)
            c = u')';
        else if (u == 0xFF0B)
            c = u'+';
    }
    return out;
}

// d.m.yyyy, m/d/yyyy, yyyy.m.d (the same separator twice: ".", "/" or "-"), a time after a blank.
const QRegularExpression& datePattern()
{
    // The back-reference \2 holds the second separator to the first, so "25.03/2014" is no date.
    // Being static, the pattern is built once and not for each cell.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})([./-])(\\d{1,2})\\2(\\d{1,4})(\\s+\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    return re;
}

// The three numbers as written, not yet told apart as day and month; only yearFirst settles their
// meaning.
struct DateParts {
    int first = 0, second = 0, third = 0;
    bool yearFirst = false;
    QString time;
};

bool dateParts(const QString& value, DateParts& parts)
{
    const QRegularExpressionMatch m = datePattern().match(plainForms(engine::trimmed(value)));
    if (!m.hasMatch())
        return false;
    // Four digits in the first field mean a year, so "2014/3/25" gives first 2014, second 3, third
    // 25. Otherwise the last field must have four: "25.03.14" is refused.
    parts.yearFirst = m.capturedLength(1) == 4;
    if (!parts.yearFirst && m.capturedLength(4) != 4)
        return false; // a two-digit year reads no way for sure
    if (parts.yearFirst && m.capturedLength(4) > 2)
        return false;
    parts.first = m.captured(1).toInt();
    parts.second = m.captured(3).toInt();
    parts.third = m.captured(4).toInt();
    parts.time = m.captured(5).trimmed();
    return true;
}

QString isoDate(int y, int m, int d, const QString& time)
{
    // QDate refuses days the calendar lacks, such as 31 April, and the empty result tells readDate
    // to keep the original text.
    const QDate date(y, m, d);
    if (!date.isValid())
        return {};
    QString out = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (!time.isEmpty())
        out += QLatin1Char(' ') + time;
    return out;
}

// A plain decimal as the readers give numbers ("1234.5", "-12"): nothing to read. Most cells
// of a long sheet are such, and they are passed over without more work.
bool plainNumber(QStringView v)
{
    // The test is looser than a number, as "1.2.3" passes too. The outcome is the same: readAmount
    // would hand such a text back unchanged anyway. A lone "-" or "." and the empty text fail.
    qsizetype i = v.startsWith(u'-') ? 1 : 0;
    if (i >= v.size())
        return false;
    for (; i < v.size(); ++i)
        if (!((v[i] >= u'0' && v[i] <= u'9') || v[i] == u'.'))
            return false;
    return !v.endsWith(u'.') || v.size() > 1;
}

// A date as the readers give date cells (2014-03-25): nothing to read either.
bool isoDay(QStringView v)
{
    // The size test comes first because fixed positions are read after it. Only the shape counts,
    // not whether the calendar has the day.
    if (v.size() != 10 || v[4] != u'-' || v[7] != u'-')
        return false;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (v[i] < u'0' || v[i] > u'9')
            return false;
    return true;
}

} // namespace

DateOrder dateOrderFromText(const QString& text)
{
    const QString t = text.trimmed();
    for (DateOrder o : {DateOrder::DMY, DateOrder::MDY, DateOrder::YMD})
        if (t.compare(dateOrderCode(o), Qt::CaseInsensitive) == 0 || t == dateOrderCaption(o))
            return o;
    return DateOrder::None;
}

QString dateOrderCode(DateOrder order)
{
    switch (order) {
    case DateOrder::DMY: return QStringLiteral("DMY");
    case DateOrder::MDY: return QStringLiteral("MDY");
    case DateOrder::YMD: return QStringLiteral("YMD");
    case DateOrder::None: break;
    }
    return {};
}

QString dateOrderCaption(DateOrder order)
{
    switch (order) {
    case DateOrder::DMY: return QStringLiteral("日.月.年");
    case DateOrder::MDY: return QStringLiteral("月/日/年");
    case DateOrder::YMD: return QStringLiteral("年.月.日");
    case DateOrder::None: break;
    }
    return {};
}

bool isDateField(const QString& dbField)
{
    for (const char* f : {"VoucherDate", "SettleDate", "SalesDate"})
        if (dbField.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Keeps the first value found of three kinds: day first for sure, month first for sure, and
// readable both ways. "25.03.2014" tells DMY, "03/25/2014" tells MDY and "03.04.2014" is open; a
// value with both fields above 12 tells nothing.
DateEvidence dateEvidence(const sheet::DataTable& grid, int column)
{
    DateEvidence e;
    QString dayFirst, monthFirst, either;
    bool yearFirst = false;
    for (int r = 0; r < grid.rowCount(); ++r) {
        DateParts p;
        const QStringView view = grid.cellView(r, column);
        if (view.isEmpty())
            continue;
        if (isoDay(view)) {
            yearFirst = true;
            continue;
        }
        const QString value = view.toString();
        if (!dateParts(value, p))
            continue;
        if (p.yearFirst) {
            yearFirst = true;
            continue;
        }
        if (p.first > 12 && p.second <= 12 && dayFirst.isEmpty())
            dayFirst = engine::trimmed(value);
        else if (p.second > 12 && p.first <= 12 && monthFirst.isEmpty())
            monthFirst = engine::trimmed(value);
        else if (p.first <= 12 && p.second <= 12 && either.isEmpty())
            either = engine::trimmed(value);
    }
    // The order of these tests is the rule: one telling value settles the whole column, so
    // "03.04.2014" beside "25.03.2014" is read as DMY. YMD comes out only when no value told or
    // left open a day and month order.
    if (!dayFirst.isEmpty() && !monthFirst.isEmpty()) {
        e.conflicting = true;
        e.example = dayFirst + QStringLiteral("、") + monthFirst;
    } else if (!dayFirst.isEmpty()) {
        e.order = DateOrder::DMY;
    } else if (!monthFirst.isEmpty()) {
        e.order = DateOrder::MDY;
    } else if (!either.isEmpty()) {
        e.ambiguous = true;
        e.example = either;
    } else if (yearFirst) {
        e.order = DateOrder::YMD;
    }
    return e;
}

// With DMY "03.04.2014" becomes isoDate(2014, 4, 3), so 2014-04-03; with MDY it becomes
// 2014-03-04. With None or YMD a date whose year stands last matches no branch, iso stays empty
// and the text is kept.
QString readDate(const QString& value, DateOrder order)
{
    if (isoDay(value))
        return value;
    DateParts p;
    if (!dateParts(value, p))
        return value;
    QString iso;
    if (p.yearFirst)
        iso = isoDate(p.first, p.second, p.third, p.time);
    else if (order == DateOrder::DMY)
        iso = isoDate(p.third, p.second, p.first, p.time);
    else if (order == DateOrder::MDY)
        iso = isoDate(p.third, p.first, p.second, p.time);
    return iso.isEmpty() ? value : iso;
}

QString readAmount(const QString& value)
{
    if (plainNumber(value))
        return value;
    // "(1,234.50)" loses its brackets and sets negative, then loses the comma, matches as 1234.50
    // and comes out as "-1234.50". Only one of the two minus forms is taken off, so "(20)-" still
    // has its brackets at the pattern and is returned as written.
    QString s = plainForms(engine::trimmed(value));
    if (s.isEmpty())
        return value;
    bool negative = false;
    if (s.size() > 2 && s.front() == u'(' && s.back() == u')') {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    } else if (s.size() > 1 && s.back() == u'-' && s.front() != u'-') {
        negative = true;
        s.chop(1);
    }
    s.remove(QLatin1Char(','));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(s).hasMatch())
        return value;
    if (s.front() == u'+')
        s.remove(0, 1);
    if (negative) {
        if (s.front() == u'-')
            return value; // "(-20)" says minus twice: not an amount anyone wrote on purpose
        s.prepend(QLatin1Char('-'));
    }
    return s;
}

QString undecidedText(const UndecidedDates& u)
{
    // The two-argument arg() fills both places in one pass, so a column name that itself holds
    // "%2" is not filled in again.
    return QStringLiteral("列“%1”的日期（如“%2”）可按日.月.年读，也可按月/日/年读，请指定日期顺序。")
        .arg(u.column, u.example);
}

QList<UndecidedDates> undecidedDates(const FieldMapTable& map, const sheet::DataTable& grid)
{
    QList<UndecidedDates> out;
    const FieldMap fields = buildFieldMap(map, grid);
    for (int r = 0; r < map.rowCount(); ++r) {
        const QString& dbField = map.cell(r, 2);
        const int column = fields.columnOf(dbField);
        if (!isDateField(dbField) || column < 0)
            continue;
        const DateEvidence e = dateEvidence(grid, column);
        if (e.conflicting)
            throw core::VexaError(
                QStringLiteral("列“%1”的日期有的日在前、有的月在前（%2），无法确定日期顺序，请改正后再导入。")
                    .arg(grid.columnName(column), e.example));
        // A named order counts only if dateOrderFromText knows it; any other text leaves the
        // column undecided. The key is the map's first cell in lower case, as in
        // readWrittenValues.
        if (e.ambiguous && dateOrderFromText(map.dateOrders.value(map.cell(r, 0).toLower())) == DateOrder::None)
            out.append({map.cell(r, 0), grid.columnName(column), e.example});
    }
    return out;
}

QHash<QString, QString> readWrittenValues(const FieldMapTable& map, sheet::DataTable& grid)
{
    QHash<QString, QString> used;
    // Runs before the first setCell, so a refusal leaves the grid as it was. The message names
    // only the first undecided column.
    if (const QList<UndecidedDates> undecided = undecidedDates(map, grid); !undecided.isEmpty())
        throw core::VexaError(undecidedText(undecided.first()));
    const FieldMap fields = buildFieldMap(map, grid);
    for (int r = 0; r < map.rowCount(); ++r) {
        const QString& dbField = map.cell(r, 2);
        const int column = fields.columnOf(dbField);
        if (column < 0)
            continue;
        if (isDateField(dbField)) {
            const QString key = map.cell(r, 0).toLower();
            DateOrder order = dateOrderFromText(map.dateOrders.value(key));
            // An ambiguous column has e.order None, so the remembered order stands. One with only
            // year-first dates gives YMD, which is taken only when nothing is remembered.
            const DateEvidence e = dateEvidence(grid, column);
            // What the values show wins over a remembered order they contradict.
            if (e.order == DateOrder::DMY || e.order == DateOrder::MDY || order == DateOrder::None)
                order = e.order;
            // Ambiguous columns without an order were refused above, so None here means that no
            // value tells one; the field gets no entry in the result.
            if (order == DateOrder::None)
                continue;
            used.insert(key, dateOrderCode(order));
            for (int row = 0; row < grid.rowCount(); ++row) {
                const QStringView view = grid.cellView(row, column);
                if (view.isEmpty() || isoDay(view))
                    continue;
                const QString value = view.toString();
                const QString read = readDate(value, order);
                if (read != value)
                    grid.setCell(row, column, read);
            }
        } else if (map.cell(r, 4) == QLatin1String("2")) {
            for (int row = 0; row < grid.rowCount(); ++row) {
                const QStringView view = grid.cellView(row, column);
                if (view.isEmpty() || plainNumber(view))
                    continue;
                const QString value = view.toString();
                const QString read = readAmount(value);
                if (read != value)
                    grid.setCell(row, column, read);
            }
        }
    }
    return used;
}

} // namespace engine
