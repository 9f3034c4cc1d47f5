// The embedded server's reading of a staged row: the row statement taken apart and its
// reference list split by the placeholder names the statement holds. The input is the
// statement and the list, separated by the first newline.
#include <QString>
#include <QStringList>

#include "embedded/ExcelInPutData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    const QString statement = newline < 0 ? text : text.left(newline);
    const QString list = newline < 0 ? QString() : text.mid(newline + 1);
    QStringList names;
    if (const auto insert = embedded::parseRowInsert(statement)) {
        for (const auto& v : insert->values)
            if (v.kind == embedded::RowInsert::Value::Kind::Placeholder)
                names << v.text;
        (void)insert->columnIndex(QStringLiteral("u_Code"));
    }
    names << QStringLiteral("@a@") << QStringLiteral("@Department@");
    (void)embedded::parseReferences(list, names);
    return 0;
}
