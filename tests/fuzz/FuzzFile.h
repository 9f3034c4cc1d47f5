#pragma once
// What the fuzz targets share: the input as a file of the given name in a folder of the
// process's own (the readers take paths, as the program gives them), and the rule that a
// reader either reads the file or refuses it with core::VexaError. Anything else that
// escapes (another exception, a crash, a hang, memory without end) is a finding.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline QString folder()
{
    static QTemporaryDir* dir = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
        // In memory where the machine offers it: every input is written as a file.
        if (QDir(QStringLiteral("/dev/shm")).exists())
            return new QTemporaryDir(QStringLiteral("/dev/shm/vexa-fuzz-XXXXXX"));
        return new QTemporaryDir();
    }();
    return dir->path();
}

// Writes the input to folder()/name and returns the path.
inline QString inputFile(const uint8_t* data, size_t size, const char* name)
{
    const QString path = QDir(folder()).filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace fuzz
