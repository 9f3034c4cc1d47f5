#pragma once
// A temporary program folder for one test: settings files, embedded servers and
// report files land here instead of beside the test binary.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "connections/PublicMethod.h"
#include "core/IniFile.h"

// Text with its lines ended as the program ends them in the text files it writes (settings,
// logs, reports): CRLF on Windows, LF elsewhere.
inline QString platformLines(const QString& text)
{
#ifdef Q_OS_WIN
    return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#else
    return text;
#endif
}

// The bytes of such a file: the ANSI form (code page 936) with CRLF on Windows, UTF-8 with LF
// elsewhere.
inline QByteArray platformText(const QString& text) { return core::IniFile::encode(platformLines(text)); }

class TestHome {
public:
    TestHome()
    {
        EXPECT_TRUE(m_dir.isValid());
        qputenv("VEXA_IMPORT_HOME", m_dir.path().toUtf8());
        chosenSets() = {};
    }
    ~TestHome()
    {
        qunsetenv("VEXA_IMPORT_HOME");
        chosenSets() = {};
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
    // A text file the program wrote (in the form platformText() gives), as text with LF line ends.
    QString readText(const QString& name) const
    {
        return core::IniFile::decode(read(name)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

private:
    QTemporaryDir m_dir;
};
