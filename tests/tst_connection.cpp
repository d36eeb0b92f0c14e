// Connection strings: what each form means, which are refused, what each opens on SQLite, on
// PostgreSQL and through ODBC, and messages that never show a password.

#include "backends.h"
#include "platform/waiting.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QUrl>

using namespace Norvix;

Q_DECLARE_METATYPE(Norvix::Connection::WriteFate)

namespace {

const QString kOddFile = QStringLiteral("it's;a \"db\" %.db");
const QString kMega(1 << 20, u'x');

// The parameters that are set, on one line.
QString summary(const ConnectionParams &p)
{
    QStringList s{p.driver};
    const QString port = p.port == -1 ? QString() : QString::number(p.port);
    for (const auto &[key, value] : {std::pair{"db", p.database}, {"host", p.host}, {"port", port}, {"user", p.user},
                                     {"pw", p.password}, {"opt", p.options}})
        if (!value.isEmpty())
            s << QLatin1String(key) + u'=' + value;
    return s.join(u' ');
}

// Every entry under a folder, with a digest of its bytes when `bytes`.
QStringList snapshot(const QString &dir, bool bytes)
{
    QStringList out;
    for (QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        out << f.fileName();
        if (bytes && f.open(QIODevice::ReadOnly))
            out.last() += u' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    }
    out.sort();
    return out;
}

// What a connection opened (an SQLite file's marker; a PostgreSQL database, user and application),
// or what `sql` reads there.
QString opened(const Connection &c, QString sql = {})
{
    if (sql.isEmpty())
        sql = c.dialect() == SqlDialect::Sqlite
                  ? "SELECT v FROM marker"
                  : "SELECT current_database() || '/' || current_user || '/' || current_setting('application_name') "
                    "|| '/' || current_setting('statement_timeout')";
    return c.call([&] {
        QSqlQuery q(c.database());
        return q.exec(sql) && q.next() ? q.value(0).toString() : q.lastError().text();
    });
}

} // namespace

class TstConnection : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // the parameters, or "!" and what the refusal names
        QTest::addColumn<QString>("secret");   // never in a message
        const QString none;
        const QString nul(QChar(0));
        const auto row = [](const char *name, const QString &text, const QString &folder, const QString &db,
                            const char *expected) { QTest::newRow(name) << text << folder << db << expected << ""; };
        const auto refused = [](const char *name, const QString &text, const QString &named, const char *secret = "") {
            QTest::newRow(name) << text << "/dati" << QString() << u'!' + named << QString::fromLatin1(secret);
        };
        row("empty: folder without separator", none, "/dati", "conti.db", "QSQLITE db=/dati/conti.db");
        row("blank: backslashes", "  ", "\\dati\\archivi\\", "sub\\conti.db", "QSQLITE db=/dati/archivi/sub/conti.db");
        row("empty: absolute name", none, "/dati", "/altrove/x.db", "QSQLITE db=/altrove/x.db");
        row("kv relative to the folder", "Driver=sqlite;Database=sub\\conti.db", "/dati", none,
            "QSQLITE db=/dati/sub/conti.db");
        row("kv keys in any case and spacing", "  dRiVeR = SQLite ;  DATA   SOURCE = /x/y.db ; ", none, none,
            "QSQLITE db=/x/y.db");
        row("kv no database: folder + name", "Driver=sqlite;Options=QSQLITE_OPEN_READONLY", "/dati", "conti.db",
            "QSQLITE db=/dati/conti.db opt=QSQLITE_OPEN_READONLY");
        row("kv sqlite by default, double quotes keep ; and =", "Database=\"/x/a;b=c.db\"", none, none,
            "QSQLITE db=/x/a;b=c.db");
        row("kv single quotes, doubled quote", "Database='/x/it''s.db'", none, none, "QSQLITE db=/x/it's.db");
        row("kv postgresql, every key",
            "Driver=postgresql;Server=db.example.it;Port=5433;User Id=anna;PWD=\"p;w=\"\"1\"\"\";Database=conti;"
            "Options='sslmode=require;connect_timeout=5'",
            none, none,
            "QPSQL db=conti host=db.example.it port=5433 user=anna pw=p;w=\"1\" opt=sslmode=require;connect_timeout=5");
        row("kv Qt driver name and aliases", "Driver=QPSQL;Host=h;UID=u;Password=p;Data Source=d", none, none,
            "QPSQL db=d host=h user=u pw=p");
        row("kv braced password", "Driver=postgres;User=u;Password={a;b}}c}", none, none, "QPSQL user=u pw=a;b}c");
        row("kv option names in any case",
            "Driver=postgresql;Database=d;Options=\"SSLMODE=Disable; Application_Name=norvix-2.0\"", none, none,
            "QPSQL db=d opt=sslmode=disable;application_name=norvix-2.0");
        row("kv sqlite options", "Database=/x.db;Options='qsqlite_open_readonly;QSQLITE_BUSY_TIMEOUT=250'", none,
            none, "QSQLITE db=/x.db opt=QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250");
        row("url percent-encoded parts", "postgresql://an%20na:p%40ss%3Aw@db.example.it:5433/conti%20correnti", none,
            none, "QPSQL db=conti correnti host=db.example.it port=5433 user=an na pw=p@ss:w");
        row("url postgres:, raw @ / ? in password", "postgres://anna:a@b/c?d@h/d", none, none,
            "QPSQL db=d host=h user=anna pw=a@b/c?d");
        row("url IPv6 with port", "postgresql://u@[::1]:6543/d", none, none, "QPSQL db=d host=::1 port=6543 user=u");
        row("url host only, scheme in any case", "PostgreSQL://h", none, none, "QPSQL host=h");
        row("url query gives options", "postgresql://u:p@h/d?sslmode=require&application_name=norvix", none, none,
            "QPSQL db=d host=h user=u pw=p opt=sslmode=require;application_name=norvix");
        row("sqlite url absolute", "sqlite:///dati/conti.db", "/altrove", none, "QSQLITE db=/dati/conti.db");
        row("sqlite url relative", "sqlite://sub/conti.db", "/dati/", none, "QSQLITE db=/dati/sub/conti.db");
        row("sqlite url encoded, options", "SQLite:///dati/conti%20vecchi.db?QSQLITE_BUSY_TIMEOUT=100", none, none,
            "QSQLITE db=/dati/conti vecchi.db opt=QSQLITE_BUSY_TIMEOUT=100");
        row("odbc DSN, whole", "DSN=contabilita;UID=anna;PWD=segreto", none, none,
            "QODBC db=DSN=contabilita;UID=anna;PWD=segreto");
        row("odbc Driver={...}, whole", "Driver={PostgreSQL Unicode};Server=h;Database=d;Uid=u;Pwd={a;b}", none, none,
            "QODBC db=Driver={PostgreSQL Unicode};Server=h;Database=d;Uid=u;Pwd={a;b}");
        row("legacy provider: its file, other keys ignored",
            "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=archivio\\conti.mdb;Jet OLEDB:Database Password=zz", "/dati",
            none, "QSQLITE db=/dati/archivio/conti.mdb");

