#include "platform/connection.h"
#include "pgtest.h"
#include "testutil.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Norvix;

Q_DECLARE_METATYPE(Norvix::ConnectionParams)

namespace {

// Declares `var` and opens it, failing the test (instead of ending the program) on a DataError.
#define OPEN_CONNECTION(var, ...)                                                                                      \
    std::shared_ptr<Connection> var;                                                                                   \
    do {                                                                                                               \
        const auto openError = TestUtil::thrownBy<DataError>([&] { var = Connection::open(__VA_ARGS__); });                              \
        QVERIFY2(!openError, openError ? qPrintable(openError->description()) : "");                                   \
    } while (false)

// Creates an SQLite file holding table marker(v) with one row, as another program would.
void makeSqlite(const QString &path, const QString &marker)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = QStringLiteral("make-sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot create %s", qPrintable(path));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE marker(v TEXT)"))
            || !q.exec(QStringLiteral("INSERT INTO marker VALUES ('%1')").arg(marker)))
            qFatal("cannot fill %s", qPrintable(path));
    }
    QSqlDatabase::removeDatabase(name);
}

QVariant scalar(const Connection &c, const QString &sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql) || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.value(0);
}

// Replaces {dir} in a connection string with the folder of the test files, {bsdir} with the same
// folder written with backslashes.
QString withDir(QString text, const QString &dir)
{
    QString backslashed = dir;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return text.replace(QStringLiteral("{dir}"), dir).replace(QStringLiteral("{bsdir}"), backslashed);
}

} // namespace

class Tst_connection : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();

    void openSqlite_data();
    void openSqlite();
    void sqliteSettings();
    void sqliteReadOnlyOption();
    void connectionsAreSeparateAndClosed();
    void missingSqliteFile_data();
    void missingSqliteFile();
    void notAnSqliteFile_data();
    void notAnSqliteFile();
    void odbcPasswordNotShown_data();
    void odbcPasswordNotShown();

    void openPostgres_data();
    void openPostgres();
    void postgresPasswordRoundTrip_data();
    void postgresPasswordRoundTrip();
    void postgresHostileOptions_data();
    void postgresHostileOptions();
    void postgresWrongPassword_data();
    void postgresWrongPassword();
};

