#include "platform/connection.h"
#include "platform/language.h"
#include "platform/textfold.h"
#include "platform/waiting.h"
#include "platform/sqlnames.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <sys/stat.h>
#include <unistd.h>

// Forms accepted besides those in the header:
//  - sqlite:///abs/path is an absolute file, sqlite://sub/file.db a file relative to the data
//    folder; the path is percent-decoded and an optional ?query gives driver options
//    (sqlite:///x.db?QSQLITE_OPEN_READONLY);
//  - postgresql://user:password@host:port/database?sslmode=require (postgres:// too): user,
//    password, host and database are percent-decoded, the user information ends at the last '@'
//    (so an unencoded '@', '/' or '?' in a password still works), an IPv6 host goes in brackets,
//    every part may be missing, and the query gives driver options;
//  - key=value values may be quoted with ", ' (a doubled quote stands for itself) or {} (a
//    doubled } stands for itself); a key may appear only once; Driver defaults to sqlite;
//  - the legacy provider string ignores every key but Provider and Data Source.
// Driver options are checked against a short list per driver; nothing else reaches
// QSqlDatabase::setConnectOptions(). PostgreSQL connections are bounded (kPostgresBounds, and a
// statement_timeout) unless the options say otherwise, so that an unreachable or stopped server
// does not hang the caller.

