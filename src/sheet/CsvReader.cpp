// Text tables: comma, semicolon or tab separated; UTF-8 (with or without its mark),
// UTF-16 with its mark (what a spreadsheet writes as "Unicode text"), else GB18030.

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

#include "core/VexaError.h"
#include "sheet/ReadLimits.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/SheetChoice.h"
#include "sheet/WorkbookReader.h"

namespace sheet {

namespace {

constexpr qint64 kChunk = 1 << 20;

enum class Encoding { Utf8, Utf16LE, Utf16BE, Gb18030 };

// The encoding of the whole file, told before any of it is taken: a mark at the start, or
// UTF-8 when every byte is valid UTF-8, else GB18030. The file is looked through a piece at
// a time, never held whole.
Encoding encodingOf(QFile& file, const QString& path, qint64& start)
{
    const QByteArray head = file.peek(3);
    start = 0;
    if (head.startsWith("\xFF\xFE")) {
        start = 2;
        return Encoding::Utf16LE;
    }
    if (head.startsWith("\xFE\xFF")) {
        start = 2;
        return Encoding::Utf16BE;
    }
    if (head.startsWith("\xEF\xBB\xBF")) {
        start = 3;
        return Encoding::Utf8;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool valid = true;
    QByteArray last;
    for (;;) {
        const QByteArray piece = file.read(kChunk);
        if (piece.isEmpty())
            break;
        last = piece.right(4);
        if (piece.contains('\0'))
            throw core::VexaError(messages::notText(path));
        if (valid) {
            const QString text = utf8.decode(piece);
            valid = !utf8.hasError();
        }
    }
    // A sequence cut by the end of the file is no UTF-8 either: the decoder would only
    // wait for the rest.
    for (qsizetype i = last.size() - 1, cont = 0; valid && i >= 0; --i, ++cont) {
        const auto b = uchar(last[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        const int need = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        valid = need <= cont;
        break;
    }
    return valid ? Encoding::Utf8 : Encoding::Gb18030;
}

QStringDecoder decoderFor(Encoding e)
{
    switch (e) {
    case Encoding::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE);
    case Encoding::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE);
    case Encoding::Gb18030: {
        QStringDecoder gb("GB18030");
        if (gb.isValid())
            return gb;
        return QStringDecoder(QStringDecoder::Utf8);
    }
    case Encoding::Utf8: break;
    }
    return QStringDecoder(QStringDecoder::Utf8);
}

// The separator that the header line uses most (outside quotes); a comma when none appears.
// Told by the header line: the first one, or the one after the title lines a chosen header
// row leaves above it.
QChar separatorOf(const QString& text, int titleLines = 0)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    QChar last;
    for (const QChar c : text) {
        const bool lineEnd = !quoted && (c == u'\n' || (c == u'\r'));
        const bool secondHalf = c == u'\n' && last == u'\r';
        last = c;
        if (lineEnd && titleLines > 0) {
            if (!secondHalf)
                --titleLines;
            continue;
        }
        if (titleLines > 0 && c != u'"')
            continue;
        if (c == u'"')
            quoted = !quoted;
        else if (lineEnd && !secondHalf)
            break;
        else if (!quoted && c == u',')
            ++comma;
        else if (!quoted && c == u';')
            ++semicolon;
        else if (!quoted && c == u'\t')
            ++tab;
    }
    if (tab > comma && tab >= semicolon)
        return u'\t';
    if (semicolon > comma)
        return u';';
    return u',';
}

// The fields of the text as it arrives piece by piece; a quote or a line end cut by the
// end of a piece is finished with the next one.
class Fields {
public:
    Fields(SheetBuilder& builder, QChar separator) : m_builder(builder), m_sep(separator) {}

    void feed(QStringView text)
    {
        for (const QChar c : text) {
            // UTF-16 texts pass the decoder as they stand: half a surrogate pair is no
            // character, and would be stored as a question mark.
            if (m_highSurrogate != c.isLowSurrogate())
                throw CellDamaged{m_row, m_col, "文字中有不成对的UTF-16代理项，不是有效的文字"};
            m_highSurrogate = c.isHighSurrogate();
            put(c);
        }
    }

    void end()
    {
        if (m_highSurrogate)
            throw CellDamaged{m_row, m_col, "文字中有不成对的UTF-16代理项，不是有效的文字"};
        if (m_quoted && m_pendingQuote)
            m_quoted = false;
        // A quote never closed has taken every line after it into one field.
        if (m_quoted)
            throw CellDamaged{m_quoteRow, m_col, "引号没有闭合，其后的各行都成了这一格的内容"};
        if (m_lineHasContent || !m_field.isEmpty() || m_wasQuoted)
            endField();
    }

