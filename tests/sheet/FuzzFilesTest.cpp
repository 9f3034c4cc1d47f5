// The fuzz targets' seed corpora and whatever the fuzzers once found (kept under
// tests/data/fuzz/<target>/), read by the program as it is built for use: each file is read
// or refused with a message, none brings the program down.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

TEST(FuzzFiles, EveryWorkbookIsReadOrRefused)
{
    QTemporaryDir dir;
    int files = 0;
    for (const char* target : {"xlsx", "ods", "xls", "csv"}) {
        const QString name = QString::fromLatin1(target);
        for (const QString& folder : {QStringLiteral(VEXA_TEST_DATA "/../fuzz/corpus/") + name,
                                      QStringLiteral(VEXA_TEST_DATA "/fuzz/") + name}) {
            for (const QFileInfo& file : QDir(QDir::cleanPath(folder)).entryInfoList(QDir::Files)) {
                SCOPED_TRACE(file.filePath().toStdString());
                // Under the name of its format, as the fuzz target reads it.
                const QString copy = QDir(dir.path()).filePath(QStringLiteral("input.") + name);
                sheettest::writeFile(copy, sheettest::readFile(file.filePath()));
                try {
                    sheet::readFirstSheet(copy);
                } catch (const core::VexaError& e) {
                    EXPECT_FALSE(e.message().isEmpty());
                }
                ++files;
            }
        }
    }
    EXPECT_GE(files, 14);
}