        refused("unknown key", "Driver=sqlite;Database=/x.db;Colore=blu", "Colore");
        refused("Options password",
                "Driver=postgresql;Database=d;Options='password=Segreto11'", "password", "Segreto11");
        refused("Options user after an allowed one",
                "Driver=postgresql;Options='sslmode=disable;user=postgres'", "user");
        refused("Options smuggled in a value",
                "Driver=postgresql;Options='application_name=x dbname=altro'", "application_name");
        refused("Options bad choice", "Driver=postgresql;Options='sslmode=require host=evil'", "sslmode");
        refused("url query dbname", "postgresql://u:Segreto12@h/d?dbname=altro", "dbname", "Segreto12");
        refused("sqlite URI option", "Database=/x.db;Options=QSQLITE_OPEN_URI", "QSQLITE_OPEN_URI");
        refused("sqlite flag with a value", "Database=/x.db;Options=QSQLITE_OPEN_READONLY=0", "QSQLITE_OPEN_READONLY");
        refused("sqlite url driver's own option", "sqlite:///x.db?mode=rwc", "mode");
        refused("sqlite journal that loses data", "Database=/x.db;Options=journal_mode=OFF", "journal_mode");
        refused("options of another Qt driver",
                "Driver=QMYSQL;Database=d;Options=MYSQL_OPT_RECONNECT=1", "MYSQL_OPT_RECONNECT");
        refused("unknown driver", "Driver=oracle;Database=d", "oracle");
        refused("unknown URL scheme", "mysql://u:Segreto13@h/d", "mysql", "Segreto13");
        refused("key given twice", "Database=/a.db;Data Source=/b.db", "Data Source");
        refused("unquoted ; in password, next key", "Driver=postgresql;Database=d;Password=Abc;Xyz9=1", "password",
                "Xyz9");
        refused("unterminated quote", "Driver=postgresql;Password=\"Segreto14", "Password", "Segreto14");
        refused("text after quote", "Driver=postgresql;Password='Segreto15'x", "Password", "Segreto15");
        refused("no =", "conti.db", "");
        refused("bad port", "Driver=postgresql;Port=54a", "54a");
        refused("url port out of range", "postgresql://h:70000/d", "porta");
        refused("url port 0", "postgresql://h:0/d", "porta");
        refused("url without @host: the password is no port", "postgresql://anna:Segreto99/d", "porta", "Segreto99");
        refused("url port ending in a newline", "postgresql://h:5432\n/d", "porta");
        refused("url host with a newline", "postgresql://u@h%0Adbname=x/d", "host");
        refused("host with a blank", "Driver=postgresql;Host='h dbname=x';Database=d", "host");
        refused("url IPv6 without brackets", "postgresql://::1/d", "IPv6");
        refused("url IPv6 unclosed", "postgresql://u:Segreto16@[::1/d", "IPv6", "Segreto16");
        refused("server for sqlite", "Database=/a.db;Server=h", "Driver=postgresql");
        refused("legacy provider without file", "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin", "Data Source");
        refused("empty without database name", "", "");
        refused("NUL in a file name", "Database=/d/main.db" + nul + "/../other.db", "nullo");
        refused("NUL percent-encoded", "sqlite:///d/main.db%00/../other.db", "nullo");
        refused("NUL in a password",
                "Driver=postgresql;Password='Segreto17" + nul + "x';Database=d", "nullo", "Segreto17");
        refused("pg database name over 63 bytes", "Driver=postgresql;Database=" + QString(64, u'n'), "63");
        refused("pg user name over 63 bytes", "postgresql://" + QString(64, u'u') + "@h/d", "63");
        refused("megabyte of ;", QString(1 << 20, u';') + "=", "");
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(QString, secret);
        ConnectionParams params;
        const auto error = TestUtil::thrownBy<DataError>([&] { params = ConnectionParams::parse(text, folder, name); });
        if (!expected.startsWith(u'!')) {
            QVERIFY2(!error, error ? qPrintable(error->description()) : "");
            QCOMPARE(summary(params), expected);
            return;
        }
        // Refused before anything is opened, with a message that says why.
        QVERIFY2(error, qPrintable(summary(params)));
        QCOMPARE(error->number(), int(DataError::BadConnectionString));
        const QString message = error->description();
        QVERIFY2(TestUtil::readable(message) && message.contains(expected.mid(1), Qt::CaseInsensitive),
                 qPrintable(message.left(300)));
        QVERIFY2(secret.isEmpty() || !message.contains(secret), qPrintable(message));
    }

    // Refused before anything is opened: the message names what is wrong (`named`), never `secret`.
    // Opened, `opens` is what the connection reaches (see opened()); refused, the error and a
    // message that says `says` and shows no secret, with no file of the folder created or changed
    // and no connection left. Placeholders: {dir}, the test's folder (and data folder) holding
    // SQLite files marked main, rel, legacy and odd, and files that are no SQLite database;
    // {oddq}/{oddurl}, the odd file's name quoted/percent-encoded; {host} {port} {user} {password}
    // {db}, a fresh PostgreSQL database.
    void open_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("secret");
        const auto opens = [](const char *row, const QString &text, const QString &what, const QString &name = {}) {
            QTest::newRow(row) << text << name << what << 0 << QString() << QString();
        };
        const auto fails = [](const char *row, const QString &text, const QString &says, const QString &secret = {},
                              const QString &name = {}, int error = DataError::ConnectionFailed) {
            QTest::newRow(row) << text << name << QString() << error << says << secret;
        };
        const QString pg = "Driver=postgresql;Server={host};Port={port};User={user};Password='{password}';";
        const QString bad = QStringLiteral("Sbagliata;9'x\\y@z");

        opens("empty: folder + name", QString(), "main", "main.db");
        opens("kv relative", "Driver=sqlite;Database=sub/rel.db", "rel");
        opens("kv quoted odd name", "Driver=sqlite;Database=\"{dir}/{oddq}\"", "odd");
        opens("kv read-only option", "Driver=QSQLITE;Database='{dir}/main.db';Options=QSQLITE_OPEN_READONLY", "main");
        opens("sqlite url encoded odd name", "sqlite://{dir}/{oddurl}", "odd");
        opens("legacy provider, SQLite file, Database ignored",
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=legacy.mdb;Database={dir}/main.db", "legacy");
        fails("missing file: empty string", QString(), "{dir}/nuovo.db non esiste", {}, "nuovo.db");
        fails("missing file: kv with a password", "Driver=sqlite;Database=nuovo.db;User Id=anna;Password=Segreto-21",
              "{dir}/nuovo.db non esiste", "Segreto-21");
        fails("missing file: legacy provider",
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=nuovo.db;Jet OLEDB:Database Password=Segreto-21",
              "{dir}/nuovo.db non esiste", "Segreto-21");
        fails("missing file: quoted ;Database=", "Driver=sqlite;Database=\"{dir}/main.db;Database={dir}/rel.db\"",
              "non esiste");
        fails("missing file: megabyte name", "Database={dir}/" + kMega + ".db", "non esiste");
        fails("Jet file, legacy provider", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=jet.mdb",
              "{dir}/jet.mdb è un database Jet");
        fails("text file", "Data Source=testo.mdb", "{dir}/testo.mdb non è un database SQLite");
        fails("empty file", "sqlite://vuoto.db", "{dir}/vuoto.db non è un database: è vuoto");
        fails("folder", {}, "{dir}/cartella.mdb non è un file", {}, "cartella.mdb");

        opens("pg url: statements bounded", "postgresql://{user}:{password}@{host}:{port}/{db}", "{db}/{user}//1min");
        opens("pg postgres url, options",
              "postgres://{user}:{password}@{host}:{port}/{db}?application_name=norvix-test&sslmode=disable"
              "&statement_timeout=5000&tcp_user_timeout=1000&keepalives_idle=5",
              "{db}/{user}/norvix-test/5s");
        opens("pg kv aliases, options",
              "driver=QPSQL;host={host};port={port};uid={user};pwd={password};data source={db};"
              "options='application_name=kv;connect_timeout=3;statement_timeout=0'",
              "{db}/{user}/kv/0");
        fails("pg wrong password, url",
              "postgresql://{user}:" + QUrl::toPercentEncoding(bad) + "@{host}:{port}/{db}", "{db}", bad);
        fails("pg wrong password, kv", "Driver=postgresql;Server={host};Port={port};User={user};Password=\"" + bad
              + "\";Database={db}", "{db}", bad);
        fails("pg nothing listening, megabyte password", "postgresql://u:" + kMega + "@127.0.0.1:1/conti", "conti",
              kMega);
        fails("pg dbname= in Database", pg + "Database=\"{db}' dbname='postgres\"", "{db}");
        fails("pg dbname= in User",
              "Driver=postgresql;Server={host};Port={port};User=\"{user}' dbname='postgres\";Password='{password}';"
              "Database={db}", "{db}");
        fails("pg dbname= in url path", "postgresql://{user}:{password}@{host}:{port}/{db}%20dbname=postgres", "{db}");
        fails("pg Options dbname", pg + "Database={db};Options='dbname=postgres'", "dbname", {}, {},
              DataError::BadConnectionString);
        fails("odbc DSN", "UID=anna;PWD={Segreto-31};DSN=norvix_no_such_dsn", "ODBC", "Segreto-31");
        fails("odbc driver, kv", "Driver=odbc;Database=norvix_no_such_dsn;User=anna;Password=Segreto-31", "ODBC",
              "Segreto-31");
    }
    void open()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, opens);
        QFETCH(int, error);
        QFETCH(QString, says);
        QFETCH(QString, secret);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QDir(dir).mkdir("sub");
        for (const auto &[file, marker] : {std::pair{QString("main.db"), "main"}, {"sub/rel.db", "rel"},
                                           {"legacy.mdb", "legacy"}, {kOddFile, "odd"}})
            TestUtil::createSqlite(dir + u'/' + file, {"CREATE TABLE marker(v TEXT)",
                                                       "INSERT INTO marker VALUES ('" + QString(marker) + "')"});
        TestUtil::copyData("legacy/dsc_jet4.mdb", dir, "jet.mdb");
        TestUtil::writeFile(dir + "/testo.mdb", "not a database at all, but long enough");
        TestUtil::writeFile(dir + "/vuoto.db", {});
        QVERIFY(QDir(dir).mkdir("cartella.mdb"));
        QList<QPair<QString, QString>> fill{{"{dir}", dir},
                                            {"{oddq}", QString(kOddFile).replace(u'"', QStringLiteral("\"\""))},
                                            {"{oddurl}", QUrl::toPercentEncoding(kOddFile)}};
        std::unique_ptr<TestUtil::PgDatabase> pg;
        if (text.contains(QLatin1String("{host}"))) {
            pg = std::make_unique<TestUtil::PgDatabase>();
            QVERIFY2(pg->isValid(), qPrintable(pg->error()));
            fill += {{"{host}", pg->host()}, {"{port}", QString::number(pg->port())}, {"{user}", pg->user()},
                     {"{password}", pg->password()}, {"{db}", pg->name()}};
        }
        for (const auto &[placeholder, value] : fill)
            for (QString *s : {&text, &opens, &says})
                s->replace(placeholder, value);

        const QStringList connections = QSqlDatabase::connectionNames();
        const QStringList before = snapshot(dir, opens.isEmpty());
        std::shared_ptr<Connection> c;
        const auto failure = TestUtil::thrownBy<DataError>([&] { c = Connection::open(text, dir, name); });
        if (!opens.isEmpty()) {
            QVERIFY2(!failure, failure ? qPrintable(failure->description()) : "");
            QCOMPARE(c->ConnectionString(), text);
            QCOMPARE(opened(*c), opens);
            c->Close();
            QVERIFY(!c->isOpen() && !c->database().isValid());
            c->Close(); // twice is harmless
            QCOMPARE(snapshot(dir, false), before);
            QCOMPARE(QSqlDatabase::connectionNames(), connections);
            return;
        }
        QVERIFY2(failure, c ? qPrintable("opened " + opened(*c)) : "");
        QCOMPARE(failure->number(), error);
        const QString message = failure->description();
        QVERIFY2(TestUtil::readable(message), qPrintable(message.left(300)));
        QVERIFY2(message.contains(says, Qt::CaseInsensitive), qPrintable(message));
        for (const QString &hidden : {secret, secret.left(8), QString(QUrl::toPercentEncoding(secret)),
                                      pg ? pg->password() : QString()})
            QVERIFY2(hidden.isEmpty() || !message.contains(hidden), qPrintable(message));
        QCOMPARE(snapshot(dir, true), before);
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
    }

    // A write's transaction, its COMMIT then run, not run or its session left open: what settling
    // it afterwards finds (once), and what the table holds.
    void settledWrites_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<Connection::WriteFate>("fate");
        QTest::newRow("committed") << "COMMIT" << Connection::WriteFate::Saved;
        QTest::newRow("rolled back") << "ROLLBACK" << Connection::WriteFate::NotSaved;
        QTest::newRow("left open") << "" << Connection::WriteFate::NotSaved;
    }
    void settledWrites()
    {
        QFETCH(QString, end);
        QFETCH(Connection::WriteFate, fate);
        TestUtil::Backend pg(QStringLiteral("postgresql"));
        pg.exec({"CREATE TABLE t (v INTEGER)"});
        pg.conn->call([&] {
            QSqlQuery q(pg.conn->database());
            QVERIFY(q.exec("BEGIN") && pg.conn->markWrite(q) && q.exec("INSERT INTO t VALUES (1)"));
            QVERIFY(end.isEmpty() || q.exec(end));
        });
        QCOMPARE(pg.conn->settleLostWrite(), fate);
        QCOMPARE(pg.conn->settleLostWrite(), Connection::WriteFate::Untracked);
        QCOMPARE(pg.scalar("SELECT COUNT(*) FROM t").toInt(), fate == Connection::WriteFate::Saved ? 1 : 0);
    }

    // Opened to read, a file changes in no byte and gets no file beside it; opened to write, it
    // gets WAL (or the journal asked for), full synchronous writes, foreign keys and a busy timeout.
    void sqliteSettings()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("conti.db");
        TestUtil::createSqlite(file, {"CREATE TABLE marker(v TEXT)", "INSERT INTO marker VALUES ('x')"});
        const QStringList before = snapshot(tmp.path(), true);
        {
            auto reader = Connection::open("sqlite://" + file, {}, {}, Access::ReadOnly);
            QVERIFY(reader->isReadOnly());
            QCOMPARE(opened(*reader), u"x");
            QVERIFY(!QSqlQuery(reader->database()).exec("INSERT INTO marker VALUES ('y')"));
        }
        QCOMPARE(snapshot(tmp.path(), true), before);

        const auto settings = [&](const QString &text) {
            auto c = Connection::open(text, tmp.path());
            QStringList s;
            for (const char *pragma : {"journal_mode", "synchronous", "busy_timeout", "foreign_keys"})
                s << opened(*c, QStringLiteral("PRAGMA ") + QLatin1String(pragma));
            return s.join(u' ');
        };
        QCOMPARE(settings("Database=conti.db"), u"wal 2 50 1"); // short tries: LockWait waits between them
        QCOMPARE(settings("sqlite://conti.db?journal_mode=delete&QSQLITE_BUSY_TIMEOUT=1200"), u"delete 2 1200 1");
        // Parameters built elsewhere have their options checked again.
        const ConnectionParams smuggled{.driver = "QSQLITE", .database = file, .options = "QSQLITE_OPEN_URI"};
        QCOMPARE(TestUtil::errorOf([&] { Connection::open(smuggled, {}); }), int(DataError::BadConnectionString));

        // A lock held by another writer is told to the wait service, which decides when to give up.
        struct Patience : WaitService
        {
            struct Tries : LockWaiting
            {
                int &n;
                explicit Tries(int &n) : n(n) {}
                bool next(qint64) override { return ++n < 3; }
            };
            int tries = 0;
            std::unique_ptr<LockWaiting> lockWaiting() override { return std::make_unique<Tries>(tries); }
            void waitForServer(const std::function<bool(int)> &, const std::function<void(Interrupt)> &, const QString &) override {}
        };
        auto writer = Connection::open("Database=conti.db", tmp.path());
        auto holder = Connection::open("Database=conti.db", tmp.path());
        QSqlQuery hold(holder->database()), q(writer->database());
        QVERIFY(hold.exec("BEGIN IMMEDIATE"));
        const auto patience = std::make_shared<Patience>();
        setWaitService(patience);
        QVERIFY(!execTextPatiently(q, "INSERT INTO marker VALUES ('z')"));
        setWaitService(nullptr);
        QVERIFY(isBusy(SqlDialect::Sqlite, q.lastError()));
        QCOMPARE(patience->tries, 3);
    }
};

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
