#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Blank templates: an .xlsx of one header row that a user fills in and imports, so the file
// maps with no manual choice.
namespace exporting {

struct TemplateColumn {
    QString name; // the field's system name (系统列名)
    bool required = false;
    QStringList words; // the fixed words the column takes; empty when it takes any text
    // The note on the header cell: "必填" for a required column, then the words; empty when
    // there is nothing to say.
    QString comment() const;
};

// The words a field takes, by its database field (letter case ignored): 余额方向 借/贷,
// 现金类型 现金/银行, the accounting flags 是/否, 往来类别 客户/供应商/客户及供应商, 是否本位币
// and 是否结算 是/否, 折算方式 外币*汇率=本位币 / 外币/汇率=本位币, 汇率设置方式 月汇率/日汇率.
// Empty for a field that takes any text.
QStringList fixedWordsOf(const QString& dbField);

// The columns of a template: one per field of the definition text (the JSON text format with
// "Fields", as engine::parseFieldDefinition reads it), in map order. A field named twice
// gives one column. Raises core::VexaError for a definition that cannot be read.
std::vector<TemplateColumn> templateColumns(const QString& fieldDefinition);

// Writes the template of a definition: its header row, the required columns in bold with a
// note saying so, the fixed words of a column in its note, every column formatted as text,
// and no other row. The file is always an .xlsx: ".xlsx" is added to a name that does not
// end in it. Returns the path written; raises core::VexaError naming the file when it
// cannot be written (nothing is left then).
QString writeTemplate(const QString& fieldDefinition, const QString& path);
// The file writeTemplate writes for path: path itself when it ends in .xlsx, else path + ".xlsx".
QString templateFileName(const QString& path);
// What the front ends tell once a template is written: "模板已保存到文件“…”。".
QString templateWritten(const QString& path);

} // namespace exporting
