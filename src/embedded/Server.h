#pragma once
#include <QString>
#include <QStringList>

// The embedded server: a folder with master.db (logins, the list of databases, backup
// devices, Sub_List) and one SQLite file per database. This is the administrative side that
// sets a server up (the demo, tests, account-set creation); statements run through
// db::Connection like on SQL Server.
namespace embedded {

class Server {
public:
    // Makes a new server in the folder (created when missing) with the login sa. Raises
    // core::VexaError when the folder already holds a server.
    static Server create(const QString& folder, const QString& saPassword);
    static bool exists(const QString& folder);

    // An existing server; raises core::VexaError when the folder holds none.
    explicit Server(const QString& folder);

    const QString& folder() const { return m_folder; }
    QString masterFile() const;

    // The address the settings files store for this server: "embedded:<folder>".
    QString address() const { return QStringLiteral("embedded:") + m_folder; }
    // A connection string (GetConStr form) for one of its databases.
    QString conStr(const QString& user, const QString& password, const QString& database) const;

    // ---- logins (names without regard to letter case; passwords salted and hashed) -----
    void addLogin(const QString& name, const QString& password); // adds or sets the password
    bool checkLogin(const QString& name, const QString& password) const;
    QStringList logins() const;

    // ---- databases ----------------------------------------------------------------------
    QStringList databases() const; // names as registered, master first
    bool hasDatabase(const QString& name) const;
    // The file of a registered database; empty when the server has no such database.
    QString databaseFile(const QString& name) const;
    // A new empty database; raises when the name is taken or cannot name a file.
    QString createDatabase(const QString& name);
    // "Restores" a database from an account-set file (the template): copies the file in
    // under the new name and registers it.
    QString restoreDatabase(const QString& name, const QString& sourceFile);
    void dropDatabase(const QString& name);

    // ---- backup devices -----------------------------------------------------------------
    void addBackupDevice(const QString& name, const QString& physicalName);
    void dropBackupDevice(const QString& name);
    // The file behind a backup device; empty when there is no such device.
    QString backupDeviceFile(const QString& name) const;

    // ---- the Vexa account-set list ------------------------------------------------------
    int registerAccountSet(const QString& ztName, const QString& dbName, const QString& remark, int flgUse = 0,
                           int flgVer = 15);

    // Whether a database name can name a file of the folder (no path characters, not blank).
    static bool isValidDatabaseName(const QString& name);

private:
    QString m_folder; // absolute, without a trailing separator
};

// The folder of an "embedded:<folder>" address (a relative folder is taken from the program's
// folder), cleaned and absolute; empty when the address names a SQL Server.
QString folderOfAddress(const QString& address);

} // namespace embedded
