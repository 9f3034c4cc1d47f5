#pragma once
// The content of every file under a folder, as a digest per file: what a test compares to
// show that a run left a server's files exactly as they were.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>
#include <string>

// Relative path -> SHA-1 of the content, for every file (hidden ones too) under folder.
inline std::map<std::string, std::string> folderDigest(const QString& folder)
{
    std::map<std::string, std::string> out;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            out[root.relativeFilePath(path).toStdString()] = "<unreadable>";
            continue;
        }
        out[root.relativeFilePath(path).toStdString()] =
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().toStdString();
    }
    return out;
}
