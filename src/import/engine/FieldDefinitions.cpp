/*
 * Turns a definition text into map-grid rows, then pre-selects a sheet column for each row. The
 * reader descends recursively over one shared position, m_pos, and each reading step leaves it
 * just behind what it consumed. Rows must be filled before columns are matched, because
 * loadMapGridData only sets column 1 of rows already there. Matching goes in rounds that share the
 * taken and chosen marks, so an earlier round binds the later ones.
 */
#include "import/engine/FieldDefinitions.h"

#include <functional>

#include "core/VexaError.h"

namespace engine {

namespace {

// A small lenient JSON reader, enough for the definition texts: it keeps every scalar as
// its text and reports the first place it cannot read.
class DefinitionReader {
public:
    explicit DefinitionReader(const QString& text) : m_s(text) {}

    std::vector<FieldDefinitionEntry> read()
    {
        std::vector<FieldDefinitionEntry> fields;
        skipBlanks();
        expect(u'{');
        bool sawFields = false;
        readMembers([&](const QString& name) {
            // Only the first "Fields" counts, in any letter case; a second one is skipped like an
            // unknown member, but must still be readable.
            if (name.compare(QLatin1String("Fields"), Qt::CaseInsensitive) == 0 && !sawFields) {
                sawFields = true;
                readFields(fields);
            } else {
                skipValue();
            }
        });
        skipBlanks();
        if (m_pos < m_s.size())
            fail(QStringLiteral("定义末尾有多余的内容"));
        if (!sawFields)
            fail(QStringLiteral("缺少\"Fields\""));
        return fields;
    }

private:
    // isBool marks a bare true or false; a quoted "True" is plain text and keeps its letter case.
    struct Scalar {
        QString text;
        bool isBool = false;
    };

    [[noreturn]] void fail(const QString& what) const
    {
        throw core::VexaError(QStringLiteral("字段定义格式不正确：%1（第%2个字符处）").arg(what).arg(m_pos + 1));
    }

    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    // Moves past blanks even when the answer is no. The end-of-text checks after a peek rely on
    // this: trailing blanks are then already behind m_pos.
    bool peek(char16_t c)
    {
        skipBlanks();
        return m_pos < m_s.size() && m_s[m_pos] == QChar(c);
    }
    void expect(char16_t c)
    {
        if (!peek(c))
            fail(QStringLiteral("此处应为“%1”").arg(QChar(c)));
        ++m_pos;
    }

    // Members of an object whose "{" has been read, up to and including its "}". Commas
    // between members may be missing, and one may follow the last member.
    template <typename OnMember>
    void readMembers(OnMember onMember)
    {
        for (;;) {
            if (peek(u'}')) {
                ++m_pos;
                return;
            }
            if (m_pos >= m_s.size())
                fail(QStringLiteral("对象没有结束"));
            const QString name = readString();
            expect(u':');
            // The callback must consume exactly one value; anything left over would be read as the
            // next member's name.
            onMember(name);
            // At most one comma is taken: {"a":1,,"b":2} fails at the second one, where readString
            // wants a quote.
            if (peek(u','))
                ++m_pos;
        }
    }

    template <typename OnElement>
    void readElements(OnElement onElement)
    {
        for (;;) {
            if (peek(u']')) {
                ++m_pos;
                return;
            }
            if (m_pos >= m_s.size())
                fail(QStringLiteral("数组没有结束"));
            onElement();
            if (peek(u','))
                ++m_pos;
        }
    }

    void readFields(std::vector<FieldDefinitionEntry>& fields)
    {
        expect(u'[');
        readElements([&] {
            expect(u'{');
            FieldDefinitionEntry e;
            readMembers([&](const QString& name) {
                // A nested object or array cannot be a field's text, so it is passed over and the
                // member keeps its default.
                if (peek(u'{') || peek(u'[')) {
                    skipValue();
                    return;
                }
                const Scalar v = readScalar();
                // Unlike "Fields", these names must match in letter case. Other names are ignored,
                // and a repeated member overwrites the earlier one.
                if (name == QLatin1String("sysfield"))
                    e.sysfield = v.text;
                else if (name == QLatin1String("ExcelField"))
                    e.ExcelField = v.text;
                else if (name == QLatin1String("DBField"))
                    e.DBField = v.text;
                else if (name == QLatin1String("required"))
                    e.required = v.isBool ? v.text.toLower() : v.text;
                else if (name == QLatin1String("DataType"))
                    e.DataType = v.text;
                else if (name == QLatin1String("DataLength"))
                    e.DataLength = v.text;
            });
            fields.push_back(std::move(e));
        });
    }

