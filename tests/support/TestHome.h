#pragma once
// A temporary program folder for one test: settings files, embedded servers and
// report files land here instead of beside the test binary.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "connections/PublicMethod.h"

class TestHome {
public:
    TestHome()
    {
        EXPECT_TRUE(m_dir.isValid());
        qputenv("VEXA_IMPORT_HOME", m_dir.path().toUtf8());
        connections::clearCurrentAccountSets();
    }
    ~TestHome()
    {
        qunsetenv("VEXA_IMPORT_HOME");
        connections::clearCurrentAccountSets();
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Writes a file beside the program, as UTF-8 unless raw bytes are given.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private:
    QTemporaryDir m_dir;
};
