#include "import/engine/FieldDefinitions.h"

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
            onMember(name);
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
                if (peek(u'{') || peek(u'[')) {
                    skipValue();
                    return;
                }
                const Scalar v = readScalar();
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
        if (lower == QLatin1String("null"))
            return {QString()};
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
                const uint code = m_s.mid(m_pos, 4).toUInt(&ok, 16);
                if (!ok || m_pos + 4 > m_s.size())
                    fail(QStringLiteral("无效的\\u转义"));
                m_pos += 4;
                out += QChar(char16_t(code));
                break;
            }
            default: out += e; break; // \" \\ \/ and anything else stand for themselves
            }
        }
        fail(QStringLiteral("文本没有结束"));
    }

    const QString& m_s;
    qsizetype m_pos = 0;
};

} // namespace

std::vector<FieldDefinitionEntry> parseFieldDefinition(const QString& text)
{
    return DefinitionReader(text).read();
}

void fillFieldMapGrid(FieldMapTable& agrdMap, const QString& definition)
{
    // Parse first, so a faulty text leaves the grid as it was.
    const auto fields = parseFieldDefinition(definition);
    agrdMap.clear();
    for (const auto& f : fields)
        agrdMap.appendRow({f.sysfield, f.ExcelField, f.DBField, f.required, f.DataType, f.DataLength});
}

void loadMapGridData(FieldMapTable& agrdMap, const sheet::DataTable& agrdData)
{
    if (agrdData.columnCount() == 0)
        return;
    agrdMap.choices = agrdData.columns();
    for (int i = 0; i < agrdMap.rowCount(); ++i) {
        const QString sysName = agrdMap.cell(i, 0);
        const bool offered = agrdMap.choices.contains(sysName, Qt::CaseInsensitive);
        agrdMap.setCell(i, 1, offered ? sysName : QString());
    }
}

} // namespace engine