void Tst_connection::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<ConnectionParams>("expected");

    const QString sqlite = QStringLiteral("QSQLITE");
    const QString pg = QStringLiteral("QPSQL");
    const QString odbc = QStringLiteral("QODBC");
    const QString none;

    // Empty string: data folder + database name.
    QTest::newRow("empty, folder ends with /")
        << none << "/dati/" << "conti.db" << ConnectionParams{.driver = sqlite, .database = "/dati/conti.db"};
    QTest::newRow("empty, folder without separator")
        << none << "/dati" << "conti.db" << ConnectionParams{.driver = sqlite, .database = "/dati/conti.db"};
    QTest::newRow("empty, backslashes")
        << none << "\\dati\\archivi\\" << "conti.db"
        << ConnectionParams{.driver = sqlite, .database = "/dati/archivi/conti.db"};
    QTest::newRow("empty, blank text")
        << "  " << "/dati" << "sub\\conti.db" << ConnectionParams{.driver = sqlite, .database = "/dati/sub/conti.db"};
    QTest::newRow("empty, absolute name")
        << none << "/dati" << "/altrove/x.db" << ConnectionParams{.driver = sqlite, .database = "/altrove/x.db"};

    // key=value
    QTest::newRow("kv relative to data folder")
        << "Driver=sqlite;Database=sub\\conti.db" << "/dati" << none
        << ConnectionParams{.driver = sqlite, .database = "/dati/sub/conti.db"};
    QTest::newRow("kv keys in any case and spacing")
        << "  dRiVeR = SQLite ;  DATA   SOURCE = /x/y.db ; " << none << none
        << ConnectionParams{.driver = sqlite, .database = "/x/y.db"};
    QTest::newRow("kv driver defaults to sqlite")
        << "Database=/x/y.db" << none << none << ConnectionParams{.driver = sqlite, .database = "/x/y.db"};
    QTest::newRow("kv no database: data folder + name")
        << "Driver=sqlite;Options=QSQLITE_OPEN_READONLY" << "/dati" << "conti.db"
        << ConnectionParams{.driver = sqlite, .database = "/dati/conti.db", .options = "QSQLITE_OPEN_READONLY"};
    QTest::newRow("kv double quotes keep ; and =")
        << "Database=\"/x/a;b=c.db\"" << none << none << ConnectionParams{.driver = sqlite, .database = "/x/a;b=c.db"};
    QTest::newRow("kv single quotes, doubled quote")
        << "Database='/x/it''s.db'" << none << none << ConnectionParams{.driver = sqlite, .database = "/x/it's.db"};
    QTest::newRow("kv sqlite ignores user and password")
        << "Database=/x.db;User=anna;Password=segreto" << none << none
        << ConnectionParams{.driver = sqlite, .database = "/x.db"};
    QTest::newRow("kv postgresql, every key")
        << "Driver=postgresql;Server=db.example.it;Port=5433;User Id=anna;PWD=\"p;w=\"\"1\"\"\";Database=conti;"
           "Options='sslmode=require;connect_timeout=5'"
        << none << none
        << ConnectionParams{.driver = pg, .database = "conti", .host = "db.example.it", .port = 5433, .user = "anna",
                          .password = "p;w=\"1\"", .options = "sslmode=require;connect_timeout=5"};
    QTest::newRow("kv Qt driver name and aliases")
        << "Driver=QPSQL;Host=h;UID=u;Password=p;Data Source=d" << none << none
        << ConnectionParams{.driver = pg, .database = "d", .host = "h", .user = "u", .password = "p"};
    QTest::newRow("kv braced password")
        << "Driver=postgres;User=u;Password={a;b}}c}" << none << none
        << ConnectionParams{.driver = pg, .user = "u", .password = "a;b}c"};
    QTest::newRow("kv option names in any case")
        << "Driver=postgresql;Database=d;Options=\"SSLMODE=Disable; Application_Name=norvix-2.0\"" << none << none
        << ConnectionParams{.driver = pg, .database = "d", .options = "sslmode=disable;application_name=norvix-2.0"};
    QTest::newRow("kv sqlite options")
        << "Driver=sqlite;Database=/x.db;Options='qsqlite_open_readonly;QSQLITE_BUSY_TIMEOUT=250'" << none << none
        << ConnectionParams{.driver = sqlite, .database = "/x.db",
                          .options = "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"};

    // URLs
    QTest::newRow("url, percent-encoded parts")
        << "postgresql://an%20na:p%40ss%3Aw@db.example.it:5433/conti%20correnti" << none << none
        << ConnectionParams{.driver = pg, .database = "conti correnti", .host = "db.example.it", .port = 5433,
                          .user = "an na", .password = "p@ss:w"};
    QTest::newRow("url postgres:, raw @ / ? in password")
        << "postgres://anna:a@b/c?d@h/d" << none << none
        << ConnectionParams{.driver = pg, .database = "d", .host = "h", .user = "anna", .password = "a@b/c?d"};
    QTest::newRow("url IPv6 with port")
        << "postgresql://u@[::1]:6543/d" << none << none
        << ConnectionParams{.driver = pg, .database = "d", .host = "::1", .port = 6543, .user = "u"};
    QTest::newRow("url IPv6 without port")
        << "postgresql://[2001:db8::7]/d" << none << none
        << ConnectionParams{.driver = pg, .database = "d", .host = "2001:db8::7"};
    QTest::newRow("url nothing but the scheme") << "postgresql://" << none << none << ConnectionParams{.driver = pg};
    QTest::newRow("url database only")
        << "postgresql:///conti" << none << none << ConnectionParams{.driver = pg, .database = "conti"};
    QTest::newRow("url host only") << "PostgreSQL://h" << none << none << ConnectionParams{.driver = pg, .host = "h"};
    QTest::newRow("url user without password")
        << "postgresql://anna@h:5432" << none << none
        << ConnectionParams{.driver = pg, .host = "h", .port = 5432, .user = "anna"};
    QTest::newRow("url query gives options")
        << "postgresql://u:p@h/d?sslmode=require&application_name=norvix" << none << none
        << ConnectionParams{.driver = pg, .database = "d", .host = "h", .user = "u", .password = "p",
                          .options = "sslmode=require;application_name=norvix"};
    QTest::newRow("sqlite url absolute")
        << "sqlite:///dati/conti.db" << "/altrove" << none
        << ConnectionParams{.driver = sqlite, .database = "/dati/conti.db"};
    QTest::newRow("sqlite url relative")
        << "sqlite://sub/conti.db" << "/dati/" << none
        << ConnectionParams{.driver = sqlite, .database = "/dati/sub/conti.db"};
    QTest::newRow("sqlite url encoded, with options")
        << "SQLite:///dati/conti%20vecchi.db?QSQLITE_BUSY_TIMEOUT=100" << none << none
        << ConnectionParams{.driver = sqlite, .database = "/dati/conti vecchi.db", .options = "QSQLITE_BUSY_TIMEOUT=100"};

    // ODBC strings go whole to the driver.
    const QString dsn = QStringLiteral("DSN=contabilita;UID=anna;PWD=segreto");
    QTest::newRow("odbc DSN") << dsn << none << none << ConnectionParams{.driver = odbc, .database = dsn};
    const QString driver = QStringLiteral("Driver={PostgreSQL Unicode};Server=h;Database=d;Uid=u;Pwd={a;b}");
    QTest::newRow("odbc Driver={...}") << driver << none << none << ConnectionParams{.driver = odbc, .database = driver};

    // Legacy provider strings open the file named by Data Source.
    QTest::newRow("legacy provider, relative file")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=archivio\\conti.mdb;Persist Security Info=False" << "/dati"
        << none << ConnectionParams{.driver = sqlite, .database = "/dati/archivio/conti.mdb"};
    QTest::newRow("legacy provider, other keys ignored")
        << "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"/x/y z.accdb\";Jet OLEDB:Database Password=zz" << none
        << none << ConnectionParams{.driver = sqlite, .database = "/x/y z.accdb"};
}

