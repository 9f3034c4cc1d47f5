/*
 * Turns the import kinds' field definitions into HTML tables and sets them into a hand-written
 * page. writeFinishedPage reads the page, finishedPage swaps the marker for what columnsHtml
 * builds, and the result is saved as UTF-8. Nothing is kept between calls, and a missing marker or
 * a file error ends the work with core::VexaError.
 */
#include "help/HelpColumns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/VexaError.h"
#include "export/Template.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"

namespace help {

namespace {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// What a column takes, for the table: its fixed words, or what its kind of value asks for.
QString acceptedValues(const engine::FieldDefinitionEntry& field)
{
    // Fixed words win over the data type, so a numeric field with a word list shows its words. The
    // result is already escaped; the caller must not escape it again.
    const QStringList words = exporting::fixedWordsOf(field.DBField);
    if (!words.isEmpty())
        return escaped(words.join(QStringLiteral("、")));
    if (field.DataType.trimmed() == QLatin1String("2"))
        return QStringLiteral("数字（可带千分位逗号，空白按0）");
    return QStringLiteral("文本");
}

} // namespace

QString columnsHtml()
{
    QString html;
    for (const imports::ImportKind& kind : imports::importKinds()) {
        html += QStringLiteral("<section class=\"kind\" id=\"kind-%1\">\n<h3>%2</h3>\n")
                    .arg(kind.name, escaped(kind.caption));
        html += QStringLiteral("<p>命令行：<code>vexa-import import %1 文件</code>（或 <code>%2</code>）。"
                               "导入前勾选“%3”时先清空原有数据。</p>\n")
                    .arg(kind.name, escaped(kind.alias), escaped(kind.clearCaption));
        html += QStringLiteral(
            "<table>\n<tr><th>系统列名</th><th>必填</th><th>可填的值</th><th>也认的列名</th></tr>\n");
        for (const engine::FieldDefinitionEntry& f : engine::parseFieldDefinition(QString::fromUtf8(kind.definition))) {
            // Any other text, an empty one included, counts as not required.
            const bool required = f.required.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            QStringList others;
            for (auto it = kind.synonyms.cbegin(); it != kind.synonyms.cend(); ++it)
                if (it.key().compare(f.sysfield, Qt::CaseInsensitive) == 0)
                    others = it.value();
            // One arg call fills all five places together, so a "%1" inside a synonym stays text;
            // chained calls would fill it.
            html += QStringLiteral("<tr%1><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                        .arg(required ? QStringLiteral(" class=\"required\"") : QString(), escaped(f.sysfield),
                             required ? QStringLiteral("是") : QStringLiteral("否"), acceptedValues(f),
                             escaped(others.join(QStringLiteral("、"))));
        }
        html += QStringLiteral("</table>\n</section>\n");
    }
    return html;
}

QString finishedPage(const QString& page)
{
    if (!page.contains(kColumnsMarker))
        throw core::VexaError(QStringLiteral("帮助页中没有放各导入类型列表的位置（%1）。").arg(kColumnsMarker));
    QString out = page;
    return out.replace(kColumnsMarker, columnsHtml());
}

void writeFinishedPage(const QString& pageFile, const QString& outFile)
{
    QFile in(pageFile);
    if (!in.open(QIODevice::ReadOnly))
        throw core::VexaError(QStringLiteral("无法读取帮助页：%1").arg(QDir::toNativeSeparators(pageFile)));
    // Comes before the output is touched: a page without the marker raises here and leaves an
    // earlier finished page alone.
    const QString page = finishedPage(QString::fromUtf8(in.readAll()));
    QDir().mkpath(QFileInfo(outFile).absolutePath());
    QSaveFile out(outFile);
    const QByteArray bytes = page.toUtf8();
    // QSaveFile replaces the target only at commit, so a short write keeps the earlier page. A
    // folder that mkpath could not make shows here as a failed open.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw core::VexaError(QStringLiteral("无法写入帮助页：%1").arg(QDir::toNativeSeparators(outFile)));
}

} // namespace help
