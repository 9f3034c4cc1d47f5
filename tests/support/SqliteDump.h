#pragma once
// The content of an SQLite file as `sqlite3 FILE .dump` writes it: the schema and every row in
// rowid order, as SQL text. Made with Qt's driver on a connection of its own (read-only), so it
// needs no program beside the tests; compared whole, it shows that two states of a database
// hold the same schema and the same rows.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QUuid>

inline QString sqliteDump(const QString& file)
{
    QStringList out;
    const QString name = QStringLiteral("dump-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return QStringLiteral("<cannot open %1>").arg(file);
        QSqlQuery schema(db);
        schema.exec(QStringLiteral("SELECT type,name,sql FROM sqlite_master ORDER BY type,name"));
        QStringList tables;
        while (schema.next()) {
            out << schema.value(0).toString() + QLatin1Char(' ') + schema.value(1).toString() + QLatin1Char(' ')
                       + schema.value(2).toString();
            if (schema.value(0).toString() == QLatin1String("table"))
                tables << schema.value(1).toString();
        }
        for (const QString& table : tables) {
            QSqlQuery columns(db);
            columns.exec(QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(table));
            QStringList quotedColumns;
            for (int c = 0; c < columns.record().count(); ++c)
                quotedColumns << QStringLiteral("quote(\"%1\")").arg(columns.record().fieldName(c));
            if (quotedColumns.isEmpty())
                continue;
            QSqlQuery rows(db);
            rows.exec(
                QStringLiteral("SELECT %1 FROM \"%2\"").arg(quotedColumns.join(QStringLiteral("||','||")), table));
            while (rows.next())
                out << QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(table, rows.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out.join(QLatin1Char('\n'));
}

#include <QProcess>

// `sqlite3 FILE .dump` itself where the program is installed; otherwise sqliteDump.
inline QString sqliteProgramDump(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, QStringLiteral(".dump")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return sqliteDump(file);
    return QString::fromUtf8(p.readAllStandardOutput());
}