void Tst_connection::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, dataFolder);
    QFETCH(QString, databaseName);
    QFETCH(ConnectionParams, expected);
    ConnectionParams params;
    const auto error = TestUtil::thrownBy<DataError>([&] { params = parseConnectionString(text, dataFolder, databaseName); });
    QVERIFY2(!error, error ? qPrintable(error->description()) : "");
    QCOMPARE(params.driver, expected.driver);
    QCOMPARE(params.database, expected.database);
    QCOMPARE(params.host, expected.host);
    QCOMPARE(params.port, expected.port);
    QCOMPARE(params.user, expected.user);
    QCOMPARE(params.password, expected.password);
    QCOMPARE(params.options, expected.options);
}

void Tst_connection::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");  // the message names this
    QTest::addColumn<QString>("secret"); // and never shows this

    const QString none;
    QTest::newRow("unknown key") << "Driver=sqlite;Database=/x.db;Colore=blu" << "Colore" << none;
    QTest::newRow("Options dbname") << "Driver=postgresql;Database=d;Options=dbname=altro" << "dbname" << none;
    QTest::newRow("Options host") << "Driver=postgresql;Database=d;Options=host=evil.example" << "host" << none;
    QTest::newRow("Options password")
        << "Driver=postgresql;Database=d;Options='password=Segreto11'" << "password" << "Segreto11";
    QTest::newRow("Options service") << "Driver=postgresql;Options=service=prod" << "service" << none;
    QTest::newRow("Options user after an allowed one")
        << "Driver=postgresql;Options='sslmode=disable;user=postgres'" << "user" << none;
    QTest::newRow("Options smuggled in a value")
        << "Driver=postgresql;Options='application_name=x dbname=altro'" << "application_name" << none;
    QTest::newRow("Options bad choice") << "Driver=postgresql;Options='sslmode=require host=evil'" << "sslmode" << none;
    QTest::newRow("Options twice")
        << "Driver=postgresql;Options='sslmode=disable;SSLMODE=require'" << "sslmode" << none;
    QTest::newRow("url query dbname") << "postgresql://u:Segreto12@h/d?dbname=altro" << "dbname" << "Segreto12";
    QTest::newRow("sqlite URI option") << "Database=/x.db;Options=QSQLITE_OPEN_URI" << "QSQLITE_OPEN_URI" << none;
    QTest::newRow("sqlite flag with a value")
        << "Database=/x.db;Options=QSQLITE_OPEN_READONLY=0" << "QSQLITE_OPEN_READONLY" << none;
    QTest::newRow("sqlite timeout not a number")
        << "Database=/x.db;Options=QSQLITE_BUSY_TIMEOUT=5s" << "QSQLITE_BUSY_TIMEOUT" << none;
    QTest::newRow("sqlite url option") << "sqlite:///x.db?QSQLITE_ENABLE_REGEXP" << "QSQLITE_ENABLE_REGEXP" << none;
    QTest::newRow("options of another Qt driver")
        << "Driver=QMYSQL;Database=d;Options=MYSQL_OPT_RECONNECT=1" << "MYSQL_OPT_RECONNECT" << none;
    QTest::newRow("unknown driver") << "Driver=oracle;Database=d" << "oracle" << none;
    QTest::newRow("unknown URL scheme") << "mysql://u:Segreto13@h/d" << "mysql" << "Segreto13";
    QTest::newRow("key given twice") << "Database=/a.db;Data Source=/b.db" << "Data Source" << none;
    QTest::newRow("unquoted ; in password, next key")
        << "Driver=postgresql;Database=d;Password=Abc;Xyz9=1" << "password" << "Xyz9";
    QTest::newRow("unquoted ; in password, no =")
        << "Driver=postgresql;Password=Abc;Xyz9;Database=d" << "password" << "Xyz9";
    QTest::newRow("unterminated quote") << "Driver=postgresql;Password=\"Segreto14" << "Password" << "Segreto14";
    QTest::newRow("text after quote") << "Driver=postgresql;Password='Segreto15'x" << "Password" << "Segreto15";
    QTest::newRow("no =") << "conti.db" << none << none;
    QTest::newRow("bad port") << "Driver=postgresql;Port=54a" << "54a" << none;
    QTest::newRow("url bad port") << "postgresql://h:70000/d" << "porta" << none;
    QTest::newRow("url without @host: the password is no port")
        << "postgresql://anna:Segreto99/d" << "porta" << "Segreto99";
    QTest::newRow("url port ending in a newline") << "postgresql://h:5432\n/d" << "porta" << none;
    QTest::newRow("url IPv6 ending in a newline") << "postgresql://u@[::1\n]:5432/d" << "IPv6" << none;
    QTest::newRow("url host with a newline") << "postgresql://u@h%0Adbname=x/d" << "host" << none;
    QTest::newRow("host with a blank") << "Driver=postgresql;Host='h dbname=x';Database=d" << "host" << none;
    QTest::newRow("url IPv6 without brackets") << "postgresql://::1/d" << "IPv6" << none;
    QTest::newRow("url IPv6 unclosed") << "postgresql://u:Segreto16@[::1/d" << "IPv6" << "Segreto16";
    QTest::newRow("url IPv6 not an address") << "postgresql://[h;dbname=x]/d" << "IPv6" << none;
    QTest::newRow("server for sqlite") << "Database=/a.db;Server=h" << "Driver=postgresql" << none;
    QTest::newRow("unsupported provider") << "Provider=SQLOLEDB;Data Source=srv" << "SQLOLEDB" << none;
    QTest::newRow("legacy provider without file")
        << "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin" << "Data Source" << none;
    QTest::newRow("empty without database name") << "" << none << none;
    QTest::newRow("sqlite url without file") << "sqlite://" << none << none;
}