namespace Norvix {

namespace {

const QString kSqlite = QStringLiteral("QSQLITE");
const QString kPostgres = QStringLiteral("QPSQL");
const QString kOdbc = QStringLiteral("QODBC");

constexpr int kSqliteBusyTimeoutMs = 50; // each try; LockWait decides between tries
// The bounds of a PostgreSQL connection: connect in 15 s; keepalives after 30 s idle, every 10 s,
// dead after 3 lost; unacknowledged data dropped after 30 s; a statement stopped after 60 s.
constexpr std::pair<const char *, int> kPostgresBounds[] = {
    {"connect_timeout", 15}, {"keepalives", 1},          {"keepalives_idle", 30},
    {"keepalives_interval", 10}, {"keepalives_count", 3}, {"tcp_user_timeout", 30000}};
constexpr int kPostgresStatementTimeoutMs = 60000;

[[noreturn]] void badString(const QString &message)
{
    throw DataError(DataError::BadConnectionString, message);
}

// A NUL would end the text where a C library reads it, and open something else.
void refuseNul(const QString &text)
{
    if (text.contains(QChar(0)))
        badString(nxTr("La stringa di connessione contiene il carattere nullo (NUL)."));
}

[[noreturn]] void failed(const QString &message)
{
    throw DataError(DataError::ConnectionFailed, message);
}

// Keys are compared lowercased with runs of blanks made one space ("User  Id" = "user id").
QString normalKey(const QString &key)
{
    return key.simplified().toLower();
}

bool isPasswordKey(const QString &normal)
{
    return normal == QLatin1String("pwd") || normal.contains(QLatin1String("password"));
}

// A short, printable rendering of a key or option name for messages.
QString shown(const QString &text)
{
    QString s = text.simplified();
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("...");
    return s;
}

// A file or database name for messages: whole when it is of a readable length, otherwise its
// beginning and its end.
QString shownName(const QString &name)
{
    const QString native = QDir::toNativeSeparators(name);
    if (native.size() <= 160)
        return native;
    return native.left(60) + QStringLiteral(" ... ") + native.right(80);
}

struct Pair
{
    QString key;    // as written, trimmed
    QString normal; // normalKey(key)
    QString value;  // unquoted
    QString raw;    // the whole element as written, without the separating ';'
    bool braced = false; // the value was written in {}
    bool quoted = false; // the value was written in quotes or {}
};

// Splits "key=value;key=value". Values may be quoted with " or ' or {}; inside, a doubled closing
// character stands for itself. Messages name keys, never values, and stay vague about text that
// follows a password, since a password with an unquoted ';' spills into the next element.
QList<Pair> splitPairs(const QString &s)
{
    QList<Pair> pairs;
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool afterPassword = false;
    const auto afterPasswordError = [] {
        badString(nxTr("La stringa di connessione contiene un elemento non valido dopo la password: "
                                 "una password che contiene ';' va racchiusa tra virgolette."));
    };
    while (i < n) {
        while (i < n && (s.at(i).isSpace() || s.at(i) == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && s.at(i) != QLatin1Char('=') && s.at(i) != QLatin1Char(';'))
            ++i;
        if (i >= n || s.at(i) != QLatin1Char('=')) {
            if (afterPassword)
                afterPasswordError();
            badString(nxTr("La stringa di connessione contiene un elemento senza '=' (elemento %1).")
                          .arg(pairs.size() + 1));
        }
        Pair p;
        p.key = s.mid(start, i - start).trimmed();
        p.normal = normalKey(p.key);
        if (p.key.isEmpty())
            badString(nxTr("La stringa di connessione contiene un valore senza nome (elemento %1).")
                          .arg(pairs.size() + 1));
        ++i; // '='
        while (i < n && s.at(i).isSpace())
            ++i;
        const QChar open = i < n ? s.at(i) : QChar();
        if (open == QLatin1Char('"') || open == QLatin1Char('\'') || open == QLatin1Char('{')) {
            const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
            p.braced = open == QLatin1Char('{');
            p.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == close) {
                    if (i + 1 < n && s.at(i + 1) == close) {
                        p.value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                p.value += s.at(i++);
            }
            if (!closed)
                badString(nxTr("Nella stringa di connessione il valore di %1 apre %2 senza chiuderlo.")
                              .arg(shown(p.key), QString(open)));
            while (i < n && s.at(i).isSpace())
                ++i;
            if (i < n && s.at(i) != QLatin1Char(';'))
                badString(nxTr("Nella stringa di connessione il valore di %1 prosegue dopo %2.")
                              .arg(shown(p.key), QString(close)));
        } else {
            const qsizetype valueStart = i;
            while (i < n && s.at(i) != QLatin1Char(';'))
                ++i;
            p.value = s.mid(valueStart, i - valueStart).trimmed();
        }
        p.raw = s.mid(start, i - start).trimmed();
        afterPassword = isPasswordKey(p.normal) && !p.quoted;
        pairs.append(p);
    }
    return pairs;
}

const Pair *findPair(const QList<Pair> &pairs, std::initializer_list<const char *> keys)
{
    for (const Pair &p : pairs)
        for (const char *k : keys)
            if (p.normal == QLatin1String(k))
                return &p;
    return nullptr;
}

// Backslashes are path separators here; a relative path is taken in `dataFolder`.
QString filePath(const QString &path, const QString &dataFolder)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return p;
    if (QDir::isRelativePath(p) && !dataFolder.isEmpty()) {
        QString folder = dataFolder;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        p = folder + p;
    }
    return QDir::cleanPath(p);
}

// ---- driver options ------------------------------------------------------------------------

struct OptionRule
{
    enum Kind { Flag, Integer, Choice, Name };
    const char *name;
    Kind kind;
    int min = 0;
    int max = 0;
    QStringList choices = {};
};

QList<OptionRule> optionRules(const QString &driver)
{
    if (driver == kSqlite)
        return {{"QSQLITE_BUSY_TIMEOUT", OptionRule::Integer, 0, 600000},
                {"QSQLITE_OPEN_READONLY", OptionRule::Flag},
                // Ours, not the driver's: WAL unless the file lives where WAL cannot work (a network share).
                {"journal_mode", OptionRule::Choice, 0, 0,
                 {QStringLiteral("WAL"), QStringLiteral("DELETE"), QStringLiteral("TRUNCATE"), QStringLiteral("PERSIST")}}};
    if (driver == kPostgres)
        return {{"connect_timeout", OptionRule::Integer, 0, 3600},
                {"keepalives", OptionRule::Integer, 0, 1},
                {"keepalives_idle", OptionRule::Integer, 1, 86400},
                {"keepalives_interval", OptionRule::Integer, 1, 3600},
                {"keepalives_count", OptionRule::Integer, 1, 100},
                {"tcp_user_timeout", OptionRule::Integer, 0, 86400000},
                // Ours, not the driver's: set on the session once open (milliseconds, 0: none).
                {"statement_timeout", OptionRule::Integer, 0, 86400000},
                {"sslmode", OptionRule::Choice, 0, 0,
                 {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                  QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")}},
                {"application_name", OptionRule::Name}};
    if (driver == kOdbc)
        return {{"SQL_ATTR_LOGIN_TIMEOUT", OptionRule::Integer, 0, 3600},
                {"SQL_ATTR_CONNECTION_TIMEOUT", OptionRule::Integer, 0, 3600},
                {"SQL_ATTR_ACCESS_MODE", OptionRule::Choice, 0, 0,
                 {QStringLiteral("SQL_MODE_READ_ONLY"), QStringLiteral("SQL_MODE_READ_WRITE")}}};
    return {};
}

// Checks "name[=value]" items and returns them in the driver's spelling, joined by ';'.
QString checkOptions(const QString &driver, const QStringList &items)
{
    static const QRegularExpression nameValue(QStringLiteral("^[A-Za-z0-9_.-]{1,63}\\z"));
    const QList<OptionRule> rules = optionRules(driver);
    QStringList out;
    QStringList seen;
    for (const QString &item : items) {
        const QString text = item.trimmed();
        if (text.isEmpty())
            continue;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? text : text.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : text.mid(eq + 1).trimmed();
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const OptionRule &r) {
            return name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0;
        });
        if (rule == rules.end()) {
            QStringList allowed;
            for (const OptionRule &r : rules)
                allowed << QLatin1String(r.name);
            badString(allowed.isEmpty()
                          ? nxTr("L'opzione \"%1\" non è ammessa: il driver %2 non accetta opzioni.")
                                .arg(shown(name), driver)
                          : nxTr("L'opzione \"%1\" non è ammessa con il driver %2 (opzioni ammesse: %3).")
                                .arg(shown(name), driver, allowed.join(QStringLiteral(", "))));
        }
        const QString canonical = QLatin1String(rule->name);
        if (seen.contains(canonical))
            badString(nxTr("L'opzione %1 compare più volte.").arg(canonical));
        seen << canonical;
        const auto badValue = [&] {
            badString(nxTr("Valore non valido per l'opzione %1.").arg(canonical));
        };
        switch (rule->kind) {
        case OptionRule::Flag:
            if (eq >= 0)
                badValue();
            out << canonical;
            break;
        case OptionRule::Integer: {
            bool ok = false;
            const int v = value.toInt(&ok);
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}\\z"));
            if (!ok || !digits.match(value).hasMatch() || v < rule->min || v > rule->max)
                badValue();
            out << canonical + QLatin1Char('=') + QString::number(v);
            break;
        }
        case OptionRule::Choice: {
            const auto choice = std::find_if(rule->choices.begin(), rule->choices.end(), [&](const QString &c) {
                return c.compare(value, Qt::CaseInsensitive) == 0;
            });
            if (choice == rule->choices.end())
                badValue();
            out << canonical + QLatin1Char('=') + *choice;
            break;
        }
        case OptionRule::Name:
            if (!nameValue.match(value).hasMatch())
                badValue();
            out << canonical + QLatin1Char('=') + value;
            break;
        }
    }
    return out.join(QLatin1Char(';'));
}

// ---- the forms -----------------------------------------------------------------------------

QString percentDecoded(const QString &text)
{
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    refuseNul(decoded);
    return decoded;
}

// The options of a URL query: "a=1&b=2", names and values percent-decoded.
QStringList queryOptions(const QString &query)
{
    QStringList items;
    for (const QString &part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            items << percentDecoded(part);
        else
            items << percentDecoded(part.left(eq)) + QLatin1Char('=') + percentDecoded(part.mid(eq + 1));
    }
    return items;
}

ConnectionParams parseSqliteUrl(const QString &rest, const QString &dataFolder)
{
    ConnectionParams params;
    params.driver = kSqlite;
    QString path = rest;
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        params.options = checkOptions(kSqlite, queryOptions(path.mid(q + 1)));
        path.truncate(q);
    }
    path = percentDecoded(path);
    if (path.isEmpty() || path == QLatin1String("/"))
        badString(nxTr("L'indirizzo sqlite:// non indica alcun file."));
    // sqlite:///abs is absolute; sqlite://sub/file.db is relative to the data folder.
    params.database = filePath(path, dataFolder);
    return params;
}

