/*
 * Reads a UFO report file into a UfoDocument. readUfoFile refuses paths and sizes that cannot be a
 * report and passes the bytes to parseUfoXml, which decodes them, re-encodes them as UTF-8 and
 * pulls tokens from the scanner. What a token means follows from its depth alone: the report, a
 * block or a value of the newest block. Errors of the scanner are reworded as core::VexaError with
 * a message for the user.
 */
#include "reports/UfoXml.h"

#include <QFile>
#include <QFileInfo>

#include "core/VexaError.h"
#include "reports/TextCodec.h"
#include "sheet/XmlScanner.h"

namespace reports {

namespace {
// Stays empty without a file name, so the messages built with it read on without a gap or empty
// quotes.
QString quotedName(const QString& fileName)
{
    return fileName.isEmpty() ? QString() : QStringLiteral("“%1”").arg(QFileInfo(fileName).fileName());
}
} // namespace

UfoDocument readUfoFile(const QString& fileName)
{
    // The reason in the user's words; the system's own error text is English.
    const QFileInfo info(fileName);
    // A missing path and a folder are told apart before open, which would fail without saying
    // which it was.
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
    // Asks for one byte more than allowed, because size() can be out of date or too low: a result
    // above kMaxUfoFileBytes proves that the file is larger, and memory use stays bounded.
    const QByteArray bytes = file.read(kMaxUfoFileBytes + 1);
    if (bytes.size() > kMaxUfoFileBytes)
        throw core::VexaError(QStringLiteral("报表文件过大，不是T3 UFO报表文件"));
    return parseUfoXml(bytes, fileName);
}

UfoDocument parseUfoXml(const QByteArray& bytes, const QString& fileName)
{
    const QString text = decodeXmlText(bytes);
    // Blank text gets the message about missing report elements here, before the scanner sees it.
    if (text.trimmed().isEmpty())
        throw core::VexaError(QStringLiteral("报表文件中没有报表元素"));
    // The source is given a view that does not own its bytes, so utf8 must stay alive and
    // unchanged until the scan is over.
    const QByteArray utf8 = text.toUtf8();
    sheet::xml::MemorySource source(std::string_view(utf8.constData(), size_t(utf8.size())));
    sheet::xml::Scanner::Options options;
    options.strict = true;
    options.maxDepth = kMaxUfoNesting;
    options.maxAttributes = kMaxUfoAttributes;
    sheet::xml::Scanner xml(source, options);
    using K = sheet::xml::Scanner::Kind;

    // Depth 1 is the report element, 2 a block, 3 a block's value element; the text of a
    // value element is all the text inside it, its own elements' included. The reading
    // keeps no stack of its own: the scanner counts the depth.
    UfoDocument doc;
    bool haveReport = false;
    QString valueName;
    std::string raw;
    const auto text8 = [](std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
    try {
        for (auto t = xml.next(); t.kind != K::End; t = xml.next()) {
            const int depth = xml.depth(); // after the token
            switch (t.kind) {
            case K::Open:
            case K::Empty: {
                // An opened element is already counted in depth, an empty one is not. Inside a
                // block at depth 2, <v> arrives with depth 3 and <v/> with depth 2, and both get
                // level 3.
                const int at = t.kind == K::Open ? depth : depth + 1;
                if (at == 1) {
                    haveReport = true;
                    std::string name;
                    sheet::xml::appendDecoded(name, sheet::xml::attribute(t.attrs, "repname"), false);
                    doc.repname = QString::fromUtf8(name.data(), qsizetype(name.size()));
                } else if (at == 2) {
                    // Tested before adding, so block number kMaxUfoBlocks is still accepted and
                    // the next one raises the error.
                    if (doc.children.size() >= size_t(kMaxUfoBlocks))
                        throw core::VexaError(
                            QStringLiteral("报表文件%1超出读取上限：单元格超过%2个，不是T3 UFO报表文件")
                                .arg(quotedName(fileName))
                                .arg(kMaxUfoBlocks));
                    doc.children.emplace_back();
                } else if (at == 3) {
                    valueName = text8(t.name).toLower();
                    raw.clear();
                    // No Close token completes an empty element, so its entry is made here. The
                    // entry matters: T3UFOXMLOpen then overwrites the value carried over from the
                    // previous block, which it would keep if the name were absent.
                    if (t.kind == K::Empty)
                        doc.children.back().values[valueName] = QString();
                }
                break;
            }
            case K::Text:
                // The text is collected undecoded, at any depth from 3 on, and goes through
                // appendDecoded once when the value element closes. Text between blocks or between
                // values is dropped.
                if (depth >= 3)
                    raw.append(t.text);
                break;
            case K::Close:
                // Depth is counted after the closing, so 2 means that a value element has just
                // ended. For <v>a<i>b</i>c</v> the inner Close leaves depth 3 and is passed over,
                // and the outer one stores "abc".
                if (depth == 2 && !valueName.isNull()) {
                    std::string value;
                    sheet::xml::appendDecoded(value, raw, false);
                    // A name that occurs twice in a block overwrites its earlier text here.
                    doc.children.back().values[valueName] = QString::fromUtf8(value.data(), qsizetype(value.size()));
                    valueName = QString();
                    raw.clear();
                }
                break;
            case K::End: break;
            }
        }
    } catch (const sheet::xml::Malformed& e) {
        // The parser's own text is English; the person reading the message gets the kind of
        // fault and its place.
        const QString why = e.truncated ? QStringLiteral("文件在此处意外结束，内容不完整")
                                        : QStringLiteral("格式不正确");
        throw core::VexaError(QStringLiteral("报表文件不是有效的XML（第 %1 行第 %2 列%3）")
                                  .arg(e.line)
                                  .arg(e.column)
                                  .arg(QStringLiteral("：") + why));
    } catch (const sheet::LimitExceeded& e) {
        // The final case covers every limit other than nesting and attributes.
        const QString what = e.which == sheet::Limit::Nesting
                                 ? QStringLiteral("XML元素嵌套超过%1层").arg(kMaxUfoNesting)
                             : e.which == sheet::Limit::Attributes
                                 ? QStringLiteral("XML元素的属性超过%1个").arg(kMaxUfoAttributes)
                                 : QStringLiteral("XML标记超过1 MB");
        throw core::VexaError(
            QStringLiteral("报表文件%1超出读取上限：%2，不是T3 UFO报表文件").arg(quotedName(fileName), what));
    }
    // Tells a report element without blocks, which is returned with no children, from a text in
    // which no element was found.
    if (!haveReport)
        throw core::VexaError(QStringLiteral("报表文件中没有报表元素"));
    return doc;
}

} // namespace reports