void Tst_connection::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    QFETCH(QString, secret);
    const auto error = TestUtil::thrownBy<DataError>([&] { parseConnectionString(text, QStringLiteral("/dati")); });
    QVERIFY(error);
    QCOMPARE(error->number(), int(DataError::BadConnectionString));
    const QString message = error->description();
    QVERIFY(!message.isEmpty());
    if (!named.isEmpty())
        QVERIFY2(message.contains(named, Qt::CaseInsensitive), qPrintable(message));
    if (!secret.isEmpty())
        QVERIFY2(!message.contains(secret), qPrintable(message));
}

void Tst_connection::openSqlite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataFolder"); // {dir}: the test folder
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("marker"); // which of the test files opened

    const QString dir = QStringLiteral("{dir}");
    const QString none;
    QTest::newRow("empty") << none << "{dir}/" << "main.db" << "main";
    QTest::newRow("empty, folder without separator") << none << dir << "main.db" << "main";
    QTest::newRow("empty, backslash folder") << none << "{bsdir}\\" << "sub\\rel.db" << "rel";
    QTest::newRow("key=value relative") << "Driver=sqlite;Database=sub/rel.db" << dir << none << "rel";
    QTest::newRow("key=value, quoted ; and =") << "data source=\"{dir}/a;b=c.db\"" << none << none << "quoted";
    QTest::newRow("key=value, read-only option")
        << "Driver=QSQLITE;Database='{dir}/main.db';Options=QSQLITE_OPEN_READONLY" << none << none << "main";
    QTest::newRow("sqlite url absolute") << "sqlite://{dir}/main.db" << none << none << "main";
    QTest::newRow("sqlite url relative") << "sqlite://sub/rel.db" << dir << none << "rel";
    QTest::newRow("sqlite url percent-encoded") << "sqlite://{dir}/a%3Bb%3Dc.db" << none << none << "quoted";
    QTest::newRow("legacy provider, SQLite file")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=legacy.mdb;Persist Security Info=False" << dir << none
        << "legacy";
}

