// Settings files the fuzzer found and the seed corpus of its target: read as the program reads
// its settings, a key written into them is the key read back, and nothing else of them moves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestHome.h"
#include "core/IniFile.h"

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SettingsFilesFound, AKeyWrittenIsTheKeyReadBack)
{
    int files = 0;
    for (const QString& folder : {QDir::cleanPath(QStringLiteral(VEXA_TEST_DATA "/../fuzz/corpus/ini")),
                                  QStringLiteral(VEXA_TEST_DATA "/fuzz/ini")}) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            SCOPED_TRACE(file.fileName().toStdString());
            TestHome home;
            home.write(QStringLiteral("x.ini"), bytesOf(file.filePath()));
            const QString path = home.file(QStringLiteral("x.ini"));
            core::IniFile ini(path);
            const QString before = ini.readString(QStringLiteral("Other"), QStringLiteral("x"));
            ini.writeString(QStringLiteral("SYS"), QStringLiteral("SQLIP"), QStringLiteral("embedded:演示"));
            ASSERT_TRUE(ini.save());
            const core::IniFile back(path);
            EXPECT_EQ(back.readString(QStringLiteral("SYS"), QStringLiteral("SQLIP")), QStringLiteral("embedded:演示"));
            EXPECT_EQ(back.readString(QStringLiteral("Other"), QStringLiteral("x")), before);
            ++files;
        }
    }
    EXPECT_GE(files, 5);
}

// Marks doubled by editors before the first section: the section is the file's first, and
// the key written goes into it rather than into a second section of the same name.
TEST(SettingsFilesFound, DoubledMarksBeforeTheFirstSectionAreNoText)
{
    TestHome home;
    home.write(QStringLiteral("x.ini"), "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[SYS]\r\nSQLSa=sa\r\n");
    core::IniFile ini(home.file(QStringLiteral("x.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("SYS"), QStringLiteral("SQLSa")), QStringLiteral("sa"));
    ini.writeString(QStringLiteral("SYS"), QStringLiteral("SQLIP"), QStringLiteral("a"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(home.read(QStringLiteral("x.ini")), platformText(QStringLiteral("[SYS]\nSQLSa=sa\nSQLIP=a\n")));
}