ConnectionParams parsePostgresUrl(const QString &rest)
{
    ConnectionParams params;
    params.driver = kPostgres;
    QString hostPart = rest;
    // The user information ends at the last '@': a password may then carry '@', '/' or '?'
    // unencoded, and nothing of it reaches a message.
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = rest.left(at);
        hostPart = rest.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        params.user = percentDecoded(colon < 0 ? userInfo : userInfo.left(colon));
        if (colon >= 0)
            params.password = percentDecoded(userInfo.mid(colon + 1));
    }
    QString query;
    const qsizetype q = hostPart.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        query = hostPart.mid(q + 1);
        hostPart.truncate(q);
    }
    const qsizetype slash = hostPart.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        params.database = percentDecoded(hostPart.mid(slash + 1));
        hostPart.truncate(slash);
    }
    QString portText;
    if (hostPart.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPart.indexOf(QLatin1Char(']'));
        if (close < 0)
            badString(nxTr("Nell'indirizzo postgresql:// manca la ']' che chiude l'indirizzo IPv6."));
        params.host = hostPart.mid(1, close - 1);
        const QString after = hostPart.mid(close + 1);
        if (after.startsWith(QLatin1Char(':')))
            portText = after.mid(1);
        else if (!after.isEmpty())
            badString(nxTr("Nell'indirizzo postgresql:// l'indirizzo IPv6 è seguito da testo non valido."));
        static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+(%[A-Za-z0-9_.-]+)?\\z"));
        if (!ipv6.match(params.host).hasMatch())
            badString(nxTr("Nell'indirizzo postgresql:// l'indirizzo IPv6 non è valido."));
    } else {
        const qsizetype colon = hostPart.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            if (hostPart.indexOf(QLatin1Char(':'), colon + 1) >= 0)
                badString(nxTr("Nell'indirizzo postgresql:// un indirizzo IPv6 va scritto tra parentesi "
                                         "quadre."));
            portText = hostPart.mid(colon + 1);
            hostPart.truncate(colon);
        }
        params.host = percentDecoded(hostPart);
    }
    if (!portText.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}\\z"));
        const int port = portText.toInt();
        if (!digits.match(portText).hasMatch() || port < 1 || port > 65535)
            // Not echoed: with the "@host" left out, what stands here is the password.
            badString(nxTr("Nell'indirizzo postgresql:// la porta non è un numero tra 1 e 65535 (forma: "
                                     "postgresql://utente:password@host:porta/database)."));
        params.port = port;
    }
    params.options = checkOptions(kPostgres, queryOptions(query));
    return params;
}

ConnectionParams parseLegacy(const QList<Pair> &pairs, const QString &dataFolder)
{
    const Pair *provider = findPair(pairs, {"provider"});
    const QString name = provider->value.trimmed();
    if (!name.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        && !name.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive))
        badString(nxTr("Il provider \"%1\" non è supportato: indicare un file SQLite, PostgreSQL o ODBC.")
                      .arg(shown(name)));
    const Pair *source = findPair(pairs, {"data source"});
    if (!source || source->value.trimmed().isEmpty())
        badString(nxTr("La stringa di connessione con Provider non indica il file (Data Source)."));
    ConnectionParams params;
    params.driver = kSqlite;
    params.database = filePath(source->value.trimmed(), dataFolder);
    return params;
}

QString driverFromName(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("sqlite") || lower == QLatin1String("sqlite3") || lower == QLatin1String("qsqlite"))
        return kSqlite;
    if (lower == QLatin1String("postgresql") || lower == QLatin1String("postgres") || lower == QLatin1String("pgsql")
        || lower == QLatin1String("qpsql"))
        return kPostgres;
    if (lower == QLatin1String("odbc") || lower == QLatin1String("qodbc"))
        return kOdbc;
    static const QRegularExpression qtName(QStringLiteral("^Q[A-Z0-9_]{1,30}$"));
    if (qtName.match(name.trimmed()).hasMatch())
        return name.trimmed();
    badString(nxTr("Il driver \"%1\" non è riconosciuto (ammessi: sqlite, postgresql, odbc o il nome di un "
                             "driver Qt come QSQLITE).")
                  .arg(shown(name)));
}

ConnectionParams parseKeyValues(const QList<Pair> &pairs, const QString &dataFolder, const QString &databaseName)
{
    struct Key
    {
        const char *name; // normalised
        const char *canonical;
    };
    static const Key keys[] = {
        {"driver", "Driver"},    {"database", "Database"}, {"data source", "Database"}, {"host", "Host"},
        {"server", "Host"},      {"port", "Port"},         {"user id", "User"},         {"user", "User"},
        {"uid", "User"},         {"password", "Password"}, {"pwd", "Password"},         {"options", "Options"},
    };
    QHash<QString, QString> values; // canonical key -> value
    bool afterPassword = false;
    for (const Pair &p : pairs) {
        const Key *key = nullptr;
        for (const Key &k : keys)
            if (p.normal == QLatin1String(k.name))
                key = &k;
        if (!key) {
            if (afterPassword)
                badString(nxTr("La stringa di connessione contiene un elemento non valido dopo la password: "
                                         "una password che contiene ';' va racchiusa tra virgolette."));
            badString(nxTr("La chiave \"%1\" non è ammessa nella stringa di connessione (ammesse: Driver, "
                                     "Database, Data Source, Host, Server, Port, User Id, User, UID, Password, PWD, "
                                     "Options).")
                          .arg(shown(p.key)));
        }
        const QString canonical = QLatin1String(key->canonical);
        if (values.contains(canonical))
            badString(nxTr("La chiave %1 compare più volte nella stringa di connessione.")
                          .arg(shown(p.key)));
        values.insert(canonical, p.value);
        afterPassword = canonical == QLatin1String("Password") && !p.quoted;
    }

    ConnectionParams params;
    params.driver = values.contains(QStringLiteral("Driver")) ? driverFromName(values.value(QStringLiteral("Driver")))
                                                            : kSqlite;
    params.user = values.value(QStringLiteral("User"));
    params.password = values.value(QStringLiteral("Password"));
    params.host = values.value(QStringLiteral("Host")).trimmed();
    const QString database = values.value(QStringLiteral("Database")).trimmed();
    if (values.contains(QStringLiteral("Port"))) {
        const QString portText = values.value(QStringLiteral("Port")).trimmed();
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}\\z"));
        const int port = portText.toInt();
        if (!digits.match(portText).hasMatch() || port < 1 || port > 65535)
            badString(nxTr("La porta \"%1\" non è valida.").arg(shown(portText)));
        params.port = port;
    }
    if (params.driver == kSqlite) {
        if (!params.host.isEmpty() || params.port != -1)
            badString(nxTr("Host, Server e Port non valgono per un file SQLite: per un server indicare "
                                     "Driver=postgresql."));
        // SQLite has no users: User and Password are accepted and ignored.
        params.user.clear();
        params.password.clear();
        params.database = filePath(database.isEmpty() ? filePath(databaseName, dataFolder) : database, dataFolder);
        if (params.database.isEmpty())
            badString(nxTr("La stringa di connessione non indica il file SQLite (Database)."));
    } else {
        params.database = database;
    }
    params.options = checkOptions(params.driver, values.value(QStringLiteral("Options")).split(QLatin1Char(';')));
    return params;
}