void Tst_connection::openSqlite()
{
    QFETCH(QString, text);
    QFETCH(QString, dataFolder);
    QFETCH(QString, databaseName);
    QFETCH(QString, marker);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    makeSqlite(dir + QStringLiteral("/main.db"), QStringLiteral("main"));
    makeSqlite(dir + QStringLiteral("/sub/rel.db"), QStringLiteral("rel"));
    makeSqlite(dir + QStringLiteral("/a;b=c.db"), QStringLiteral("quoted"));
    makeSqlite(dir + QStringLiteral("/legacy.mdb"), QStringLiteral("legacy"));

    text = withDir(text, dir);
    OPEN_CONNECTION(c, text, withDir(dataFolder, dir), databaseName);
    QVERIFY(c->isOpen());
    QCOMPARE(c->dialect(), SqlDialect::Sqlite);
    QCOMPARE(c->ConnectionString(), text);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT v FROM marker")).toString(), marker);
}

void Tst_connection::sqliteSettings()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("conti.db"));
    makeSqlite(file, QStringLiteral("x"));
    OPEN_CONNECTION(c, QString(), tmp.path(), QStringLiteral("conti.db"));
    QCOMPARE(scalar(*c, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(scalar(*c, QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
    QCOMPARE(scalar(*c, QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
    QCOMPARE(scalar(*c, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);

    // An explicit timeout wins over the default.
    OPEN_CONNECTION(other, QStringLiteral("Database=conti.db;Options=QSQLITE_BUSY_TIMEOUT=1200"), tmp.path());
    QCOMPARE(scalar(*other, QStringLiteral("PRAGMA busy_timeout")).toInt(), 1200);
    other->Close();
    c->Close();

    // A rollback journal where WAL cannot work, asked for in either form; the driver never sees it.
    OPEN_CONNECTION(journal, QStringLiteral("Database=conti.db;Options=journal_mode=delete"), tmp.path());
    QCOMPARE(scalar(*journal, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    QCOMPARE(journal->params().options, u"journal_mode=DELETE");
    journal->Close();
    OPEN_CONNECTION(truncate, QStringLiteral("sqlite://conti.db?journal_mode=TRUNCATE"), tmp.path());
    QCOMPARE(scalar(*truncate, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("truncate"));
    truncate->Close();
    QVERIFY_THROWS_EXCEPTION(DataError, Connection::open(QStringLiteral("Database=conti.db;Options=journal_mode=OFF"),
                                                         tmp.path()));
}

void Tst_connection::sqliteReadOnlyOption()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("conti.db"));
    makeSqlite(file, QStringLiteral("x"));
    OPEN_CONNECTION(c, QStringLiteral("Driver=sqlite;Database=conti.db;Options=QSQLITE_OPEN_READONLY"), tmp.path());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT v FROM marker")).toString(), QStringLiteral("x"));
    QSqlQuery q(c->database());
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO marker VALUES ('y')")));
}

void Tst_connection::connectionsAreSeparateAndClosed()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("conti.db"));
    makeSqlite(file, QStringLiteral("x"));
    const QStringList before = QSqlDatabase::connectionNames();

    OPEN_CONNECTION(a, QStringLiteral("sqlite://") + file);
    OPEN_CONNECTION(b, QStringLiteral("sqlite://") + file);
    QVERIFY(a->database().connectionName() != b->database().connectionName());
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
    {
        QSqlQuery q(a->database());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO marker VALUES ('from a')")));
    }
    QCOMPARE(scalar(*b, QStringLiteral("SELECT count(*) FROM marker")).toInt(), 2);

    a->Close();
    QVERIFY(!a->isOpen());
    QVERIFY(!a->database().isValid());
    QVERIFY(b->isOpen());
    QCOMPARE(scalar(*b, QStringLiteral("SELECT count(*) FROM marker")).toInt(), 2);
    a->Close(); // twice is harmless

    b.reset();
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

void Tst_connection::missingSqliteFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("databaseName");

    QTest::newRow("empty string") << QString() << "nuovo.db";
    QTest::newRow("key=value with a password")
        << "Driver=sqlite;Database=nuovo.db;User Id=anna;Password=Segreto-21" << QString();
    QTest::newRow("sqlite url") << "sqlite://nuovo.db" << QString();
    QTest::newRow("read-only") << "Database=nuovo.db;Options=QSQLITE_OPEN_READONLY;PWD='Segreto-21'" << QString();
    QTest::newRow("legacy provider")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=nuovo.db;Jet OLEDB:Database Password=Segreto-21" << QString();
}

void Tst_connection::missingSqliteFile()
{
    QFETCH(QString, text);
    QFETCH(QString, databaseName);
    QTemporaryDir tmp;
    const QStringList before = QSqlDatabase::connectionNames();
    const auto error = TestUtil::thrownBy<DataError>([&] { Connection::open(text, tmp.path(), databaseName); });
    QVERIFY(error);
    QCOMPARE(error->number(), int(DataError::ConnectionFailed));
    QVERIFY2(error->description().contains(tmp.filePath(QStringLiteral("nuovo.db")) + QStringLiteral(" non esiste")),
             qPrintable(error->description()));
    QVERIFY2(!error->description().contains(QStringLiteral("Segreto-21")), qPrintable(error->description()));
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("nuovo.db"))));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

void Tst_connection::notAnSqliteFile_data()
{
    QTest::addColumn<QString>("source");   // file of the test data copied as "archivio.mdb", or text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // part of the message

    const QString jet = QStringLiteral("legacy/dsc_jet4.mdb");
    QTest::newRow("Jet file through the legacy provider")
        << jet << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=archivio.mdb" << "non può essere modificato";
    QTest::newRow("Jet file as the default database") << jet << QString() << "non può essere modificato";
    QTest::newRow("Jet file through key=value")
        << jet << "Driver=sqlite;Database=archivio.mdb" << "non può essere modificato";
    QTest::newRow("text file")
        << "text:not a database at all, but long enough" << "Data Source=archivio.mdb" << "non è un database SQLite";
    QTest::newRow("a folder") << "folder:" << QString() << "non è un file";
}

void Tst_connection::notAnSqliteFile()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("archivio.mdb"));
    if (source.startsWith(QLatin1String("text:")))
        TestUtil::writeFile(file, source.mid(5).toUtf8());
    else if (source == QLatin1String("folder:"))
        QVERIFY(QDir().mkdir(file));
    else
        TestUtil::copyData(source, tmp.path(), QStringLiteral("archivio.mdb"));
    const auto contents = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray bytes = contents();

    const auto error = TestUtil::thrownBy<DataError>([&] { Connection::open(text, tmp.path(), QStringLiteral("archivio.mdb")); });
    QVERIFY(error);
    QCOMPARE(error->number(), int(DataError::ConnectionFailed));
    QVERIFY2(error->description().contains(file), qPrintable(error->description()));
    QVERIFY2(error->description().contains(expected), qPrintable(error->description()));
    QVERIFY(contents() == bytes); // untouched
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("archivio.mdb")});
}