    long row() const { return m_row; }
    long col() const { return m_col; }

private:
    void put(QChar c)
    {
        if (m_pendingCR) {
            m_pendingCR = false;
            if (c == u'\n')
                return;
        }
        if (m_quoted) {
            if (m_pendingQuote) {
                m_pendingQuote = false;
                if (c == u'"') {
                    add(c);
                    return;
                }
                m_quoted = false; // the quote closed the field; c is read as outside it
            } else if (c == u'"') {
                m_pendingQuote = true;
                return;
            } else {
                add(c);
                return;
            }
        }
        if (c == u'"' && m_field.isEmpty() && !m_wasQuoted) {
            m_quoted = m_wasQuoted = true;
            m_quoteRow = m_row;
            m_lineHasContent = true;
        } else if (c == m_sep) {
            endField();
            m_lineHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (m_lineHasContent || !m_field.isEmpty())
                endField();
            m_pendingCR = c == u'\r';
            ++m_row;
            m_col = 0;
            m_lineHasContent = false;
        } else {
            add(c);
            m_lineHasContent = true;
        }
    }

    void add(QChar c)
    {
        // A field never closed would otherwise swallow the rest of the file.
        if (uint64_t(m_field.size()) >= limits::kCellText)
            throw LimitExceeded{Limit::CellText};
        m_field += c;
    }

    void endField()
    {
        // An unquoted empty field is a null cell; "" is an empty text.
        if (!m_field.isEmpty() || m_wasQuoted)
            m_builder.setCell(m_row, m_col, m_field.isNull() ? QStringView(u"") : QStringView(m_field));
        m_field.clear();
        m_wasQuoted = false;
        ++m_col;
    }

    SheetBuilder& m_builder;
    QChar m_sep;
    QString m_field;
    long m_row = 0, m_col = 0, m_quoteRow = 0;
    bool m_highSurrogate = false;
    bool m_quoted = false, m_wasQuoted = false, m_lineHasContent = false;
    bool m_pendingQuote = false, m_pendingCR = false;
};

// Bytes the decoder could not take became replacement characters: the text up to the first
// of them is read, so the cell it falls in is the one named.
void feedDecoded(Fields& fields, const QStringDecoder& decoder, const QString& text, Encoding encoding,
                 const QByteArray& bytes)
{
    bool failed = decoder.hasError();
    if (!failed && encoding == Encoding::Gb18030 && text.contains(QChar(QChar::ReplacementCharacter))) {
        // The GB18030 decoder does not tell its errors; the code page holds the replacement
        // character itself (as 84 31 A4 37), so only more of them than that is an error.
        failed = text.count(QChar(QChar::ReplacementCharacter)) > bytes.count(QByteArrayView("\x84\x31\xA4\x37", 4));
    }
    if (!failed) {
        fields.feed(text);
        return;
    }
    const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
    fields.feed(QStringView(text).left(bad < 0 ? text.size() : bad));
    const char* name = encoding == Encoding::Gb18030 ? "GB18030" : encoding == Encoding::Utf8 ? "UTF-8" : "UTF-16";
    throw CellDamaged{fields.row(), fields.col(), std::string("文字不是有效的") + name + "编码"};
}

} // namespace

DataTable readText(const QString& path, int headerRow);

DataTable readCsv(const QString& path) { return readCsv(path, SheetChoice{}); }

DataTable readCsv(const QString& path, const SheetChoice& choice, QStringList* names)
{
    // A text table is one sheet, named after its file.
    const QStringList sheets{QFileInfo(path).completeBaseName()};
    if (names) {
        *names = sheets;
        return {};
    }
    chooseSheet(sheets, choice.sheet, path);
    try {
        return readText(path, choice.headerRow);
    } catch (const CellDamaged& d) {
        throw core::VexaError(messages::damagedCell(path, QString(), d));
    } catch (const LimitExceeded& e) {
        throw core::VexaError(messages::limit(path, e.which));
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    }
}

DataTable readText(const QString& path, int headerRow)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::VexaError(messages::missing(path));
    qint64 start = 0;
    const Encoding encoding = encodingOf(file, path, start);
    if (!file.seek(start))
        throw core::VexaError(messages::missing(path));

    QStringDecoder decoder = decoderFor(encoding);
    SheetBuilder builder;
    builder.skipRowsAbove(headerRow - 1);
    std::optional<Fields> fields;
    for (;;) {
        const QByteArray piece = file.read(kChunk);
        if (piece.isEmpty())
            break;
        const QString text = decoder.decode(piece);
        if (!fields)
            fields.emplace(builder, separatorOf(text, headerRow - 1));
        feedDecoded(*fields, decoder, text, encoding, piece);
    }
    const QString rest = decoder.decode(QByteArray());
    if (!fields)
        fields.emplace(builder, separatorOf(rest, headerRow - 1));
    feedDecoded(*fields, decoder, rest, encoding, QByteArray());
    fields->end();
    return builder.finish();
}

} // namespace sheet