// ---- opening -------------------------------------------------------------------------------

// Removes passwords from a driver's message: the given secrets in every form a driver might echo
// them, and any "password=..." / "pwd=..." it quotes.
QString scrubbed(QString text, QStringList secrets)
{
    secrets.removeAll(QString());
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QString mask = QStringLiteral("***");
    for (const QString &secret : secrets) {
        QString quoted = secret;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        for (const QString &form : {quoted, QString::fromLatin1(QUrl::toPercentEncoding(secret)), secret})
            if (!form.isEmpty())
                text.replace(form, mask);
    }
    static const QRegularExpression assignment(
        QStringLiteral(R"((password|pwd)(\s*=\s*)('(?:[^'\\]|\\.)*'?|"[^"]*"?|\{[^}]*\}?|[^;\s]*))"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(assignment, QStringLiteral("\\1\\2") + mask);
    return text;
}

// The passwords a params carries, including those inside an ODBC string.
QStringList secretsOf(const ConnectionParams &params)
{
    QStringList secrets{params.password};
    if (params.driver == kOdbc) {
        try {
            for (const Pair &p : splitPairs(params.database))
                if (isPasswordKey(p.normal))
                    secrets << p.value << p.raw.mid(p.raw.indexOf(QLatin1Char('=')) + 1).trimmed();
        } catch (const DataError &) {
            secrets << params.database; // unreadable: hide it whole
        }
    }
    return secrets;
}

// Qt's ODBC driver puts "DSN=" before a string that names no DRIVER= or SERVER=: hand it the
// DSN's value first and the rest after, so that the string reaches the driver manager as given.
QString odbcDatabaseName(const QString &odbc)
{
    if (odbc.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
        || odbc.contains(QLatin1String("SERVER="), Qt::CaseInsensitive)
        || odbc.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return odbc;
    QList<Pair> pairs;
    try {
        pairs = splitPairs(odbc);
    } catch (const DataError &) {
        return odbc;
    }
    const Pair *dsn = findPair(pairs, {"dsn"});
    if (!dsn)
        return odbc;
    QStringList rest;
    for (const Pair &p : pairs)
        if (&p != dsn)
            rest << p.raw;
    QString value = dsn->raw.mid(dsn->raw.indexOf(QLatin1Char('=')) + 1).trimmed();
    rest.prepend(value);
    return rest.join(QLatin1Char(';'));
}

enum class FileKind { Sqlite, Empty, Jet, Other };

// The kind of a file from its first bytes; `wal` tells whether an SQLite file is in WAL mode
// (bytes 18 and 19 of its header are 2).
FileKind fileKind(const QString &path, bool *wal = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        failed(nxTr("Impossibile leggere il file di database %1: %2.").arg(path, f.errorString()));
    const QByteArray head = f.read(20);
    if (head.isEmpty())
        return FileKind::Empty;
    if (head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        if (wal)
            *wal = head.size() >= 20 && head.at(18) == 2 && head.at(19) == 2;
        return FileKind::Sqlite;
    }
    const QByteArray jet = head.mid(4, 15);
    if (jet == "Standard Jet DB" || jet == "Standard ACE DB")
        return FileKind::Jet;
    return FileKind::Other;
}

// An SQLite file must exist and be one: the driver would otherwise create an empty database in
// its place, or turn an empty file into one. Returns whether it is in WAL mode.
bool checkSqliteFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        failed(nxTr("Il database %1 non esiste.").arg(shownName(path)));
    if (!info.isFile())
        failed(nxTr("%1 non è un file di database.").arg(shownName(path)));
    bool wal = false;
    switch (fileKind(path, &wal)) {
    case FileKind::Sqlite:
        return wal;
    case FileKind::Empty:
        failed(nxTr("Il file %1 non è un database: è vuoto.").arg(shownName(path)));
    case FileKind::Jet:
        failed(nxTr("Il file %1 è un database Jet di una versione precedente e non può essere modificato: "
                              "convertirlo in un database SQLite.")
                   .arg(shownName(path)));
    case FileKind::Other:
        break;
    }
    failed(nxTr("Il file %1 non è un database SQLite.").arg(shownName(path)));
}

// Whether this user may write the file and create the journal files beside it.
bool sqliteWritable(const QString &path)
{
    const QFileInfo info(path);
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0
           && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
}

// "file:" URI of a path, so that SQLite opens it without ever creating it (mode=rw / mode=ro).
// `immutable`: the file is read as it is, without the shared memory of WAL mode, which a reader
// of a folder it may not write cannot create.
QString sqliteUri(const QString &path, bool readOnly, bool immutable = false)
{
    const QByteArray encoded = QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/");
    return QStringLiteral("file:") + QString::fromLatin1(encoded)
           + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"))
           + (immutable ? QStringLiteral("&immutable=1") : QString());
}