void Tst_connection::odbcPasswordNotShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("DSN") << "DSN=norvix_no_such_dsn;UID=anna;PWD=Segreto-31";
    QTest::newRow("DSN not first") << "UID=anna;PWD={Segreto-31};DSN=norvix_no_such_dsn";
    QTest::newRow("Driver={...}") << "Driver={Norvix No Such Driver};Server=h;Uid=anna;Pwd={Segreto-31}";
    QTest::newRow("key=value, odbc driver") << "Driver=odbc;Database=norvix_no_such_dsn;User=anna;Password=Segreto-31";
}

void Tst_connection::odbcPasswordNotShown()
{
    QFETCH(QString, text);
    const QStringList before = QSqlDatabase::connectionNames();
    const auto error = TestUtil::thrownBy<DataError>([&] { Connection::open(text); });
    QVERIFY(error);
    QCOMPARE(error->number(), int(DataError::ConnectionFailed));
    QVERIFY(!error->description().isEmpty());
    QVERIFY2(!error->description().contains(QStringLiteral("Segreto-31")), qPrintable(error->description()));
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

// Placeholders: {host} {port} {user} {password} {db}, filled from a fresh test database.
void Tst_connection::openPostgres_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("applicationName"); // expected SHOW application_name, when given

    QTest::newRow("url") << "postgresql://{user}:{password}@{host}:{port}/{db}" << QString();
    QTest::newRow("postgres url with options")
        << "postgres://{user}:{password}@{host}:{port}/{db}?application_name=norvix-test&sslmode=disable"
        << "norvix-test";
    QTest::newRow("key=value")
        << "Driver=postgresql;Server={host};Port={port};User Id={user};Password='{password}';Database={db}"
        << QString();
    QTest::newRow("key=value with options")
        << "driver=QPSQL;host={host};port={port};uid={user};pwd={password};data source={db};"
           "options='application_name=kv;connect_timeout=3'"
        << "kv";
}

