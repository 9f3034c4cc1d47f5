#pragma once
#include <QFileInfo>
#include <QString>

// The reasons the readers give, in the user's words; the loader puts them under its
// "打开Excel失败" line.
namespace sheet::messages {

inline QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

inline QString missing(const QString& path)
{
    return QStringLiteral("文件“%1”不存在或无法读取。").arg(nameOf(path));
}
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
    const QString why = kind == DamageKind::Package  ? QStringLiteral("压缩包结构不完整")
                        : kind == DamageKind::Compound ? QStringLiteral("文件结构不完整")
                                                       : QStringLiteral("工作表内容无法解析");
    return QStringLiteral("文件“%1”已损坏，无法读取（%2）。").arg(nameOf(path), why);
}
inline QString noSheets(const QString& path)
{
    return QStringLiteral("文件“%1”中没有工作表。").arg(nameOf(path));
}
inline QString tooLarge(const QString& path)
{
    return QStringLiteral("文件“%1”太大，内存不足，无法载入。").arg(nameOf(path));
}
inline QString notText(const QString& path)
{
    return QStringLiteral("文件“%1”不是文本格式的CSV文件。").arg(nameOf(path));
}

} // namespace sheet::messages
