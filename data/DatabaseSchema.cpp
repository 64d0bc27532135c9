/*
 * Creates and upgrades the program's database, either as a local SQLite file or on the PostgreSQL
 * server. The schema comes from a bundled script, which ServerSchemaScript rewrites into server
 * column types. A new file is built under a temporary name by buildDatabaseFile and filled through
 * a connection of its own in inTransaction. UpgradeSchema compares the script with the tables,
 * columns and indexes the database already holds and adds only what is missing, in one
 * transaction. UpgradeLocalDatabase chooses the server path or the local path from SystemInfo and
 * reports a failure without stopping the program.
 */
#include "DatabaseSchema.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "SaveVersions.h"
#include "Statements.h"
#include "SystemInfo.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <functional>

namespace {

QString resourceText(const QString& name) {
    // Reads from Qt's resource system; a missing script raises a DatabaseError instead of yielding
    // an empty text.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("缺少数据库脚本“%1”。").arg(name));
    return QString::fromUtf8(file.readAll());
}

void runScript(QSqlDatabase& db, const QString& script) {
    // Statements run one by one in order; the first one the engine refuses stops the script, and
    // its text is added to the message.
    for (const QString& statement : SplitStatements(script)) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw DatabaseError(query.lastError().text() + QLatin1Char('\n') + statement);
    }
}

struct LocalColumn {
    const char* table;
    const char* column;
};
// Three columns of t_grzlother that the schema script does not define: addLocalColumns adds them
// to a file, and CreateServerSchema adds them on the server.
constexpr LocalColumn LocalColumns[] = {
    {"t_grzlother", "f_jg"}, {"t_grzlother", "f_hf"}, {"t_grzlother", "f_hj"}};

// The definition of a column only the local database has, in the engine's terms.
QString localColumnDefinition(const QString& column, SqlDialect dialect) {
    // Keeps the case-insensitive comparison used by the rest of the schema: citext on the server,
    // the NOCASE collation in the file.
    return column + (dialect == SqlDialect::Postgres ? QStringLiteral(" citext")
                                                     : QStringLiteral(" TEXT COLLATE NOCASE"));
}

void addLocalColumns(QSqlDatabase& db) {
    QSqlQuery versions(db);
    if (!versions.exec(SaveVersionTableStatement(false)))
        throw DatabaseError(versions.lastError().text());
    for (const LocalColumn& local : LocalColumns) {
        const QString table = QLatin1String(local.table);
        const QString column = QLatin1String(local.column);
        QSqlQuery columns(db);
        if (!columns.exec(QStringLiteral("pragma table_info(%1)").arg(table)))
            throw DatabaseError(columns.lastError().text());
        bool present = false;
        // Column 1 of table_info is the column's name, compared without regard to case, so F_JG
        // counts as present.
        while (columns.next())
            present =
                present || columns.value(1).toString().compare(column, Qt::CaseInsensitive) == 0;
        QSqlQuery add(db);
        if (!present &&
            !add.exec(QStringLiteral("alter table %1 add column %2")
                          .arg(table, localColumnDefinition(column, SqlDialect::Sqlite))))
            throw DatabaseError(add.lastError().text());
    }
}

