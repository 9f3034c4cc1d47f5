#include "reports/UfoXml.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "core/VexaError.h"
#include "reports/TextCodec.h"

namespace reports {

UfoDocument readUfoFile(const QString& fileName)
{
    // The reason in the user's words; the system's own error text is English.
    const QFileInfo info(fileName);
    if (!info.exists())
        throw core::VexaError(QStringLiteral("找不到报表文件 %1").arg(fileName));
    if (info.isDir())
        throw core::VexaError(QStringLiteral("%1 是文件夹，不是T3 UFO报表文件").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw core::VexaError(QStringLiteral("无法打开报表文件 %1（没有读取权限或文件正被占用）").arg(fileName));
    if (file.size() > kMaxUfoFileBytes)
        throw core::VexaError(QStringLiteral("报表文件过大（%1 MB），不是T3 UFO报表文件")
                                  .arg(double(file.size()) / (1024 * 1024), 0, 'f', 1));
    const QByteArray bytes = file.read(kMaxUfoFileBytes + 1);
    if (bytes.size() > kMaxUfoFileBytes)
        throw core::VexaError(QStringLiteral("报表文件过大，不是T3 UFO报表文件"));
    return parseUfoXml(bytes);
}

UfoDocument parseUfoXml(const QByteArray& bytes)
{
    const QString text = decodeXmlText(bytes);
    QXmlStreamReader xml(text);
    UfoDocument doc;
    bool haveReport = false;

    // Depth 1 is the report element, 2 a block, 3 a block's value element.
    int depth = 0;
    UfoBlock* block = nullptr;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                haveReport = true;
                doc.repname = xml.attributes().value(QStringLiteral("repname")).toString();
            } else if (depth == 2) {
                doc.children.emplace_back();
                block = &doc.children.back();
            } else if (depth == 3) {
                const QString name = xml.name().toString().toLower();
                block->values[name] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) {
        // The parser's own text is English; the person reading the message gets the kind of
        // fault and its place.
        const QString why = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
            ? QStringLiteral("文件在此处意外结束，内容不完整")
            : QStringLiteral("格式不正确");
        throw core::VexaError(QStringLiteral("报表文件不是有效的XML（第 %1 行第 %2 列%3）")
                                  .arg(xml.lineNumber())
                                  .arg(xml.columnNumber())
                                  .arg(QStringLiteral("：") + why));
    }
    if (!haveReport)
        throw core::VexaError(QStringLiteral("报表文件中没有报表元素"));
    return doc;
}

} // namespace reports