bool hasOption(const QString &options, const QString &name)
{
    for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (item.section(QLatin1Char('='), 0, 0) == name)
            return true;
    return false;
}

// The value of a checked option, or `fallback`.
QString optionValue(const QString &options, const QString &name, const QString &fallback)
{
    for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (item.section(QLatin1Char('='), 0, 0) == name)
            return item.section(QLatin1Char('='), 1);
    return fallback;
}

// The options meant for the driver: those that Norvix applies itself are left out.
QString driverOptions(const QString &options)
{
    QStringList out;
    for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const QString name = item.section(QLatin1Char('='), 0, 0); name != u"journal_mode" && name != u"statement_timeout")
            out << item;
    return out.join(QLatin1Char(';'));
}

QString describe(const ConnectionParams &params)
{
    if (params.driver == kSqlite)
        return shownName(params.database);
    if (params.driver == kPostgres) {
        QString where = params.host.isEmpty() ? nxTr("server locale") : params.host;
        if (params.port != -1)
            where += QLatin1Char(':') + QString::number(params.port);
        return nxTr("PostgreSQL \"%1\" su %2").arg(shownName(params.database), where);
    }
    if (params.driver == kOdbc)
        return QStringLiteral("ODBC");
    return params.driver;
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("norvix-connection-%1").arg(counter.fetchAndAddRelaxed(1));
}

// What every form must give (a NUL is refused earlier, in the text and in what percent-decoding
// gives): a host that is a name, an address or a socket folder, with no blanks, control
// characters, quotes or separators that a driver's own connection syntax gives a meaning; and
// PostgreSQL names the server keeps whole rather than cutting them to another name.
ConnectionParams checkedParams(ConnectionParams params)
{
    for (const QChar c : std::as_const(params.host))
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral(";='\"\\{}").contains(c))
            badString(nxTr("Il nome dell'host \"%1\" non è valido.").arg(shown(params.host)));
    if (params.driver == kPostgres) {
        constexpr int kMaxName = 63; // bytes; the server cuts longer names without a word
        if (params.database.toUtf8().size() > kMaxName)
            badString(nxTr("Il nome del database PostgreSQL \"%1\" supera i %2 byte ammessi.")
                          .arg(shown(params.database))
                          .arg(kMaxName));
        if (params.user.toUtf8().size() > kMaxName)
            badString(nxTr("Il nome utente PostgreSQL supera i %1 byte ammessi.").arg(kMaxName));
    }
    return params;
}

} // namespace


// The thread a server connection lives on: it runs the work given to Connection::call() one
// piece after another. It also keeps what interrupting a PostgreSQL statement takes (the cancel
// request and the socket), which the waiting thread uses.
class Connection::Worker : public QThread
{
public:
    struct Job
    {
        std::function<void()> work;
        std::exception_ptr error;
        bool done = false; // under the worker's mutex
        std::atomic<bool> interrupted{false};
    };

    ~Worker() override { stop(); }

    void post(const std::shared_ptr<Job> &job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(job);
        }
        m_wake.notify_all();
    }
    // True once `job` is done; waits at most `ms` for it.
    bool waitFor(const Job &job, int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_finished.wait_for(lock, std::chrono::milliseconds(ms), [&] { return job.done; });
    }
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        wait();
    }
    const Job *current() const { return m_current; }

    // The PostgreSQL session now open (nullptr: none, or another kind of server).
    void setSession(PGconn *conn)
    {
        std::lock_guard lock(m_sessionMutex);
        m_cancel.reset();
        m_socket = -1;
        if (!conn)
            return;
        m_cancel = std::shared_ptr<PGcancel>(PQgetCancel(conn), [](PGcancel *c) {
            if (c)
                PQfreeCancel(c);
        });
        m_socket = PQsocket(conn);
    }
    void interrupt(Interrupt how)
    {
        std::lock_guard lock(m_sessionMutex);
        if (how == Interrupt::Soft && m_cancel) {
            // The request is a connection of its own to the server, which may not answer either.
            std::thread([cancel = m_cancel] {
                char error[256];
                PQcancel(cancel.get(), error, sizeof error);
            }).detach();
        } else if (how == Interrupt::Hard && m_socket >= 0) {
            // The statement waiting on the socket ends at once with a lost connection. The socket
            // stays the session's: it is closed (and its number reused) only after setSession().
            ::shutdown(m_socket, SHUT_RDWR);
            m_cut = true;
        }
    }
    // True once after interrupt(Hard) cut the session.
    bool takeCut() { return m_cut.exchange(false); }

protected:
    void run() override
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                job = m_queue.front();
                m_queue.pop_front();
            }
            m_current = job.get();
            try {
                job->work();
            } catch (...) {
                job->error = std::current_exception();
            }
            m_current = nullptr;
            {
                std::lock_guard lock(m_mutex);
                job->done = true;
            }
            m_finished.notify_all();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stopping = false;
    std::atomic<const Job *> m_current{nullptr};

    std::mutex m_sessionMutex;
    std::shared_ptr<PGcancel> m_cancel;
    int m_socket = -1;
    std::atomic<bool> m_cut{false};
};

Connection::Connection() = default;

void Connection::run(const std::function<void()> &work) const
{
    if (!m_worker || QThread::currentThread() == m_worker.get()) {
        work();
        return;
    }
    // The wait runs the event loop: should the connection be closed meanwhile, what follows the
    // wait uses only the worker (kept alive here), the job and this text.
    const std::shared_ptr<Worker> worker = m_worker;
    const QString what = describe(m_params);
    auto job = std::make_shared<Worker::Job>();
    job->work = [this, &work, &worker] {
        // A session that Annulla cut, or that could not be opened again while the server was away,
        // is opened again before anything else runs: nothing was sent on it.
        if (worker->takeCut() || sessionClosed())
            const_cast<Connection *>(this)->reopenSession();
        work();
    };
    worker->post(job);
    waitForServer([&](int ms) { return worker->waitFor(*job, ms); },
                  [&](Interrupt how) {
                      job->interrupted = true;
                      worker->interrupt(how);
                  },
                  what);
    if (!job->error)
        return;
    if (!job->interrupted)
        std::rethrow_exception(job->error);
    try {
        std::rethrow_exception(job->error);
    } catch (const DataError &e) {
        if (e.number() == DataError::ConnectionLost)
            throw;
    } catch (...) {
    }
    throw DataError(DataError::Cancelled,
                    nxTr("Operazione annullata: il database %1 non ha risposto in tempo e nulla è stato "
                                   "modificato. I valori inseriti sono stati mantenuti.")
                        .arg(what));
}

