#pragma once
// The content of every file under a folder, as a digest per file: what a test compares to
// show that a run left a server's files exactly as they were.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>
#include <string>

// Relative path -> SHA-1 of the content, for every file (hidden ones too) under folder. A
// database's journal that the server keeps between transactions holds nothing once its header
// is cleared (SQLite reads no page of it then), so such a journal is left out: what it held
// last is not part of the books.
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
        const QByteArray content = f.readAll();
        if (path.endsWith(QLatin1String("-journal")) && content.left(8).count('\0') == content.left(8).size())
            continue;
        out[root.relativeFilePath(path).toStdString()] =
            QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().toStdString();
    }
    return out;
}
