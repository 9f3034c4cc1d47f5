#pragma once
#include <QString>
#include <QStringList>

// What creating an account set needs of a server beyond statements: its list of databases,
// restores from a backup device and drops. Each backend gives its own, so callers never ask
// which server they talk to.
namespace db {

// The logical names of a backup's data and log files (empty where the backup names none).
struct BackupFiles {
    QString dataLogical;
    QString logLogical;
};

class ServerAdmin {
public:
    virtual ~ServerAdmin() = default;
    virtual QStringList databases() = 0;
    virtual bool hasDatabase(const QString& name) = 0;
    virtual void dropDatabase(const QString& name) = 0;
    // Reads the file list of a backup file; raises core::VexaError when the server cannot
    // read the file as a backup.
    virtual BackupFiles backupFiles(const QString& backupFile) = 0;
    // Restores the backup behind a backup device (added with sp_addumpdevice) as a new
    // database whose files go into dataFolder (ending with the separator).
    virtual void restoreDatabase(const QString& name, const QString& device, const BackupFiles& files,
                                 const QString& dataFolder) = 0;

    // Whether a name can name a database and its files on either server: not blank, no path
    // or wildcard characters.
    static bool isValidDatabaseName(const QString& name);
};

} // namespace db