void Connection::cancelRunning() const
{
    if (m_worker)
        m_worker->interrupt(Interrupt::Soft);
    else if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
}

bool Connection::interrupted() const
{
    if (!m_worker || QThread::currentThread() != m_worker.get())
        return false;
    const Worker::Job *job = m_worker->current();
    return job && job->interrupted;
}

ConnectionParams parseConnectionString(const QString &connectionString, const QString &dataFolder,
                                     const QString &databaseName)
{
    const QString cs = connectionString.trimmed();
    // Checked before any path is tidied: "a.db<NUL>/../b.db" would become "b.db".
    for (const QString *text : {&connectionString, &dataFolder, &databaseName})
        refuseNul(*text);
    if (cs.isEmpty()) {
        ConnectionParams params;
        params.driver = kSqlite;
        if (databaseName.trimmed().isEmpty())
            badString(nxTr("Nessun database indicato: la stringa di connessione è vuota e manca il nome "
                                     "del database."));
        params.database = filePath(databaseName.trimmed(), dataFolder);
        return checkedParams(params);
    }

    static const QRegularExpression url(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch m = url.match(cs);
    if (m.hasMatch()) {
        const QString scheme = m.captured(1).toLower();
        const QString rest = cs.mid(m.capturedLength());
        if (scheme == QLatin1String("sqlite"))
            return checkedParams(parseSqliteUrl(rest, dataFolder));
        if (scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres"))
            return checkedParams(parsePostgresUrl(rest));
        badString(nxTr("Gli indirizzi %1:// non sono supportati (ammessi: sqlite://, postgresql://).")
                      .arg(shown(m.captured(1))));
    }

    if (!cs.contains(QLatin1Char('=')))
        badString(nxTr("La stringa di connessione non è nella forma chiave=valore né un indirizzo "
                                 "sqlite:// o postgresql://: per un file SQLite indicare Database=FILE o "
                                 "sqlite:///FILE."));
    const QList<Pair> pairs = splitPairs(cs);
    if (findPair(pairs, {"provider"}))
        return checkedParams(parseLegacy(pairs, dataFolder));
    const Pair *driver = findPair(pairs, {"driver"});
    if (findPair(pairs, {"dsn", "filedsn"}) || (driver && driver->braced)) {
        ConnectionParams params;
        params.driver = kOdbc;
        params.database = cs;
        return checkedParams(params);
    }
    return checkedParams(parseKeyValues(pairs, dataFolder, databaseName));
}

std::shared_ptr<Connection> Connection::open(const QString &connectionString, const QString &dataFolder,
                                             const QString &databaseName, Access access)
{
    return open(parseConnectionString(connectionString, dataFolder, databaseName), connectionString, access);
}

std::shared_ptr<Connection> Connection::open(const ConnectionParams &params, const QString &connectionString, Access access)
{
    if (!QSqlDatabase::isDriverAvailable(params.driver))
        failed(nxTr("Il driver di database %1 non è disponibile.").arg(params.driver));

    std::shared_ptr<Connection> c(new Connection);
    c->m_connectionString = connectionString;
    c->m_params = params;
    // A params may come from elsewhere than parseConnectionString(): its options are checked again.
    c->m_params.options = checkOptions(params.driver, params.options.split(QLatin1Char(';')));
    c->m_name = nextConnectionName();
    // If anything below throws, the destructor of `c` removes the connection again.
    if (c->m_params.driver == kSqlite) {
        // Read first: nothing of the file changes until it is known to be a database this user
        // can open (and, for the editor, until its table has been found).
        const QString &path = c->m_params.database;
        c->m_walMode = checkSqliteFile(path);
        c->m_hadWalFiles = QFile::exists(path + QStringLiteral("-wal")) || QFile::exists(path + QStringLiteral("-shm"));
        c->m_dialect = SqlDialect::Sqlite;
        // A rollback journal left by a writer that died (a crash, a power cut) must be played back
        // before anyone reads: only a writer can, so a writer opens it at once.
        const bool hotJournal = QFileInfo(path + QStringLiteral("-journal")).size() > 0;
        c->openSqlite(hotJournal && access == Access::ReadWrite && sqliteWritable(path));
        QSqlQuery q(c->database());
        if (!execTextPatiently(q, QStringLiteral("SELECT count(*) FROM sqlite_master")))
            failed(nxTr("Il file %1 non è un database SQLite leggibile: %2")
                       .arg(shownName(path), q.lastError().databaseText()));
    } else {
        // A server may keep the caller waiting: the connection gets a thread of its own.
        c->m_worker = std::make_shared<Worker>();
        c->m_worker->setObjectName(c->m_name);
        c->m_worker->start();
        c->call([&] {
            c->openServer();
            if (c->m_dialect == SqlDialect::PostgreSql && access == Access::ReadOnly)
                c->runSetting(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        });
        c->m_readOnly = access == Access::ReadOnly;
    }
    if (access == Access::ReadWrite)
        c->enableWriting();
    return c;
}

namespace {
// The device and inode of the file at a path; none when there is no file there.
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{quint64(st.st_dev), quint64(st.st_ino)};
}
} // namespace

void Connection::requireSameFile() const
{
    if (!m_file || fileIdentity(m_params.database) == m_file)
        return;
    throw DataError(DataError::FileGone,
                    nxTr("Il database %1 è stato eliminato o sostituito dopo l'apertura dell'editor: la modifica "
                                   "non è stata salvata e i valori inseriti sono stati mantenuti. Chiudere l'editor e "
                                   "riaprirlo sul database attuale.")
                        .arg(QDir::toNativeSeparators(m_params.database)));
}

void Connection::openSqlite(bool write)
{
    const QString &path = m_params.database;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(kSqlite, m_name);
    db.close();
    QStringList options;
    if (const QString forDriver = driverOptions(m_params.options); !forDriver.isEmpty())
        options << forDriver;
    options << QStringLiteral("QSQLITE_OPEN_URI");
    if (!hasOption(m_params.options, QStringLiteral("QSQLITE_BUSY_TIMEOUT")))
        options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    // A WAL file whose shared memory is not there, in a folder this user may not write: it can
    // only be read as it is (nobody writes it meanwhile, or the shared memory would exist).
    const bool immutable = !write && m_walMode && !QFile::exists(path + QStringLiteral("-shm"))
                           && ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0;
    db.setDatabaseName(sqliteUri(path, !write, immutable));
    if (!db.open())
        failed(nxTr("Impossibile aprire il database %1: %2")
                   .arg(describe(m_params), db.lastError().databaseText().trimmed()));
    QStringList pragmas;
    if (write)
        pragmas << QStringLiteral("PRAGMA journal_mode=")
                       + optionValue(m_params.options, QStringLiteral("journal_mode"), QStringLiteral("WAL"));
    pragmas << QStringLiteral("PRAGMA synchronous=FULL") << QStringLiteral("PRAGMA foreign_keys=ON");
    for (const QString &pragma : std::as_const(pragmas))
        runSetting(pragma);
    addFoldFunction(db);
    const QVariant handle = db.driver()->handle();
    m_sqlite = qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    m_readOnly = !write;
    m_file = fileIdentity(path);
}

void Connection::openServer()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_params.driver, m_name);
    QStringList options;
    if (const QString forDriver = driverOptions(m_params.options); !forDriver.isEmpty())
        options << forDriver;
    db.setDatabaseName(m_params.driver == kOdbc ? odbcDatabaseName(m_params.database) : m_params.database);
    if (!m_params.host.isEmpty())
        db.setHostName(m_params.host);
    if (m_params.port != -1)
        db.setPort(m_params.port);
    if (!m_params.user.isEmpty())
        db.setUserName(m_params.user);
    if (!m_params.password.isEmpty())
        db.setPassword(m_params.password);
    if (m_params.driver == kPostgres) {
        // Every wait on the server has an end: a dead server or a lost network is found out by
        // the keepalives and the TCP timeout, a statement that runs too long is stopped by the
        // server. The connection string may set each one otherwise.
        for (const auto &[name, value] : kPostgresBounds)
            if (!hasOption(m_params.options, QLatin1String(name)))
                options << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(value);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    openSession();
}

void Connection::openSession()
{
    QSqlDatabase db = database();
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString native = error.databaseText().trimmed();
        failed(nxTr("Impossibile aprire il database %1: %2")
                   .arg(describe(m_params), scrubbed(native.isEmpty() ? error.text() : native, secretsOf(m_params))));
    }
    m_dialect = db.driver()->dbmsType() == QSqlDriver::PostgreSQL ? SqlDialect::PostgreSql : SqlDialect::Other;
    if (m_dialect == SqlDialect::PostgreSql) {
        const QVariant handle = db.driver()->handle();
        // The driver's handle is the session of libpq (its type name says "pg_conn*" here).
        if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
            m_worker->setSession(*static_cast<PGconn *const *>(handle.constData()));
        runSetting(QStringLiteral("SET statement_timeout = %1")
                       .arg(optionValue(m_params.options, QStringLiteral("statement_timeout"),
                                        QString::number(kPostgresStatementTimeoutMs))));
        // A save is acknowledged only once the server has it on its disk, whatever its settings.
        runSetting(QStringLiteral("SET synchronous_commit = on"));
        // A server on this machine shares its cores with the window: a large scan runs in one
        // process, not with parallel workers that would take the core the window needs.
        const QString host = m_params.host;
        if (host.isEmpty() || host.startsWith(u'/') || host == u"localhost" || host == u"127.0.0.1" || host == u"::1")
            runSetting(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
    }
}

bool Connection::isLost(const QSqlError &error) const
{
    if (m_dialect == SqlDialect::Sqlite || error.type() == QSqlError::NoError)
        return false;
    if (error.type() == QSqlError::ConnectionError)
        return true;
    // SQLSTATE class 08 (connection exception) and the server shutting the session down.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03")
        return true;
    const QString text = error.databaseText() + u' ' + error.driverText();
    for (const char *said : {"server closed the connection", "no connection to the server", "terminating connection",
                             "connection to server was lost", "could not receive data", "could not send data"})
        if (text.contains(QLatin1String(said), Qt::CaseInsensitive))
            return true;
    return false;
}

bool Connection::execRead(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    return call([&] {
        for (int tries = 0;; ++tries) {
            q = QSqlQuery(database());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            const bool prepared = q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            const bool ran = prepared && execPatiently(q);
            if (ran || tries > 0 || !isLost(q.lastError()) || interrupted())
                return ran;
            reconnect();
        }
    });
}

void Connection::reconnect()
{
    if (m_dialect != SqlDialect::Sqlite)
        call([this] { reopenSession(); });
}

void Connection::reopenSession()
{
    closeSession();
    openSession();
    if (m_dialect == SqlDialect::PostgreSql)
        runSetting(m_readOnly ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                              : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
}

bool Connection::sessionClosed() const
{
    return QSqlDatabase::contains(m_name) && !QSqlDatabase::database(m_name, false).isOpen();
}

bool Connection::markWrite(QSqlQuery &q)
{
    m_write.reset();
    if (m_dialect != SqlDialect::PostgreSql)
        return true;
    if (!q.exec(QStringLiteral("SELECT pg_backend_pid(), txid_current()")) || !q.next())
        return false;
    m_write = WriteMark{q.value(0).toLongLong(), q.value(1).toLongLong()};
    return true;
}

Connection::WriteFate Connection::settleLostWrite()
{
    const std::optional<WriteMark> mark = std::exchange(m_write, std::nullopt);
    if (!mark)
        return WriteFate::Untracked;
    try {
        return call([&] {
            reopenSession();
            return fateOf(*mark);
        });
    } catch (const DataError &) {
        return WriteFate::Unknown; // the server cannot be reached
    }
}

Connection::WriteFate Connection::fateOf(const WriteMark &mark)
{
    QSqlQuery q(database());
    // That process only while it still holds that transaction: the number of a process that has
    // ended may be another's by now.
    q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? "
                             "AND backend_xid::text = (?::bigint % 4294967296)::text"));
    q.addBindValue(mark.pid);
    q.addBindValue(mark.txid);
    if (!q.exec())
        return WriteFate::Unknown;
    // Once the process has gone its transaction is no longer in progress: committed or aborted.
    const QDeadlineTimer deadline(kSettleMs);
    q.prepare(QStringLiteral("SELECT txid_status(?)"));
    for (;;) {
        q.bindValue(0, mark.txid);
        if (!q.exec() || !q.next())
            return WriteFate::Unknown;
        const QString status = q.value(0).toString(); // NULL: too old to tell
        if (status == u"committed")
            return WriteFate::Saved;
        if (status == u"aborted")
            return WriteFate::NotSaved;
        if (status != u"in progress" || deadline.hasExpired() || interrupted())
            return WriteFate::Unknown;
        QThread::msleep(50);
    }
}

