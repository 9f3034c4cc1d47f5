#pragma once
// The T3 check scripts beside the program of a test, as the build puts them beside the
// programs.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "TestHome.h"

// Copies the built T3SQL folder into the test's program folder.
inline void installT3Scripts(const TestHome& home)
{
    const QString from = QStringLiteral(VEXA_BUILD_DIR "/T3SQL");
    ASSERT_TRUE(QDir(from).exists()) << "the build copies T3SQL beside the programs";
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = home.file(QStringLiteral("T3SQL/") + QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(path, to)) << to.toStdString();
    }
}
