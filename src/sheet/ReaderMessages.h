#pragma once
#include <QFileInfo>
#include <QString>

#include "sheet/ReadLimits.h"

// The reasons the readers give, in the user's words; the loader puts them under its
// "打开Excel失败" line.
namespace sheet::messages {

inline QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

inline QString missing(const QString& path) { return QStringLiteral("文件“%1”不存在或无法读取。").arg(nameOf(path)); }
inline QString emptyFile(const QString& path)
{
    return QStringLiteral("文件“%1”是空文件，不是Excel工作簿。").arg(nameOf(path));
}
inline QString notWorkbook(const QString& path)
{
    return QStringLiteral("文件“%1”不是Excel工作簿（可导入.xls、.xlsx、.ods或.csv文件）。").arg(nameOf(path));
}
inline QString html(const QString& path)
{
    return QStringLiteral("文件“%1”是网页（HTML/XML）文件，不是Excel工作簿。请在Excel中另存为.xlsx或.xls格式后再导入。")
        .arg(nameOf(path));
}
inline QString encrypted(const QString& path)
{
    return QStringLiteral("文件“%1”设有打开密码（已加密），无法读取。请在Excel中取消密码后再导入。").arg(nameOf(path));
}
enum class DamageKind { Package, Content, Compound };
inline QString damaged(const QString& path, DamageKind kind)
{
    const QString why = kind == DamageKind::Package    ? QStringLiteral("压缩包结构不完整")
                        : kind == DamageKind::Compound ? QStringLiteral("文件结构不完整")
                                                       : QStringLiteral("工作表内容无法解析");
    return QStringLiteral("文件“%1”已损坏，无法读取（%2）。").arg(nameOf(path), why);
}
// Column letters of a sheet column counted from 0 (0 = A, 26 = AA).
inline QString columnLetters(long col)
{
    QString letters;
    for (long c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + int((c - 1) % 26)));
    return letters;
}
// A cell that cannot be read as what it claims to be; sheet may be empty (a text table).
inline QString damagedCell(const QString& path, const QString& sheetName, const CellDamaged& d)
{
    const QString where = sheetName.isEmpty() ? QString() : QStringLiteral("（工作表“%1”）").arg(sheetName);
    return QStringLiteral("文件“%1”第%2行%3列已损坏：%4%5。")
        .arg(nameOf(path))
        .arg(d.row + 1)
        .arg(columnLetters(d.col), QString::fromStdString(d.reason), where);
}
inline QString damagedPart(const QString& path, const PartDamaged& d)
{
    return QStringLiteral("文件“%1”已损坏，无法读取（%2）。").arg(nameOf(path), QString::fromStdString(d.reason));
}
// A part of a workbook with a document type declaration: its entities are not expanded.
inline QString declaration(const QString& path)
{
    return QStringLiteral("文件“%1”已损坏，无法读取（工作簿内容中含有文档类型声明（DOCTYPE），Excel工作簿不会有）。")
        .arg(nameOf(path));
}
inline QString noSheets(const QString& path) { return QStringLiteral("文件“%1”中没有工作表。").arg(nameOf(path)); }
// Out of memory while the file was read: nothing of it is kept.
inline QString tooLarge(const QString& path)
{
    return QStringLiteral("内存不足，无法载入文件“%1”。").arg(nameOf(path));
}
// A file beyond one of the bounds of ReadLimits.h.
inline QString limit(const QString& path, Limit which)
{
    QString what;
    switch (which) {
    case Limit::Rows: what = QStringLiteral("工作表的行数超过1,048,576行"); break;
    case Limit::Columns: what = QStringLiteral("工作表的列数超过16,384列"); break;
    case Limit::SheetText: what = QStringLiteral("工作表的单元格文字超过268,435,456个字符"); break;
    case Limit::SheetCells: what = QStringLiteral("工作表的单元格超过67,108,864个"); break;
    case Limit::CellText: what = QStringLiteral("单元格的文字超过1,000,000个字符"); break;
    case Limit::EntryBytes: what = QStringLiteral("压缩包中的内容解压后超过1,024 MB"); break;
    case Limit::InflateRatio: what = QStringLiteral("压缩包中的内容解压后超过压缩大小的200倍"); break;
    case Limit::ZipEntries: what = QStringLiteral("压缩包中的文件超过100,000个"); break;
    case Limit::Nesting: what = QStringLiteral("XML元素嵌套超过256层"); break;
    case Limit::Attributes: what = QStringLiteral("XML元素的属性超过1,000个"); break;
    case Limit::TagBytes: what = QStringLiteral("XML标记超过1 MB"); break;
    }
    return QStringLiteral("文件“%1”超出读取上限：%2，无法载入。").arg(nameOf(path), what);
}
inline QString notText(const QString& path)
{
    return QStringLiteral("文件“%1”不是文本格式的CSV文件。").arg(nameOf(path));
}

} // namespace sheet::messages