void Connection::closeSession()
{
    if (m_worker)
        m_worker->setSession(nullptr); // before the socket closes and its number may be reused
    database().close();
}

void Connection::runSetting(const QString &statement)
{
    // A setting may need the file's lock (journal_mode, or a schema read under a busy writer).
    QSqlQuery q(database());
    if (!execTextPatiently(q, statement))
        failed(nxTr("Impossibile preparare il database %1 (%2): %3")
                   .arg(describe(m_params), statement, q.lastError().text()));
}

bool Connection::enableWriting()
{
    if (!m_readOnly)
        return true;
    return call([this] { return enableWritingHere(); });
}

bool Connection::enableWritingHere()
{
    switch (m_dialect) {
    case SqlDialect::Sqlite:
        if (hasOption(m_params.options, QStringLiteral("QSQLITE_OPEN_READONLY")) || !sqliteWritable(m_params.database))
            return false;
        openSqlite(true);
        return true;
    case SqlDialect::PostgreSql: {
        QSqlQuery q(database());
        if (q.exec(QStringLiteral("SELECT pg_catalog.pg_is_in_recovery()")) && q.next() && q.value(0).toBool())
            return false; // a standby server: it only reads
        runSetting(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
        break;
    }
    case SqlDialect::Other:
        break;
    }
    m_readOnly = false;
    return true;
}

bool isBusy(SqlDialect dialect, const QSqlError &error)
{
    if (dialect != SqlDialect::Sqlite || error.type() == QSqlError::NoError)
        return false;
    bool numeric = false;
    const int primary = error.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric)
        return primary == 5 || primary == 6;
    // The driver's BEGIN and COMMIT give SQLite's text without its code.
    const QString text = error.databaseText();
    return text.contains(u"database is locked") || text.contains(u"database table is locked");
}

