#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>

// The reasons the writers give, in the user's words. Each names the file, so a message box
// or the command line tells which export failed.
namespace sheet::writemessages {

inline QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

inline QString cannotCreate(const QString& path)
{
    return QStringLiteral("无法写入文件“%1”：不能在文件夹“%2”中创建文件（文件夹不存在或没有写入权限）。")
        .arg(nameOf(path), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}
inline QString writeFailed(const QString& path)
{
    return QStringLiteral("无法写入文件“%1”：写入出错（磁盘空间不足或设备出错），文件未保存。").arg(nameOf(path));
}
inline QString cannotReplace(const QString& path)
{
    return QStringLiteral("无法写入文件“%1”：不能替换原有文件（文件可能正被其他程序打开或为只读），原文件未改动。")
        .arg(nameOf(path));
}
inline QString spoolFailed(const QString& path)
{
    return QStringLiteral("无法写入文件“%1”：临时文件夹中无法创建或写入临时文件，文件未保存。").arg(nameOf(path));
}
inline QString outOfMemory(const QString& path)
{
    return QStringLiteral("无法写入文件“%1”：内存不足，文件未保存。").arg(nameOf(path));
}
// rows < 0: the count is not known yet (rows arrive one by one).
inline QString tooManyRows(const QString& path, qint64 rows, qint64 max, bool xls)
{
    if (rows < 0)
        return xls ? QStringLiteral("数据超过Excel 97-2003工作簿（.xls）最多%1行（含标题行）的限制，未写入文件“%2”。"
                                    "请另存为.xlsx格式。")
                         .arg(max)
                         .arg(nameOf(path))
                   : QStringLiteral("数据超过Excel工作簿最多%1行（含标题行）的限制，未写入文件“%2”。")
                         .arg(max)
                         .arg(nameOf(path));
    return xls ? QStringLiteral(
                     "数据共%1行（含标题行），超过Excel 97-2003工作簿（.xls）最多%2行的限制，未写入文件“%3”。"
                     "请另存为.xlsx格式。")
                     .arg(rows)
                     .arg(max)
                     .arg(nameOf(path))
               : QStringLiteral("数据共%1行（含标题行），超过Excel工作簿最多%2行的限制，未写入文件“%3”。")
                     .arg(rows)
                     .arg(max)
                     .arg(nameOf(path));
}
inline QString tooManyColumns(const QString& path, qint64 columns, qint64 max, bool xls)
{
    return xls ? QStringLiteral("数据共%1列，超过Excel 97-2003工作簿（.xls）最多%2列的限制，未写入文件“%3”。"
                                "请另存为.xlsx格式。")
                     .arg(columns)
                     .arg(max)
                     .arg(nameOf(path))
               : QStringLiteral("数据共%1列，超过Excel工作簿最多%2列的限制，未写入文件“%3”。")
                     .arg(columns)
                     .arg(max)
                     .arg(nameOf(path));
}
inline QString textTooLong(const QString& path, qint64 row, qint64 column, qint64 length, qint64 max)
{
    return QStringLiteral("第%1行第%2列的文本有%3个字符，超过Excel单元格最多%4个字符的限制，未写入文件“%5”。")
        .arg(row)
        .arg(column)
        .arg(length)
        .arg(max)
        .arg(nameOf(path));
}

} // namespace sheet::writemessages
