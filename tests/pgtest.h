#pragma once

// The PostgreSQL server of the tests: tests/pg/pgserver starts it (CTest fixture "pg", see
// norvix_requires_pg in CMakeLists.txt) and NORVIX_TEST_PG_DIR names its folder. A test that needs
// it fails, never skips, when the server is not there.
//
//   NORVIX_PG_DATABASE(db);            // a fresh, empty database, dropped at the end of the scope
//   auto c = Connection::open(db.url());

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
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

// The URL of the server's norvix_test database (postgresql://norvix:PASSWORD@127.0.0.1:PORT/norvix_test),
// or an empty string with `error` set.
inline QString postgresUrl(QString *error = nullptr)
{
    const QString dir = qEnvironmentVariable("NORVIX_TEST_PG_DIR");
    QString problem;
    QString url;
    if (dir.isEmpty()) {
        problem = QStringLiteral("NORVIX_TEST_PG_DIR is not set: run this test through ctest, whose fixture \"pg\" "
                                 "starts the PostgreSQL test server (tests/pg/pgserver start DIR)");
    } else {
        QFile f(dir + QStringLiteral("/connection"));
        if (!f.open(QIODevice::ReadOnly))
            problem = QStringLiteral("no PostgreSQL test server in %1 (%2): did pg_start fail?")
                          .arg(dir, f.errorString());
        else
            url = QString::fromUtf8(f.readAll()).trimmed();
    }
    if (error)
        *error = problem;
    return url;
}

// A fresh, empty database on the test server, created by the constructor and dropped, together
// with any connection left to it, by the destructor.
class PgDatabase
{
public:
    PgDatabase()
    {
        const QString url = postgresUrl(&m_error);
        if (url.isEmpty())
            return;
        m_server = QUrl(url);
        const QString name =
            QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        if (admin(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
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
    QString url() const
    {
        QUrl u = m_server;
        u.setPath(QLatin1Char('/') + m_name);
        return u.toString();
    }

private:
    // Runs one statement on the server's "postgres" database.
    bool admin(const QString &statement)
    {
        static int counter = 0;
        const QString connection = QStringLiteral("norvix-pgtest-admin-%1").arg(++counter);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(m_server.host());
            db.setPort(m_server.port());
            db.setUserName(m_server.userName());
            db.setPassword(m_server.password());
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (!db.open()) {
                m_error = QStringLiteral("the PostgreSQL test server at %1:%2 cannot be reached: %3")
                              .arg(m_server.host())
                              .arg(m_server.port())
                              .arg(db.lastError().text());
            } else {
                QSqlQuery q(db);
                ok = q.exec(statement);
                if (!ok)
                    m_error = QStringLiteral("%1: %2").arg(statement, q.lastError().text());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    QUrl m_server;
    QString m_name;
    QString m_error;
};

} // namespace TestUtil

// Declares `var`, a fresh PostgreSQL database for this test, and fails the test when there is none.
#define NORVIX_PG_DATABASE(var)                                                                                        \
    TestUtil::PgDatabase var;                                                                                          \
    QVERIFY2(var.isValid(), qPrintable(var.error()))