// Runs work in one transaction on the database file at path, through a connection of its
// own; the connection is gone when this returns.
void inTransaction(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
    // Every call takes a new connection name, so two calls never share one registered connection.
    static QAtomicInteger<quint64> counter;
    const QString name = QStringLiteral("ledgerev-create-%1").arg(counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        // The handle lives only inside this block because it must be destroyed before
        // removeDatabase; otherwise Qt still counts the connection as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            try {
                if (!db.transaction())
                    throw DatabaseError(db.lastError().text());
                work(db);
                if (!db.commit())
                    throw DatabaseError(db.lastError().text());
            } catch (const DatabaseError& error) {
                // A DatabaseError from work or from the commit rolls back everything work did; its
                // message is kept and thrown only after the connection has been removed.
                db.rollback();
                failure = error.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

// Runs the scripts on the database file at path in one transaction.
void fillDatabase(const QString& path, const QStringList& scripts) {
    inTransaction(path, [&scripts](QSqlDatabase& db) {
        for (const QString& script : scripts)
            runScript(db, script);
    });
}

// Builds a new database file under a temporary name in its folder and puts it in place only
// when complete, so a failure leaves nothing under the final name; an existing file is
// never touched.
void buildDatabaseFile(const QString& path, const std::function<void(const QString&)>& build) {
    const QFileInfo target(path);
    if (target.exists())
        throw DatabaseError(QStringLiteral("数据库文件“%1”已存在。").arg(path));
    if (!QDir().mkpath(target.absolutePath()))
        throw DatabaseError(QStringLiteral("无法建立文件夹“%1”。").arg(target.absolutePath()));
    // The temporary file sits in the target's folder, so the final rename stays within one folder,
    // and the random part keeps two builds of the same path apart.
    const QString temporary = target.absoluteFilePath() + QStringLiteral(".") +
                              QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    try {
        build(temporary);
    } catch (const DatabaseError&) {
        // Only a DatabaseError removes the unfinished file here before it is rethrown.
        QFile::remove(temporary);
        throw;
    }
    // QFile::rename never replaces an existing file, so a file that appeared meanwhile
    // is kept.
    if (!QFile::rename(temporary, target.absoluteFilePath())) {
        QFile::remove(temporary);
        throw DatabaseError(QStringLiteral("无法建立数据库文件“%1”。").arg(path));
    }
}

// The column definitions of a "create table name (...)" statement, each as written.
QStringList columnDefinitions(const QString& createTable) {
    // The column list is the text between the first "(" and the last ")".
    const qsizetype open = createTable.indexOf(QLatin1Char('('));
    const qsizetype close = createTable.lastIndexOf(QLatin1Char(')'));
    QStringList definitions;
    int depth = 0;
    QString current;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = createTable.at(i);
        // The depth counter keeps a comma inside nested parentheses from splitting a definition:
        // "a TEXT, b numeric(10,2)" gives "a TEXT" and "b numeric(10,2)".
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            // simplified collapses runs of white space into single spaces, and UpgradeSchema
            // relies on this when it takes the text before the first space as the column name.
            definitions.append(current.simplified());
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.trimmed().isEmpty())
        definitions.append(current.simplified());
    return definitions;
}

// Runs the statements on the open connection in one transaction of its own.
void executeInOneTransaction(TDbConnect& connection, const QStringList& statements) {
    connection.BeginUnlessInContext();
    try {
        for (const QString& statement : statements)
            connection.Execute(statement);
        connection.CommitUnlessInContext();
    } catch (const DatabaseError&) {
        // A DatabaseError from any statement reaches the rollback before it is rethrown, so the
        // caller still sees the failure.
        connection.RollbackUnlessInContext();
        throw;
    }
}

QSet<QString> lowerNames(const TDataPacket& packet, int column) {
    QSet<QString> names;
    for (const QList<QVariant>& row : packet.rows)
        names.insert(row.value(column).toString().toLower());
    return names;
}

} // namespace

QString SchemaScript() {
    return resourceText(QStringLiteral(":/ledgerev/data/schema.sql"));
}

QString ServerSchemaScript() {
    struct Type {
        QRegularExpression local;
        QString server;
    };
    // The patterns are case-sensitive and bounded by word edges, so only the upper-case type words
    // change: "f_n INTEGER" becomes "f_n bigint". A TEXT without the NOCASE collation stays as
    // written.
    static const Type types[] = {
        {QRegularExpression(QStringLiteral("\\bTEXT COLLATE NOCASE\\b")), QStringLiteral("citext")},
        {QRegularExpression(QStringLiteral("\\bINTEGER\\b")), QStringLiteral("bigint")},
        {QRegularExpression(QStringLiteral("\\bREAL\\b")), QStringLiteral("double precision")},
        {QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("bytea")},
    };
    QString script = SchemaScript();
    for (const Type& type : types)
        script.replace(type.local, type.server);
    return script;
}

QString CodeTablesScript() {
    return resourceText(QStringLiteral(":/ledgerev/data/codetables.sql"));
}

void CreateDatabaseFile(const QString& path, DatabaseContent content) {
    QStringList scripts{SchemaScript()};
    // Without WithCodeTables, the new file gets neither the code tables nor the local columns.
    if (content == DatabaseContent::WithCodeTables)
        scripts << CodeTablesScript();
    buildDatabaseFile(path, [&scripts, content](const QString& building) {
        // AddLocalColumns opens the temporary file in a second transaction, after the scripts have
        // committed.
        fillDatabase(building, scripts);
        if (content == DatabaseContent::WithCodeTables)
            AddLocalColumns(building);
    });
}

void CreateDatabaseFromTemplate(const QString& templateFile, const QString& path) {
    buildDatabaseFile(path, [&templateFile](const QString& building) {
        if (!QFile::copy(templateFile, building))
            throw DatabaseError(QStringLiteral("无法复制空数据库“%1”。")
                                    .arg(QDir::toNativeSeparators(templateFile)));
        // An installed template may be read-only; the user's database must not be.
        QFile::setPermissions(building, QFile::permissions(building) | QFileDevice::WriteOwner);
        // Only the code tables script runs on the copy; the schema is whatever the template
        // already holds.
        fillDatabase(building, {CodeTablesScript()});
        AddLocalColumns(building);
    });
}

void AddLocalColumns(const QString& path) {
    // A path that is not an existing file is refused here, because opening it through the SQLite
    // driver would create an empty file.
    if (!QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("找不到数据库文件“%1”。").arg(path));
    inTransaction(path, addLocalColumns);
}

