/*
 * Builds a fresh database for each test and gives tests a raw Qt SQL connection to it that
 * bypasses the data layer. When LEDGEREV_TEST_ENGINE is "postgresql", CreateTestDatabase points
 * the global SystemInfo at a PostgreSQL database on the test server. That database is created once
 * per process, and its public schema is wiped and rebuilt on each call. Otherwise
 * CreateTestDatabase writes a file database at SystemInfo.DbPath. DirectDatabase reads
 * SystemInfo.DbKind and DbPath when constructed without a path, so it must come after
 * CreateTestDatabase, and it rewrites file-engine SQL into the server's terms when connected
 * there. The trigger helpers and StoredType let a test state engine-specific things once, in
 * file-engine terms.
 */
#include "TestDatabase.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "RecordSetCustom.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Opens the QPSQL connection name on database of the test server.
bool openTestServer(const QString& name, const QString& database) {
    // The connection is registered under name, so later code reaches it through
    // QSqlDatabase::database(name) and must end it with removeDatabase. No password is set, and an
    // unset or non-numeric LEDGEREV_TEST_PGPORT gives port 0.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(qEnvironmentVariable("LEDGEREV_TEST_PGHOST"));
    db.setPort(qEnvironmentVariableIntValue("LEDGEREV_TEST_PGPORT"));
    db.setUserName(qEnvironmentVariable("LEDGEREV_TEST_PGUSER"));
    db.setDatabaseName(database);
    // client_min_messages=warning keeps the server's notices, such as those of "drop ... if
    // exists", out of the client.
    db.setConnectOptions(QStringLiteral("options='-c client_min_messages=warning'"));
    if (!db.open()) {
        qWarning().noquote() << "cannot reach the test server:" << db.lastError().text();
        return false;
    }
    return true;
}

