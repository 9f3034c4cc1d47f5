#pragma once
// Small UFO report files written for the tests, in the layout T3 saves: a declaration naming
// GB2312, the report element with one element per cell block, and a closing element that
// the reader does not take as a block.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "reports/TextCodec.h"

namespace ufotest {

using Block = std::vector<std::pair<QString, QString>>;

// A block with every element, the ones given in extra replacing or adding to the defaults.
inline Block block(int row, int col, const QString& value, const Block& extra = {})
{
    Block b{{QStringLiteral("start_row"), QString::number(row)},
            {QStringLiteral("start_col"), QString::number(col)},
            {QStringLiteral("end_row"), QString::number(row)},
            {QStringLiteral("end_col"), QString::number(col)},
            {QStringLiteral("Height"), QStringLiteral("20")},
            {QStringLiteral("width"), QStringLiteral("80")},
            {QStringLiteral("cell_value"), value},
            {QStringLiteral("font_name_index"), QStringLiteral("宋体_134")},
            {QStringLiteral("font_style"), QStringLiteral("NORMAL")},
            {QStringLiteral("font_size"), QStringLiteral("10")},
            {QStringLiteral("formula"), QString()},
            {QStringLiteral("formula_area"), QString()},
            {QStringLiteral("horizontal_alignment"), QStringLiteral("left")},
            {QStringLiteral("vertical_alignment"), QStringLiteral("middle")}};
    for (const auto& [name, text] : extra) {
        bool replaced = false;
        for (auto& kv : b)
            if (kv.first == name) {
                kv.second = text;
                replaced = true;
            }
        if (!replaced)
            b.emplace_back(name, text);
    }
    return b;
}

inline QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// The report's XML text; the blocks are followed by the closing element unless
// withTrailer is false (then the last block is the last child).
inline QString ufoText(const QString& repname, const std::vector<Block>& blocks, bool withTrailer = true,
                       const QString& encoding = QStringLiteral("GB2312"))
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding);
    x += QStringLiteral("<report repname=\"%1\">\n").arg(escaped(repname));
    for (const Block& b : blocks) {
        x += QStringLiteral("  <cell>\n");
        for (const auto& [name, text] : b)
            x += QStringLiteral("    <%1>%2</%1>\n").arg(name, escaped(text));
        x += QStringLiteral("  </cell>\n");
    }
    if (withTrailer)
        x += QStringLiteral("  <sheet_info><rows>40</rows><cols>8</cols></sheet_info>\n");
    x += QStringLiteral("</report>\n");
    return x;
}

inline QByteArray ufoGb2312(const QString& repname, const std::vector<Block>& blocks, bool withTrailer = true)
{
    return reports::encodeText(ufoText(repname, blocks, withTrailer), "GB2312");
}

} // namespace ufotest