namespace {
// Runs `exec` again while it finds an SQLite file locked, for as long as a LockWait lets it.
bool retryWhileBusy(QSqlQuery &query, const std::function<bool()> &exec)
{
    LockWait wait;
    for (;;) {
        if (exec())
            return true;
        const SqlDialect dialect = query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite ? SqlDialect::Sqlite
                                                                                                   : SqlDialect::Other;
        if (!isBusy(dialect, query.lastError()) || !wait.next())
            return false;
    }
}
} // namespace

bool execTextPatiently(QSqlQuery &query, const QString &sql)
{
    // SQLite may find the file locked already while preparing (reading the schema).
    return retryWhileBusy(query, [&] { return query.exec(sql); });
}

bool execPatiently(QSqlQuery &query)
{
    return retryWhileBusy(query, [&] { return query.exec(); });
}

Connection::~Connection()
{
    Close();
}

QSqlDatabase Connection::database() const
{
    if (m_name.isEmpty())
        return QSqlDatabase();
    if (m_worker && QThread::currentThread() != m_worker.get()) {
        qWarning("Norvix: the database of a server connection was used outside Connection::call()");
        return QSqlDatabase();
    }
    return QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false) : QSqlDatabase();
}

bool Connection::isOpen() const
{
    if (m_name.isEmpty())
        return false;
    if (m_worker)
        return true; // until Close(): a session the server ended is opened again by the next call
    return database().isOpen();
}

void Connection::Close()
{
    m_tables.clear();
    m_sqlite = nullptr;
    if (m_name.isEmpty())
        return;
    const auto closeAndRemove = [this] {
        if (!QSqlDatabase::contains(m_name))
            return;
        closeSession();
        QSqlDatabase::removeDatabase(m_name);
    };
    if (m_worker) {
        // No window here (Close runs from destructors too): the server gets a few seconds to say
        // goodbye, then the connection is cut.
        auto job = std::make_shared<Worker::Job>();
        job->work = closeAndRemove;
        m_worker->post(job);
        if (!m_worker->waitFor(*job, 3000)) {
            m_worker->interrupt(Interrupt::Hard);
            m_worker->waitFor(*job, 60000);
        }
        m_worker->stop();
        m_worker.reset();
    } else {
        closeAndRemove();
    }
    const QString name = m_name;
    m_name.clear();
    // A reader of a WAL file leaves the files of its shared memory behind; a writer that closes
    // last removes them, changing nothing else. So reading leaves no trace where there was none.
    const QString &path = m_params.database;
    if (m_dialect == SqlDialect::Sqlite && m_readOnly && m_walMode && !m_hadWalFiles
        && (QFile::exists(path + QStringLiteral("-wal")) || QFile::exists(path + QStringLiteral("-shm")))
        && sqliteWritable(path)) {
        const QString tidy = name + QStringLiteral("-tidy");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(kSqlite, tidy);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=100"));
            db.setDatabaseName(sqliteUri(path, false));
            if (db.open())
                QSqlQuery(db).exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            db.close();
        }
        QSqlDatabase::removeDatabase(tidy);
    }
}

} // namespace Norvix