    void skipValue()
    {
        if (peek(u'{')) {
            ++m_pos;
            readMembers([&](const QString&) { skipValue(); });
        } else if (peek(u'[')) {
            ++m_pos;
            readElements([&] { skipValue(); });
        } else {
            readScalar();
        }
    }

    Scalar readScalar()
    {
        skipBlanks();
        if (m_pos >= m_s.size())
            fail(QStringLiteral("缺少值"));
        if (m_s[m_pos] == u'"')
            return {readString()};
        const qsizetype start = m_pos;
        // Letters are gathered along with digits so that true, null and 1e5 each come out as one
        // word; in "-1}" the brace ends the word and "-1" is left.
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos];
            if (c.isLetterOrNumber() || c == u'-' || c == u'+' || c == u'.')
                ++m_pos;
            else
                break;
        }
        const QString word = m_s.mid(start, m_pos - start);
        if (word.isEmpty())
            fail(QStringLiteral("无法识别的值"));
        const QString lower = word.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("false"))
            return {lower, true};
        // A null gives an empty text, which replaces the entry's default: "required":null leaves
        // "" and not "false".
        if (lower == QLatin1String("null"))
            return {QString()};
        // The conversion only tests the form. The word itself is returned, so 1.50 stays "1.50".
        bool ok = false;
        word.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("无法识别的值“%1”").arg(word));
        return {word};
    }

    QString readString()
    {
        skipBlanks();
        if (m_pos >= m_s.size() || m_s[m_pos] != u'"')
            fail(QStringLiteral("此处应为带引号的名称"));
        ++m_pos;
        QString out;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos++];
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported as an
            // unfinished text.
            if (m_pos >= m_s.size())
                break;
            const QChar e = m_s[m_pos++];
            switch (e.unicode()) {
            case u'n': out += u'\n'; break;
            case u't': out += u'\t'; break;
            case u'r': out += u'\r'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'u': {
                bool ok = false;
                // Near the end mid() may give fewer than four characters that still read as hex,
                // so the length is checked as well.
                const uint code = m_s.mid(m_pos, 4).toUInt(&ok, 16);
                if (!ok || m_pos + 4 > m_s.size())
                    fail(QStringLiteral("无效的\\u转义"));
                m_pos += 4;
                // One escape is one UTF-16 unit; a character beyond the basic plane comes as two
                // escapes, whose units form the pair side by side in out.
                out += QChar(char16_t(code));
                break;
            }
            default: out += e; break; // \" \\ \/ and anything else stand for themselves
            }
        }
        fail(QStringLiteral("文本没有结束"));
    }

    // A reference, not a copy: the text must outlive the reader. parseFieldDefinition keeps to
    // this by using the reader within a single expression.
    const QString& m_s;
    qsizetype m_pos = 0;
};

} // namespace

std::vector<FieldDefinitionEntry> parseFieldDefinition(const QString& text) { return DefinitionReader(text).read(); }

void fillFieldMapGrid(FieldMapTable& agrdMap, const QString& definition)
{
    // Parse first, so a faulty text leaves the grid as it was.
    const auto fields = parseFieldDefinition(definition);
    // This drops the date orders too, while the offered choices stay until loadMapGridData
    // replaces them.
    agrdMap.clear();
    for (const auto& f : fields)
        agrdMap.appendRow({f.sysfield, f.ExcelField, f.DBField, f.required, f.DataType, f.DataLength});
}

