// vexa-import template KIND FILE [--yes] — the blank template of an import kind ("下载模板").
#include <QFileInfo>

#include "cli/Verb.h"
#include "core/VexaError.h"
#include "export/Template.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"

namespace {

// Settles the kind, then the file name, and then writes. An unknown kind throws before the file
// name is looked at, and a refusal to overwrite returns 1 without calling writeTemplate.
int runTemplate(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    const imports::ImportKind* kind = imports::importKindByName(pos[0]);
    if (!kind)
        throw cli::UsageError(
            QStringLiteral("不支持的导入类型：%1（可用：%2）").arg(pos[0], imports::importKindNames()));
    // The name is settled before the existence test, so the file tested is the one written: with
    // the ending added, a given name of blank is tested as blank.xlsx.
    const QString file = exporting::templateFileName(QFileInfo(pos[1]).absoluteFilePath());
    // The replace question is printed but no answer is read; --yes is the consent, so a script
    // does not wait here.
    if (QFileInfo(file).isFile() && !cli::flag(args, QStringLiteral("--yes"))) {
        cli::err(QStringLiteral("%1: %2（%3；要覆盖请加 --yes）")
                     .arg(exporting::kReplaceTitle, exporting::kReplaceQuestion, file));
        return 1;
    }
    cli::out(exporting::templateWritten(exporting::writeTemplate(QString::fromUtf8(kind->definition), file)));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("template"),
              .summary = QStringLiteral("写出一种导入类型的空白模板（.xlsx：系统列名为标题行，必填列加粗并有批注）"),
              .arguments = {{.name = QStringLiteral("KIND"),
                             .description = QStringLiteral("导入类型（见 import --help）")},
                            {.name = QStringLiteral("FILE"),
                             .description = QStringLiteral("写入的 .xlsx 文件（没有 .xlsx 时加上）")}},
              .options = {{QStringLiteral("--yes"), {}, QStringLiteral("文件已经存在时覆盖它")}}, .run = runTemplate);
