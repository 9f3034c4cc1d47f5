#pragma once
// Keeps every text the SQL Server backend makes while a test program runs, when the build
// names a folder for them (VEXA_TSQL_RECORD_DIR): each process writes the distinct texts it
// saw into a file of its own there (<program>-<pid>.jsonl, one JSON array holding one text
// per line), so test processes running side by side never write into one file. The T-SQL
// grammar test reads the folder once every other test has run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <memory>

#include "db/SqlServerText.h"

namespace tsql {

class Recording {
public:
    Recording()
    {
#ifdef VEXA_TSQL_RECORD_DIR
        const QString folder = QStringLiteral(VEXA_TSQL_RECORD_DIR);
        const QString name = QStringLiteral("%1-%2.jsonl")
                                 .arg(QFileInfo(QCoreApplication::applicationFilePath()).baseName())
                                 .arg(QCoreApplication::applicationPid());
        // The file is made with the first text, so listing a program's tests leaves none.
        auto file = std::make_shared<QFile>(QDir(folder).filePath(name));
        auto seen = std::make_shared<QSet<QString>>();
        db::sqlserver::setTextRecorder([folder, file, seen](const QString& text) {
            if (text.trimmed().isEmpty() || seen->contains(text))
                return;
            seen->insert(text);
            if (!file->isOpen() && !(QDir().mkpath(folder) && file->open(QIODevice::Append)))
                return;
            file->write(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
            file->write("\n");
            file->flush();
        });
        m_active = true;
#endif
    }
    ~Recording()
    {
        if (m_active)
            db::sqlserver::setTextRecorder({});
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

private:
    bool m_active = false;
};

} // namespace tsql
