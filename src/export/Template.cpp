#include "export/Template.h"

#include <QDir>
#include <QSet>

#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookWriter.h"

namespace exporting {

QString TemplateColumn::comment() const
{
    QStringList lines;
    if (required)
        lines << QStringLiteral("必填");
    if (!words.isEmpty())
        lines << QStringLiteral("可填：") + words.join(QStringLiteral("、"));
    return lines.join(u'\n');
}

QStringList fixedWordsOf(const QString& dbField)
{
    // The words as the imports and the account set's apply procedure take them: the texts
    // the field rules compare with (是否本位币, 是否结算, 汇率设置方式) and the texts the
    // procedure turns into stored values (direction, cash kind, accounting flags, class,
    // conversion method). Other spellings they also accept (1/0, Y/N, 借方) are left out of
    // the note.
    const QString yes = QStringLiteral("是"), no = QStringLiteral("否");
    static const QList<QPair<QString, QStringList>> table = {
        {QStringLiteral("accountdirection"), {QStringLiteral("借"), QStringLiteral("贷")}},
        {QStringLiteral("cashorbank"), {QStringLiteral("现金"), QStringLiteral("银行")}},
        {QStringLiteral("accountingsuppliers"), {yes, no}},
        {QStringLiteral("accountingclients"), {yes, no}},
        {QStringLiteral("accountingdepartments"), {yes, no}},
        {QStringLiteral("accountingemployees"), {yes, no}},
        {QStringLiteral("accountinggoods"), {yes, no}},
        {QStringLiteral("unitclass"),
         {QStringLiteral("客户"), QStringLiteral("供应商"), QStringLiteral("客户及供应商")}},
        {QStringLiteral("bstandard"), {yes, no}},
        {QStringLiteral("baccounts"), {yes, no}},
        {QStringLiteral("convertstyle"), {QStringLiteral("外币*汇率=本位币"), QStringLiteral("外币/汇率=本位币")}},
        {QStringLiteral("iratetype"), {QStringLiteral("月汇率"), QStringLiteral("日汇率")}},
    };
    const QString key = dbField.trimmed().toLower();
    for (const auto& [field, words] : table)
        if (field == key)
            return words;
    return {};
}

std::vector<TemplateColumn> templateColumns(const QString& fieldDefinition)
{
    std::vector<TemplateColumn> columns;
    QSet<QString> seen;
    for (const engine::FieldDefinitionEntry& f : engine::parseFieldDefinition(fieldDefinition)) {
        // A name the sheet holds twice would come back renamed and map only once.
        if (f.sysfield.isEmpty() || seen.contains(f.sysfield.toLower()))
            continue;
        seen.insert(f.sysfield.toLower());
        TemplateColumn c;
        c.name = f.sysfield;
        c.required = f.required.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        c.words = fixedWordsOf(f.DBField);
        columns.push_back(std::move(c));
    }
    return columns;
}

QString templateFileName(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".xlsx");
}

QString templateWritten(const QString& path)
{
    return QStringLiteral("模板已保存到文件“%1”。").arg(QDir::toNativeSeparators(path));
}

QString writeTemplate(const QString& fieldDefinition, const QString& path)
{
    const std::vector<TemplateColumn> columns = templateColumns(fieldDefinition);
    const QString target = templateFileName(path);
    std::vector<sheet::HeaderCell> header;
    header.reserve(columns.size());
    for (const TemplateColumn& c : columns)
        header.push_back({c.name, c.required, c.comment()});
    sheet::writeHeaderWorkbook(target, header, QStringLiteral("模板"));
    return target;
}

} // namespace exporting