void Tst_connection::openPostgres()
{
    QFETCH(QString, text);
    QFETCH(QString, applicationName);
    NORVIX_PG_DATABASE(db);
    text.replace(QStringLiteral("{host}"), db.host())
        .replace(QStringLiteral("{port}"), QString::number(db.port()))
        .replace(QStringLiteral("{user}"), db.user())
        .replace(QStringLiteral("{password}"), db.password())
        .replace(QStringLiteral("{db}"), db.name());

    OPEN_CONNECTION(c, text);
    QVERIFY(c->isOpen());
    QCOMPARE(c->dialect(), SqlDialect::PostgreSql);
    QCOMPARE(c->ConnectionString(), text);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT current_database()")).toString(), db.name());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT current_user")).toString(), db.user());
    if (!applicationName.isEmpty())
        QCOMPARE(scalar(*c, QStringLiteral("SHOW application_name")).toString(), applicationName);
    c->Close();
    QVERIFY(!c->isOpen());
}

// A password made of every character that a connection string or a URL gives a meaning to.
void Tst_connection::postgresPasswordRoundTrip_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("url") << "url";
    QTest::newRow("double quotes") << "double";
    QTest::newRow("single quotes") << "single";
    QTest::newRow("braces") << "braces";
}

void Tst_connection::postgresPasswordRoundTrip()
{
    QFETCH(QString, form);
    NORVIX_PG_DATABASE(db);
    const QString password = QStringLiteral("a;b='c\"d\\e@f/g?h}i%20j k");
    const QString role = db.name() + QStringLiteral("_r");
    struct RoleGuard
    {
        QString url, role;
        ~RoleGuard()
        {
            try {
                auto admin = Connection::open(url);
                QSqlQuery q(admin->database());
                if (!q.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role)))
                    qWarning("cannot drop role %s: %s", qPrintable(role), qPrintable(q.lastError().text()));
            } catch (const DataError &e) {
                qWarning("cannot drop role %s: %s", qPrintable(role), qPrintable(e.description()));
            }
        }
    } guard{db.url(), role};
    {
        OPEN_CONNECTION(admin, db.url());
        QSqlQuery q(admin->database());
        QString literal = password;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        QVERIFY2(q.exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(role, literal)),
                 qPrintable(q.lastError().text()));
    }

    QString text;
    const QString server = QStringLiteral("Driver=postgresql;Server=%1;Port=%2;User=%3;Database=%4;Password=")
                               .arg(db.host())
                               .arg(db.port())
                               .arg(role, db.name());
    if (form == QLatin1String("url"))
        text = QStringLiteral("postgresql://") + role + QLatin1Char(':')
               + QString::fromLatin1(QUrl::toPercentEncoding(password)) + QLatin1Char('@') + db.host()
               + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') + db.name();
    else if (form == QLatin1String("double"))
        text = server + QLatin1Char('"') + QString(password).replace(QLatin1Char('"'), QStringLiteral("\"\""))
               + QLatin1Char('"');
    else if (form == QLatin1String("single"))
        text = server + QLatin1Char('\'') + QString(password).replace(QLatin1Char('\''), QStringLiteral("''"))
               + QLatin1Char('\'');
    else
        text = server + QLatin1Char('{') + QString(password).replace(QLatin1Char('}'), QStringLiteral("}}"))
               + QLatin1Char('}');

    OPEN_CONNECTION(c, text);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT current_user")).toString(), role);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT current_database()")).toString(), db.name());
}