int UpgradeSchema(TDbConnect& connection) {
    static const QRegularExpression createTable(QStringLiteral("^create\\s+table\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(QStringLiteral("^create\\s+index\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const bool onServer = connection.OnServer();
    // Both branches yield rows of (kind, name), with kind "table" or "index", so the same key form
    // serves either engine.
    const TDataPacket present = connection.Query(
        onServer ? QStringLiteral("select 'table',table_name from information_schema.tables "
                                  "where table_schema=current_schema() union all "
                                  "select 'index',indexname from pg_indexes "
                                  "where schemaname=current_schema()")
                 : QStringLiteral("select type,name from main.sqlite_master"));
    QSet<QString> existing;
    // Keys take the form "table t_grzl": the kind, a space, and the lower-cased name.
    for (const QList<QVariant>& row : present.rows)
        existing.insert(row.value(0).toString() + QLatin1Char(' ') +
                        row.value(1).toString().toLower());

    QStringList additions;
    for (const QString& statement :
         SplitStatements(onServer ? ServerSchemaScript() : SchemaScript())) {
        // A table missing altogether is created from its whole statement; the continue skips the
        // column check for it.
        if (const auto table = createTable.match(statement); table.hasMatch()) {
            const QString name = table.captured(1);
            if (!existing.contains(QStringLiteral("table ") + name.toLower())) {
                additions.append(statement);
                continue;
            }
            // Both queries put the column name in position 1. The server is asked with the
            // lower-cased name, which is the form an unquoted name takes in PostgreSQL.
            const QSet<QString> columns = lowerNames(
                onServer
                    ? connection.Query(
                          QStringLiteral("select 0,column_name from information_schema.columns "
                                         "where table_schema=current_schema() and "
                                         "table_name=?"),
                          {name.toLower()})
                    : connection.Query(QStringLiteral("pragma main.table_info(%1)").arg(name)),
                1);
            for (const QString& definition : columnDefinitions(statement)) {
                // The first word of each definition is taken as the column name, and a missing
                // column is added with its definition as written, for example "alter table t_edu
                // add column f_x INTEGER".
                if (!columns.contains(definition.section(QLatin1Char(' '), 0, 0).toLower()))
                    additions.append(
                        QStringLiteral("alter table %1 add column %2").arg(name, definition));
            }
        } else if (const auto index = createIndex.match(statement); index.hasMatch()) {
            // Statements that neither create a table nor create an index are ignored by the
            // upgrade.
            if (!existing.contains(QStringLiteral("index ") + index.captured(1).toLower()))
                additions.append(statement);
        }
    }
    // When nothing is missing, no transaction is started and 0 is returned; otherwise the count is
    // of the statements run, not of the tables.
    if (additions.isEmpty())
        return 0;
    executeInOneTransaction(connection, additions);
    return int(additions.size());
}

void CreateServerSchema(TDbConnect& connection, DatabaseContent content) {
    // The extension comes first because the converted script declares citext columns.
    QStringList statements{QStringLiteral("create extension if not exists citext")};
    statements << SplitStatements(ServerSchemaScript()) << SaveVersionTableStatement(true);
    // The local columns need t_grzlother from the script, so they come after it; everything runs
    // in one transaction with the code tables.
    for (const LocalColumn& local : LocalColumns)
        statements << QStringLiteral("alter table %1 add column %2")
                          .arg(QLatin1String(local.table),
                               localColumnDefinition(QLatin1String(local.column),
                                                     SqlDialect::Postgres));
    if (content == DatabaseContent::WithCodeTables)
        statements << SplitStatements(CodeTablesScript());
    executeInOneTransaction(connection, statements);
}

namespace {

// The office server's database: its tables created when it is still empty, otherwise
// brought up to the schema script.
void prepareServerDatabase() {
    TDbConnect connection;
    // Switched off before the open, because this database may still lack the program's tables.
    connection.SetRequireProgramTables(false);
    OpenLocalDatabase(connection);
    // to_regclass gives null when no t_grzl can be found; in that case the whole schema is
    // created, with the code tables.
    if (connection.Query(QStringLiteral("select to_regclass('t_grzl') is null"))
            .rows.value(0)
            .value(0)
            .toBool())
        CreateServerSchema(connection, DatabaseContent::WithCodeTables);
    else {
        UpgradeSchema(connection);
        // Runs after the upgrade as well, so the save-version table is made even on a server whose
        // other tables already exist.
        connection.Execute(SaveVersionTableStatement(true));
    }
}

} // namespace

void UpgradeLocalDatabase() {
    // With a local database whose file does not exist, nothing is done, so the upgrade never
    // creates a file.
    if (SystemInfo.DbKind != TDbKind::PostgreSQL && !QFileInfo::exists(SystemInfo.DbPath))
        return;
    try {
        if (SystemInfo.DbKind == TDbKind::PostgreSQL) {
            prepareServerDatabase();
            return;
        }
        TDbConnect connection;
        OpenLocalDatabase(connection);
        UpgradeSchema(connection);
        // Opens its own connection on the file after the schema upgrade has finished on the first
        // connection.
        AddLocalColumns(SystemInfo.DbPath);
    } catch (const DatabaseError& error) {
        // The failure is shown and then swallowed, and the program goes on with the database as it
        // was.
        AskBox(QStringLiteral("数据库结构更新失败，程序仍使用原有的数据库：\n") + error.message(),
               ApplicationTitle, BoxFlags::Ok);
    }
}
