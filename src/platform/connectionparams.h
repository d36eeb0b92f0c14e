#pragma once

// What a connection string says: the one description every connection is opened from
// (Connection::open). The forms of the text:
//  - empty: the SQLite file DbPath + DatabaseName;
//  - "key=value;key=value" (keys case-insensitive, values may be quoted with " or '): Driver
//    (sqlite, postgresql, odbc, or a Qt driver name such as QSQLITE), Database or Data Source,
//    Host or Server, Port, User Id / User / UID, Password / PWD, Options; any other key is an
//    error;
//  - URLs: sqlite:///path/file.db (sqlite://dir/file.db is relative to the data folder),
//    postgresql://user:password@host:port/database (postgres:// too; percent-encoded parts,
//    [IPv6] hosts, ?name=value options);
//  - ODBC strings (DSN=... or Driver={...}) handed whole to the ODBC driver;
//  - legacy "Provider=Microsoft.Jet.OLEDB...;Data Source=FILE": FILE opens when it is an SQLite
//    file; a Jet file is refused with a message naming it.
// Options accepted (anything else is an error): QSQLITE_BUSY_TIMEOUT, QSQLITE_OPEN_READONLY and
// journal_mode (WAL, the default, or DELETE, TRUNCATE, PERSIST for files on network shares) for
// SQLite; connect_timeout, sslmode, application_name for PostgreSQL; SQL_ATTR_LOGIN_TIMEOUT,
// SQL_ATTR_CONNECTION_TIMEOUT, SQL_ATTR_ACCESS_MODE for ODBC. Passwords never appear in
// messages.

#include <QString>

namespace Norvix {

struct ConnectionParams
{
    QString driver{};   // Qt driver name: QSQLITE, QPSQL, QODBC, ...
    QString database{}; // file, database name or, for ODBC, the whole ODBC string
    QString host{};
    int port = -1;
    QString user{};
    QString password{};
    QString options{};  // checked driver options (never contains dbname, host, user, password)
    QString text{};     // the connection string as given (empty for a file named alone)

    // Parses a connection string; `dataFolder` + `databaseName` serve the empty string, and a
    // relative SQLite path is taken relative to `dataFolder`. Throws DataError (with a message
    // that never shows a password) when the string cannot be understood.
    static ConnectionParams parse(const QString &connectionString, const QString &dataFolder = QString(),
                                  const QString &databaseName = QString());
    // An SQLite file, a relative `path` taken in `dataFolder` (what the empty string gives).
    static ConnectionParams sqliteFile(const QString &path, const QString &dataFolder = QString());

    bool isSqlite() const { return driver == u"QSQLITE"; }
    bool isPostgres() const { return driver == u"QPSQL"; }
    bool isOdbc() const { return driver == u"QODBC"; }
    // The same database of the same server for the same user, whatever text named it: readers
    // kept by database are kept by this.
    QString key() const;
    // The database for messages: a file's path, "PostgreSQL "name" su host:port", "ODBC".
    QString described() const;
    // `message` (a driver's) without the passwords of these params, in any form a driver might
    // echo them.
    QString scrubbed(QString message) const;

    // The options checked again (params may come from elsewhere than parse()); throws DataError.
    void checkOptions();
    bool hasOption(const QString &name) const;
    // The value of a checked option, or `fallback`.
    QString option(const QString &name, const QString &fallback) const;
    // The options meant for the driver: those that Norvix applies itself are left out.
    QString driverOptions() const;
    // The database name handed to Qt's ODBC driver (see odbcDatabaseName in the source).
    QString odbcDatabaseName() const;
};

// A file or database name for messages: whole when it is of a readable length, otherwise its
// beginning and its end.
QString shownName(const QString &name);

} // namespace Norvix
