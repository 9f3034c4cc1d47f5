#include "core/IniFile.h"

#include "core/WholeFile.h"

#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>
#include <QStringEncoder>

namespace core {

namespace {

bool isSectionHeader(const QString& trimmed) { return trimmed.startsWith(QLatin1Char('[')); }

QString sectionName(const QString& trimmed)
{
    const int close = trimmed.indexOf(QLatin1Char(']'));
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

} // namespace

namespace {
QString decodeBytes(const QByteArray& bytes);
} // namespace

QString IniFile::decode(const QByteArray& bytes)
{
    QString text = decodeBytes(bytes);
    // An editor that adds its mark to a file that has one leaves several: none of them is
    // text, and a section header behind one would not be read as a header (the key written
    // there would land in a second section of the same name and be lost on the next read).
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    text.remove(0, marks);
    return text;
}

namespace {
QString decodeBytes(const QByteArray& bytes)
{
    // The Windows profile functions also read a file that starts with a UTF-16 byte-order mark,
    // as a text editor writes it when the file is saved as "Unicode".
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(data);
    return QString::fromLocal8Bit(data);
}
} // namespace

QByteArray IniFile::encode(const QString& text)
{
#ifdef Q_OS_WIN
    // The ANSI form of a Chinese Windows (code page 936, whose superset GB18030 loses no
    // character), whatever this machine's code page: the same bytes the files have on the
    // users' machines, and read back whole here, where decode() tries GB18030 after UTF-8.
    QStringEncoder gb("GB18030", QStringEncoder::Flag::Stateless);
    if (gb.isValid())
        return gb.encode(text);
    return text.toLocal8Bit();
#else
    return text.toUtf8();
#endif
}

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QString text = decode(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (isSectionHeader(t) && sectionName(t).compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (isSectionHeader(t))
            return -1;
        if (t.startsWith(QLatin1Char(';')))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (t.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const int s = findSection(section);
    if (s < 0)
        return fallback;
    const int k = findKey(s, key);
    if (k < 0)
        return fallback;
    const QString& line = m_lines[k];
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    if (!hasKey(section, key))
        return fallback;
    bool ok = false;
    const int v = readString(section, key).toInt(&ok, 10);
    return ok ? v : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (int i = s + 1; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (isSectionHeader(t))
            break;
        if (t.startsWith(QLatin1Char(';')))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq > 0)
            out << t.left(eq).trimmed();
    }
    return out;
}

bool IniFile::removeSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return false;
    int end = s + 1;
    while (end < m_lines.size() && !isSectionHeader(m_lines[end].trimmed()))
        ++end;
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + end);
    return true;
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return false;
    m_lines.removeAt(k);
    return true;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    int s = findSection(section);
    if (s < 0) {
        m_lines << QStringLiteral("[%1]").arg(section);
        m_lines << key + QLatin1Char('=') + value;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        const QString& line = m_lines[k];
        m_lines[k] = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        return;
    }
    // New key at the end of its section, before any blank lines that close it.
    int end = s + 1;
    while (end < m_lines.size() && !isSectionHeader(m_lines[end].trimmed()))
        ++end;
    while (end > s + 1 && m_lines[end - 1].trimmed().isEmpty())
        --end;
    m_lines.insert(end, key + QLatin1Char('=') + value);
}

bool IniFile::save(bool ownerOnly) const
{
    m_lastError.clear();
#ifdef Q_OS_WIN
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    QString text;
    for (const QString& line : m_lines)
        text += line + eol;
    m_lastError = writeFileWhole(m_path, encode(text), ownerOnly);
    return m_lastError.isEmpty();
}

} // namespace core
