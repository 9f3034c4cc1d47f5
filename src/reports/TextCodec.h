#pragma once
#include <QByteArray>
#include <QString>

// Text of report files: T3 writes them in the Chinese ANSI code page and says so in the XML
// declaration; files saved by other tools may be UTF-8 or UTF-16 instead.
namespace reports {

// Decodes an XML file's bytes by its byte-order mark, else by the encoding its declaration
// names, else as UTF-8 (GB18030 when the bytes are not UTF-8). GB2312 and GBK are read as
// GB18030, their common superset, since files declared GB2312 often hold GBK characters.
// Bytes that are not valid in the encoding raise core::VexaError.
QString decodeXmlText(const QByteArray& bytes);

// Text in the named encoding ("GB2312", "GB18030", …); a character the encoding lacks
// raises core::VexaError.
QByteArray encodeText(const QString& text, const QByteArray& encoding);
QString decodeText(const QByteArray& bytes, const QByteArray& encoding);

} // namespace reports
