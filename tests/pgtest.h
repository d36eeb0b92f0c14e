#pragma once

// The PostgreSQL server of the tests: tests/pg/pgserver starts it (CTest fixture "pg", see
// norvix_requires_pg in CMakeLists.txt) and NORVIX_TEST_PG_DIR names its folder. A test that needs
// it fails, never skips, when the server is not there. Suites get their databases through
// backends.h; NORVIX_PG_DATABASE(db) declares a fresh, empty one dropped at the end of the scope.

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrl>

namespace TestUtil {

// The data column of a test that runs on both back ends.
inline void backends()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

// The values of the row a query is on.
inline QVariantList rowValues(const QSqlQuery &q)
{
    QVariantList row;
    for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i);
    return row;
}

// Runs a statement on `db`, its ? bound to `values`; a statement that fails ends the run.
inline QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!ok || (!values.isEmpty() && !q.exec()))
        qFatal("%s: %s", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
    return q;
}

// Every row that a statement gives.
inline QList<QVariantList> rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QList<QVariantList> out;
    for (QSqlQuery q = runSql(db, sql, values); q.next();)
        out << rowValues(q);
    return out;
}

// The URL of the server's norvix_test database (postgresql://norvix:PASSWORD@127.0.0.1:PORT/norvix_test),
// or an empty string with `error` set.
inline QString postgresUrl(QString *error = nullptr)
{
    const QString dir = qEnvironmentVariable("NORVIX_TEST_PG_DIR");
    QFile f(dir + QStringLiteral("/connection"));
    QString problem;
    if (dir.isEmpty())
        problem = QStringLiteral("NORVIX_TEST_PG_DIR is not set: run this test through ctest, whose fixture \"pg\" "
                                 "starts the PostgreSQL test server (tests/pg/pgserver start DIR)");
    else if (!f.open(QIODevice::ReadOnly))
        problem = QStringLiteral("no PostgreSQL test server in %1 (%2): did pg_start fail?").arg(dir, f.errorString());
    if (error)
        *error = problem;
    return problem.isEmpty() ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// A fresh, empty database on the test server, created by the constructor and dropped, together
// with any connection left to it, by the destructor.
class PgDatabase
{
public:
    PgDatabase() : m_server(postgresUrl(&m_error))
    {
        const QString name = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
        if (m_error.isEmpty() && admin(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
            m_name = name;
    }
    ~PgDatabase()
    {
        if (!m_name.isEmpty() && !admin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name)))
            qWarning("could not drop test database %s: %s", qPrintable(m_name), qPrintable(m_error));
    }
    PgDatabase(const PgDatabase &) = delete;
    PgDatabase &operator=(const PgDatabase &) = delete;

    bool isValid() const { return !m_name.isEmpty(); }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QString host() const { return m_server.host(); }
    int port() const { return m_server.port(); }
    QString user() const { return m_server.userName(); }
    QString password() const { return m_server.password(); }
    // postgresql://norvix:PASSWORD@127.0.0.1:PORT/NAME
    QString url() const { return m_server.resolved(QUrl(m_name)).toString(); }

private:
    // Runs one statement on the server's "postgres" database.
    bool admin(const QString &statement)
    {
        static int counter = 0;
        const QString connection = QStringLiteral("norvix-pgtest-admin-%1").arg(++counter);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(host());
            db.setPort(port());
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (!db.open(user(), password()))
                m_error = QStringLiteral("the PostgreSQL test server at %1:%2 cannot be reached: %3")
                              .arg(host()).arg(port()).arg(db.lastError().text());
            else if (QSqlQuery q(db); !(ok = q.exec(statement)))
                m_error = QStringLiteral("%1: %2").arg(statement, q.lastError().text());
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    QString m_error; // before m_server, which is made with it
    QUrl m_server;
    QString m_name;
};

} // namespace TestUtil

// Declares `var`, a fresh PostgreSQL database for this test, and fails the test when there is none.
#define NORVIX_PG_DATABASE(var)                                                                                        \
    TestUtil::PgDatabase var;                                                                                          \
    QVERIFY2(var.isValid(), qPrintable(var.error()))
