// Text tables: comma, semicolon or tab separated; UTF-8 (with or without its mark),
// UTF-16 with its mark (what a spreadsheet writes as "Unicode text"), else GB18030.

#include <QFile>
#include <QStringDecoder>

#include "core/VexaError.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/WorkbookReader.h"

namespace sheet {

namespace {

QString decode(const QByteArray& bytes, const QString& path)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
    }
    if (bytes.contains('\0'))
        throw core::VexaError(messages::notText(path));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        return text;
    return gb(bytes);
}

// The separator that the header line uses most (outside quotes); a comma when none appears.
QChar separatorOf(const QString& text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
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

} // namespace

DataTable readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::VexaError(messages::missing(path));
    const QString text = decode(file.readAll(), path);
    file.close();

    const QChar sep = separatorOf(text);
    SheetBuilder builder;
    QString field;
    long row = 0, col = 0;
    bool quoted = false, wasQuoted = false, lineHasContent = false;
    auto endField = [&] {
        // An unquoted empty field is a null cell; "" is an empty text.
        if (!field.isEmpty() || wasQuoted)
            builder.setCell(row, col, field.isNull() ? QStringView(u"") : QStringView(field));
        field.clear();
        wasQuoted = false;
        ++col;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            lineHasContent = true;
        } else if (c == sep) {
            endField();
            lineHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (lineHasContent || !field.isEmpty())
                endField();
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++row;
            col = 0;
            lineHasContent = false;
        } else {
            field += c;
            lineHasContent = true;
        }
    }
    if (lineHasContent || !field.isEmpty() || wasQuoted)
        endField();
    return builder.finish();
}

} // namespace sheet
