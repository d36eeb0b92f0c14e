#include "platform/connectionparams.h"

#include "platform/dataerror.h"
#include "platform/language.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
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
// QSqlDatabase::setConnectOptions().

namespace Norvix {

namespace {

const QString kSqlite = QStringLiteral("QSQLITE");
const QString kPostgres = QStringLiteral("QPSQL");
const QString kOdbc = QStringLiteral("QODBC");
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
QString checkedOptions(const QString &driver, const QStringList &items)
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
        params.options = checkedOptions(kSqlite, queryOptions(path.mid(q + 1)));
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
    params.options = checkedOptions(kPostgres, queryOptions(query));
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
    params.options = checkedOptions(params.driver, values.value(QStringLiteral("Options")).split(QLatin1Char(';')));
    return params;
}

// Removes passwords from a driver's message: the given secrets in every form a driver might echo
// them, and any "password=..." / "pwd=..." it quotes.
QString scrubbedOf(QString text, QStringList secrets)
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

// A file or database name for messages: whole when it is of a readable length, otherwise its
// beginning and its end.
QString shownName(const QString &name)
{
    const QString native = QDir::toNativeSeparators(name);
    if (native.size() <= 160)
        return native;
    return native.left(60) + QStringLiteral(" ... ") + native.right(80);
}

namespace {

// What a text says (see ConnectionParams::parse), its own text aside.
ConnectionParams parsed(const QString &connectionString, const QString &dataFolder, const QString &databaseName)
{
    const QString cs = connectionString.trimmed();
    // Checked before any path is tidied: "a.db<NUL>/../b.db" would become "b.db".
    for (const QString *text : {&connectionString, &dataFolder, &databaseName})
        refuseNul(*text);
    if (cs.isEmpty())
        return ConnectionParams::sqliteFile(databaseName, dataFolder);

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

} // namespace

ConnectionParams ConnectionParams::parse(const QString &connectionString, const QString &dataFolder,
                                         const QString &databaseName)
{
    ConnectionParams params = parsed(connectionString, dataFolder, databaseName);
    params.text = connectionString;
    return params;
}

ConnectionParams ConnectionParams::sqliteFile(const QString &path, const QString &dataFolder)
{
    for (const QString *text : {&path, &dataFolder})
        refuseNul(*text);
    if (path.trimmed().isEmpty())
        badString(nxTr("Nessun database indicato: la stringa di connessione è vuota e manca il nome "
                       "del database."));
    ConnectionParams params;
    params.driver = kSqlite;
    params.database = filePath(path.trimmed(), dataFolder);
    return checkedParams(params);
}

QString ConnectionParams::key() const
{
    return QStringList{driver, host, QString::number(port), user, database, options}.join(QChar(0));
}

QString ConnectionParams::described() const
{
    if (isSqlite())
        return shownName(database);
    if (isPostgres()) {
        QString where = host.isEmpty() ? nxTr("server locale") : host;
        if (port != -1)
            where += QLatin1Char(':') + QString::number(port);
        return nxTr("PostgreSQL \"%1\" su %2").arg(shownName(database), where);
    }
    if (isOdbc())
        return QStringLiteral("ODBC");
    return driver;
}

QString ConnectionParams::scrubbed(QString message) const
{
    return scrubbedOf(std::move(message), secretsOf(*this));
}

void ConnectionParams::checkOptions()
{
    options = checkedOptions(driver, options.split(QLatin1Char(';')));
}

bool ConnectionParams::hasOption(const QString &name) const
{
    for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (item.section(QLatin1Char('='), 0, 0) == name)
            return true;
    return false;
}

QString ConnectionParams::option(const QString &name, const QString &fallback) const
{
    for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (item.section(QLatin1Char('='), 0, 0) == name)
            return item.section(QLatin1Char('='), 1);
    return fallback;
}

QString ConnectionParams::driverOptions() const
{
    QStringList out;
    for (const QString &item : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const QString name = item.section(QLatin1Char('='), 0, 0); name != u"journal_mode" && name != u"statement_timeout")
            out << item;
    return out.join(QLatin1Char(';'));
}

// Qt's ODBC driver puts "DSN=" before a string that names no DRIVER= or SERVER=: hand it the
// DSN's value first and the rest after, so that the string reaches the driver manager as given.
QString ConnectionParams::odbcDatabaseName() const
{
    const QString &odbc = database;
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

} // namespace Norvix