// This program's database on the test server, made when it does not exist yet.
QString testServerDatabase() {
    // The process id makes the name differ between test programs running at once; it is computed
    // only once per process.
    static const QString name =
        QStringLiteral("ledgerev_test_%1").arg(QCoreApplication::applicationPid());
    // Set only when both the drop and the create succeed, so a failed attempt is retried on the
    // next call while a success is never repeated.
    static bool made = false;
    if (!made) {
        const QString connection = QStringLiteral("test-server-maintenance");
        {
            // The maintenance database "postgres" is used because PostgreSQL cannot drop the
            // database a session is connected to.
            if (openTestServer(connection, QStringLiteral("postgres"))) {
                QSqlQuery query(QSqlDatabase::database(connection, false));
                // The drop comes first so a database left by an earlier process with the same id
                // is replaced rather than making the create fail.
                made = query.exec(QStringLiteral("drop database if exists ") + name) &&
                       query.exec(QStringLiteral("create database ") + name);
                if (!made)
                    qWarning().noquote() << query.lastError().text();
            }
            // Inside the block so the query and every database handle are gone before
            // removeDatabase, which Qt requires; it also runs when opening failed.
            QSqlDatabase::database(connection, false).close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    return name;
}

// Returns false without touching SystemInfo when LEDGEREV_TEST_PGHOST is empty; afterwards
// SystemInfo names the server, and DbPath holds the database name rather than a file.
bool createOnTestServer(DatabaseContent content) {
    if (qEnvironmentVariable("LEDGEREV_TEST_PGHOST").isEmpty()) {
        qWarning() << "no test server: LEDGEREV_TEST_PGHOST, LEDGEREV_TEST_PGPORT and "
                      "LEDGEREV_TEST_PGUSER name it (scripts/test-server.sh starts one)";
        return false;
    }
    SystemInfo.DbKind = TDbKind::PostgreSQL;
    SystemInfo.Server = qEnvironmentVariable("LEDGEREV_TEST_PGHOST");
    SystemInfo.Port = qEnvironmentVariable("LEDGEREV_TEST_PGPORT");
    SystemInfo.DbUser = qEnvironmentVariable("LEDGEREV_TEST_PGUSER");
    SystemInfo.DbPassword.clear();
    SystemInfo.DbPath = testServerDatabase();
    {
        // Opened here because SystemInfo now says PostgreSQL and no path is given; the block
        // removes this connection before the data layer opens its own.
        DirectDatabase direct;
        // The database is made only once per process, so each test empties it by replacing the
        // public schema, and cascade also removes the tables, functions and triggers an earlier
        // test left.
        if (!direct.exec(QStringLiteral("drop schema if exists public cascade")) ||
            !direct.exec(QStringLiteral("create schema public")))
            return false;
    }
    try {
        TDbConnect connection;
        connection.SetRequireProgramTables(false);
        OpenLocalDatabase(connection);
        CreateServerSchema(connection, content);
        return true;
    } catch (const DatabaseError& error) {
        qWarning().noquote() << "cannot create the test database:" << error.message();
        return false;
    }
}

} // namespace

// Exact, case-sensitive comparison: "PostgreSQL" or an unset variable both mean the file engine.
bool TestOnServer() {
    return qEnvironmentVariable("LEDGEREV_TEST_ENGINE") == QStringLiteral("postgresql");
}

bool CreateTestDatabase(DatabaseContent content) {
    if (TestOnServer())
        return createOnTestServer(content);
    try {
        // On the file engine SystemInfo.DbPath is used as it already stands; only the server path
        // rewrites it.
        CreateDatabaseFile(SystemInfo.DbPath, content);
        // A local database, whatever its code tables: the columns only it has.
        AddLocalColumns(SystemInfo.DbPath);
        return true;
    } catch (const DatabaseError& error) {
        qWarning().noquote() << "cannot create the test database:" << error.message();
        return false;
    }
}

DirectDatabase::DirectDatabase(const QString& path) {
    static int counter = 0;
    // Each object gets its own connection name, for example the third one
    // "direct-test-connection-3", so several DirectDatabase objects, including short-lived
    // temporaries, can exist at once.
    name_ = QStringLiteral("direct-test-connection-%1").arg(++counter);
    // The server connection is chosen only with no explicit path and a PostgreSQL SystemInfo; an
    // explicit path always means a file, even on the server engine.
    if (path.isEmpty() && SystemInfo.DbKind == TDbKind::PostgreSQL) {
        // onServer_ becomes true only when the open succeeds, so a failed server open makes
        // inEngineTerms pass statements through unchanged.
        onServer_ = openTestServer(name_, SystemInfo.DbPath);
        return;
    }
    const QString file = path.isEmpty() ? SystemInfo.DbPath : path;
    // Registered before the file check so the destructor always has a connection to remove and
    // isOpen reports false when the file is missing.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // Checked before opening because SQLite would otherwise create an empty database at a missing
    // path.
    if (!QFileInfo(file).isFile()) {
        qWarning().noquote() << "no database file" << file;
        return;
    }
    db.setDatabaseName(file);
    if (!db.open())
        qWarning().noquote() << "cannot open" << file << db.lastError().text();
}

DirectDatabase::~DirectDatabase() {
    {
        // Scoped so this handle is released before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool DirectDatabase::isOpen() const {
    // Passing false looks the connection up without trying to open it.
    return QSqlDatabase::database(name_, false).isOpen();
}

QString DirectDatabase::inEngineTerms(const QString& statement) const {
    if (!onServer_)
        return statement;
    // The file engine's list of a column's values is the server's string_agg.
    static const QRegularExpression groupConcat(
        QStringLiteral("group_concat\\(([^()]*(\\([^()]*\\))?[^()]*)\\)"));
    // For example "typeof(f_year)" becomes "pg_typeof(f_year)::text". The \b keeps an existing
    // "pg_typeof(" from matching, because "_" is a word character.
    static const QRegularExpression typeOf(QStringLiteral("\\btypeof\\(([^()]*)\\)"));
    QString text = statement;
    text.replace(groupConcat, QStringLiteral("string_agg((\\1)::text, ',')"));
    text.replace(typeOf, QStringLiteral("pg_typeof(\\1)::text"));
    // The regular-expression rewrites run first, so TranslateStatement sees only server function
    // names.
    try {
        return TranslateStatement(text, SqlDialect::Postgres);
    } catch (const DatabaseError&) {
        // A function body holds statements of its own; it goes to the server as written.
        return text;
    }
}

bool DirectDatabase::exec(const QString& statement, const QVariantList& values) {
    QSqlQuery query(QSqlDatabase::database(name_, false));
    // The server prepares no schema statements: those without values run as they are.
    if (values.isEmpty()) {
        // The translated statement is executed, but the original is logged, so the warning shows
        // what the test wrote.
        if (!query.exec(inEngineTerms(statement))) {
            qWarning().noquote() << statement << query.lastError().text();
            return false;
        }
        return true;
    }
    if (!query.prepare(inEngineTerms(statement))) {
        qWarning().noquote() << statement << query.lastError().text();
        return false;
    }
    // Bound positionally, in the order of the statement's "?" placeholders.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning().noquote() << statement << query.lastError().text();
        return false;
    }
    return true;
}

QList<QVariantList> DirectDatabase::rows(const QString& statement, const QVariantList& values) {
    QList<QVariantList> result;
    QSqlQuery query(QSqlDatabase::database(name_, false));
    // Rows are read once, front to back, so the query need not keep earlier rows.
    query.setForwardOnly(true);
    // Unlike exec, this always prepares, even without values. A failure gives the same empty list
    // as a query with no rows, and only the warning tells them apart.
    if (!query.prepare(inEngineTerms(statement))) {
        qWarning().noquote() << statement << query.lastError().text();
        return result;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning().noquote() << statement << query.lastError().text();
        return result;
    }
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

QVariant DirectDatabase::value(const QString& statement, const QVariantList& values) {
    const QList<QVariantList> result = rows(statement, values);
    // An invalid QVariant also results when the statement fails, so count turns both no rows and
    // an error into 0 through toInt.
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

int DirectDatabase::count(const QString& table) {
    // The table name is pasted into the statement, so it must be a plain table name.
    return value(QStringLiteral("select count(*) from ") + table).toInt();
}

bool CreateRefusingTrigger(DirectDatabase& database, const QString& name, const QString& event,
                           const QString& message, const QString& condition) {
    // File engine: one statement. For example name "r", event "before insert on t_study" and
    // condition "new.f_bj='2'" give "create trigger r before insert on t_study when new.f_bj='2'
    // begin select raise(abort,'…'); end". The message goes between single quotes unchanged.
    if (!database.onServer())
        return database.exec(
            QStringLiteral("create trigger %1 %2 %3 begin select raise(abort,'%4'); end")
                .arg(name, event,
                     condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                     message));
    // Server: a plpgsql function with the trigger's own name raises message, then a row trigger
    // calls it, with condition in parentheses after "when". Because of &&, the trigger is not
    // attempted when the function fails. The function body is not translatable, so inEngineTerms
    // sends it as written.
    return database.exec(QStringLiteral("create function %1() returns trigger language plpgsql as "
                                        "$$ begin raise exception '%2'; end $$")
                             .arg(name, message)) &&
           database.exec(
               QStringLiteral("create trigger %1 %2 for each row %3 execute function %1()")
                   .arg(name, event,
                        condition.isEmpty() ? QString()
                                            : QStringLiteral("when (%1)").arg(condition)));
}

bool DropRefusingTrigger(DirectDatabase& database, const QString& name, const QString& event) {
    if (!database.onServer())
        return database.exec(QStringLiteral("drop trigger ") + name);
    // The server needs the table, taken as the last space-separated word of event, for example
    // "t_grzl" from "before update of f_gsdw on t_grzl". The function is a separate object and is
    // dropped after the trigger.
    return database.exec(QStringLiteral("drop trigger %1 on %2")
                             .arg(name, event.section(QLatin1Char(' '), -1))) &&
           database.exec(QStringLiteral("drop function %1()").arg(name));
}

QString StoredType(const QString& fileType) {
    // Decided by the environment variable, not SystemInfo, so this gives the same answer before
    // and after CreateTestDatabase.
    if (!TestOnServer())
        return fileType;
    static const QHash<QString, QString> serverTypes = {
        {QStringLiteral("integer"), QStringLiteral("bigint")},
        {QStringLiteral("real"), QStringLiteral("double precision")},
        {QStringLiteral("text"), QStringLiteral("citext")},
        {QStringLiteral("blob"), QStringLiteral("bytea")}};
    // Names outside the table come back unchanged, for example "numeric" stays "numeric".
    return serverTypes.value(fileType, fileType);
}
