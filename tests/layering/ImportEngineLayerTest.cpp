// The import engine is shared by every import kind and knows none of them: nothing under
// src/import/engine/ may include a kind's module (import/basic, import/accounting) or the kind
// table (import/ImportRun.h). Read from the sources, so a wrong include fails the suite even
// when it happens to compile.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kSourceRoot = QDir::cleanPath(QStringLiteral(VEXA_TEST_DATA "/../../src"));

// The includes of one source text that reach an import kind, as paths under src/. An include
// is taken as written from src/ and also relative to the file's own folder.
QStringList kindIncludes(const QString& text, const QString& fileFolder)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^">]+)[">])"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression kind(QStringLiteral(R"(^import/(basic|accounting)/|^import/ImportRun\.h$)"));
    QStringList found;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QString written = it.next().captured(1);
        for (const QString& path : {QDir::cleanPath(written), QDir::cleanPath(fileFolder + QLatin1Char('/') + written)})
            if (kind.match(path).hasMatch() && !found.contains(path))
                found << path;
    }
    return found;
}

} // namespace

TEST(ImportEngineLayer, TheCheckSeesEveryWayOfWritingAnInclude)
{
    const QString folder = QStringLiteral("import/engine");
    EXPECT_EQ(kindIncludes(QStringLiteral("#include \"import/basic/ImportDept.h\"\n"), folder),
              QStringList{"import/basic/ImportDept.h"});
    EXPECT_EQ(kindIncludes(QStringLiteral("  #  include <import/accounting/ImportVoucher.h>\n"), folder),
              QStringList{"import/accounting/ImportVoucher.h"});
    EXPECT_EQ(kindIncludes(QStringLiteral("#include \"../ImportRun.h\"\n"), folder), QStringList{"import/ImportRun.h"});
    EXPECT_EQ(kindIncludes(QStringLiteral("#include \"../basic/BasicFieldDefinitions.h\"\n"), folder),
              QStringList{"import/basic/BasicFieldDefinitions.h"});
    EXPECT_TRUE(kindIncludes(QStringLiteral("#include \"import/engine/FieldMap.h\"\n#include \"sheet/DataTable.h\"\n"
                                            "// #include is not at the start: \"import/basic/x.h\"\n"),
                             folder)
                    .isEmpty());
}

TEST(ImportEngineLayer, NoEngineSourceIncludesAnImportKind)
{
    const QString engine = kSourceRoot + QStringLiteral("/import/engine");
    ASSERT_TRUE(QDir(engine).exists()) << engine.toStdString();
    int files = 0;
    QStringList faults;
    QDirIterator it(engine, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString relative = QDir(kSourceRoot).relativeFilePath(path);
        const QString folder = QFileInfo(relative).path();
        for (const QString& inc : kindIncludes(QString::fromUtf8(f.readAll()), folder))
            faults << relative + QStringLiteral(" includes ") + inc;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