QString headerKey(const QString& header)
{
    QString key;
    key.reserve(header.size());
    for (const QChar c : header) {
        if (c.isSpace() || c.category() == QChar::Other_Format)
            continue; // blanks of every width, and the invisible marks that come with pasted text
        const char16_t u = c.unicode();
        const bool wideDigit = u >= 0xFF10 && u <= 0xFF19;
        const bool wideLetter = (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A);
        // Full-width forms lie 0xFEE0 above ASCII: 0xFF21 becomes 0x41, "A". Full-width brackets
        // are not converted, which is why the bracket tests below accept both widths.
        key += (wideDigit || wideLetter) ? QChar(char16_t(u - 0xFEE0)) : c;
    }
    key = key.toCaseFolded();
    // Trailing notes, as many as there are: "编码（必填）(唯一)" is "编码".
    auto isOpen = [](QChar c) { return c == u'(' || c == u'\uFF08'; };
    auto isClose = [](QChar c) { return c == u')' || c == u'\uFF09'; };
    while (!key.isEmpty() && isClose(key.back())) {
        // Searches leftwards from just before the closing bracket and stops at the first bracket
        // of either kind. "编码(a(b))" meets a closing one at once and stays whole; a lone ")"
        // starts at -1 and ends the loop too.
        qsizetype open = key.size() - 2;
        while (open >= 0 && !isOpen(key[open]) && !isClose(key[open]))
            --open;
        if (open <= 0 || !isOpen(key[open]))
            break; // no opening bracket, a nested one, or a header that is only a note
        key.truncate(open);
    }
    return key;
}

void loadMapGridData(FieldMapTable& agrdMap, const sheet::DataTable& agrdData, const HeaderSynonyms& synonyms)
{
    if (agrdData.columnCount() == 0)
        return;
    agrdMap.choices = agrdData.columns();
    const int rows = agrdMap.rowCount();
    // Refers into the grid's own choices, which must not be replaced while the rounds run; setCell
    // touches only the rows.
    const QStringList& columns = agrdMap.choices;
    // taken is indexed by column and chosen by row; both carry over from round to round.
    std::vector<bool> taken(size_t(columns.size()), false);
    std::vector<bool> chosen(size_t(rows), false);

    // Round 1, the exact name. A column named exactly like a field is that field's, even
    // when another row takes it too, as it always was.
    for (int i = 0; i < rows; ++i) {
        const QString sysName = agrdMap.cell(i, 0);
        int column = -1;
        for (int c = 0; c < columns.size() && column < 0; ++c)
            if (columns[c].compare(sysName, Qt::CaseInsensitive) == 0)
                column = c;
        // A row without an exact match loses whatever column 1 held, the definition's ExcelField
        // included, and waits for the later rounds.
        agrdMap.setCell(i, 1, column >= 0 ? sysName : QString());
        if (column >= 0) {
            taken[size_t(column)] = true;
            chosen[size_t(i)] = true;
        }
    }

    // Same positions as columns, so keys[c] belongs to columns[c].
    QStringList keys;
    keys.reserve(columns.size());
    for (const QString& c : columns)
        keys << headerKey(c);
    // The result column holds verdicts, never data: only an exact choice may name it.
    if (!taken.empty())
        taken[0] = true;

    auto round = [&](const std::function<QStringList(int row)>& namesOf) {
        for (int i = 0; i < rows; ++i) {
            if (chosen[size_t(i)])
                continue;
            // Empty keys are left out, otherwise a field without a usable name would claim a
            // column with a blank header.
            QStringList wanted;
            for (const QString& n : namesOf(i))
                if (const QString k = headerKey(n); !k.isEmpty())
                    wanted << k;
            // The sheet's order decides, not that of the names: with synonyms A, B and a sheet
            // where B stands left of A, the row gets B.
            for (int c = 0; c < columns.size(); ++c) {
                if (taken[size_t(c)] || !wanted.contains(keys[c]))
                    continue;
                // The sheet's own spelling is stored, since buildFieldMap later looks the column
                // up by this text.
                agrdMap.setCell(i, 1, columns[c]);
                taken[size_t(c)] = true;
                chosen[size_t(i)] = true;
                break;
            }
        }
    };
    // Finished for all rows before any synonym is tried, so a synonym cannot take a column that
    // fits another row's own name.
    round([&](int i) { return QStringList{agrdMap.cell(i, 0)}; });
    if (!synonyms.isEmpty()) {
        round([&](int i) {
            const QString sysName = agrdMap.cell(i, 0);
            // Searched entry by entry because a QHash lookup would respect letter case.
            for (auto it = synonyms.cbegin(); it != synonyms.cend(); ++it)
                if (it.key().compare(sysName, Qt::CaseInsensitive) == 0)
                    return it.value();
            return QStringList();
        });
    }
}

} // namespace engine
