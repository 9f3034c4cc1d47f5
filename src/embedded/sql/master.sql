-- The server catalogue of an embedded server (master.db): logins, the databases of the
-- server folder, backup devices and the Vexa account-set list. Names follow the system
-- tables of SQL Server, so the tool's catalogue statements read the same on both servers.

CREATE TABLE syslogins (
    name          varchar(128) NOT NULL PRIMARY KEY COLLATE NOCASE,
    salt          blob NOT NULL,
    password_hash blob NOT NULL,
    iterations    int NOT NULL,
    createdate    varchar(23)
);

-- filename is relative to the server folder.
CREATE TABLE SysDatabases (
    dbid     INTEGER PRIMARY KEY,
    name     varchar(128) NOT NULL UNIQUE COLLATE NOCASE,
    filename varchar(260) NOT NULL,
    crdate   varchar(23)
);

CREATE TABLE sysdevices (
    name      varchar(128) NOT NULL PRIMARY KEY COLLATE NOCASE,
    phyname   varchar(260),
    cntrltype int DEFAULT 2
);

-- The account sets of the Vexa server; the tool lists the rows with flgVer 15.
CREATE TABLE Sub_List (
    ID       INTEGER PRIMARY KEY,
    ZTName   varchar(100) NOT NULL,
    DBName   varchar(100) NOT NULL,
    ZTRemark varchar(500),
    flgUse   int DEFAULT 0,
    flgVer   int DEFAULT 15
);

INSERT INTO SysDatabases (dbid, name, filename, crdate)
VALUES (1, 'master', 'master.db', strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'));