void Tst_connection::postgresHostileOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Options dbname")
        << "Driver=postgresql;Server={host};Port={port};User={user};Password={password};Database={db};"
           "Options=dbname=norvix_test";
    QTest::newRow("Options dbname after a space")
        << "Driver=postgresql;Server={host};Port={port};User={user};Password={password};Database={db};"
           "Options='application_name=a dbname=norvix_test'";
    QTest::newRow("url query dbname") << "postgresql://{user}:{password}@{host}:{port}/{db}?dbname=norvix_test";
    QTest::newRow("url query host") << "postgresql://{user}:{password}@{host}:{port}/{db}?host=localhost";
}

void Tst_connection::postgresHostileOptions()
{
    QFETCH(QString, text);
    NORVIX_PG_DATABASE(db);
    text.replace(QStringLiteral("{host}"), db.host())
        .replace(QStringLiteral("{port}"), QString::number(db.port()))
        .replace(QStringLiteral("{user}"), db.user())
        .replace(QStringLiteral("{password}"), db.password())
        .replace(QStringLiteral("{db}"), db.name());
    const QStringList before = QSqlDatabase::connectionNames();
    std::shared_ptr<Connection> c;
    const auto error = TestUtil::thrownBy<DataError>([&] { c = Connection::open(text); });
    QVERIFY2(error, c ? qPrintable(scalar(*c, QStringLiteral("SELECT current_database()")).toString()) : "");
    QCOMPARE(error->number(), int(DataError::BadConnectionString));
    QVERIFY(!error->description().contains(db.password()));
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

void Tst_connection::postgresWrongPassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");

    const QString password = QStringLiteral("Sbagliata;9'x\\y@z");
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
    QTest::newRow("url") << "postgresql://{user}:" + encoded + "@{host}:{port}/{db}" << password;
    QTest::newRow("key=value")
        << "Driver=postgresql;Server={host};Port={port};User={user};Password=\"" + password + "\";Database={db}"
        << password;
    QTest::newRow("unknown user") << "postgresql://nessuno:Sbagliata-41@{host}:{port}/{db}" << "Sbagliata-41";
    QTest::newRow("nothing listening") << "postgresql://{user}:Sbagliata-42@127.0.0.1:1/{db}" << "Sbagliata-42";
}

void Tst_connection::postgresWrongPassword()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    NORVIX_PG_DATABASE(db);
    text.replace(QStringLiteral("{host}"), db.host())
        .replace(QStringLiteral("{port}"), QString::number(db.port()))
        .replace(QStringLiteral("{user}"), db.user())
        .replace(QStringLiteral("{db}"), db.name());
    ConnectionParams params;
    QVERIFY(!TestUtil::thrownBy<DataError>([&] { params = parseConnectionString(text); }));
    QCOMPARE(params.password, password);

    const QStringList before = QSqlDatabase::connectionNames();
    const auto error = TestUtil::thrownBy<DataError>([&] { Connection::open(text); });
    QVERIFY(error);
    QCOMPARE(error->number(), int(DataError::ConnectionFailed));
    const QString message = error->description();
    QVERIFY2(message.contains(db.name()), qPrintable(message));
    QVERIFY2(!message.contains(password), qPrintable(message));
    QVERIFY2(!message.contains(QString::fromLatin1(QUrl::toPercentEncoding(password))), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("Sbagliata")), qPrintable(message));
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

QTEST_GUILESS_MAIN(Tst_connection)
#include "tst_connection.moc"
