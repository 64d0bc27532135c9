/*
 * Builds and inspects the synthetic databases the benchmarks run on. It fills a local SQLite file
 * with generated applicants, choosing each value from the column names and declared types that the
 * table's schema reports, and it counts rows in that file or changes it. It also mirrors the file
 * into a freshly created PostgreSQL database on a test server. Each helper that opens a Qt
 * connection by name does so inside an inner block and keeps any error text. It lets the handle go
 * out of scope and removes the connection before it throws or returns. The server helpers rewrite
 * the global SystemInfo, so callers that carry on locally save and restore it.
 */
#include "BenchDossiers.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "SubmissionExport.h"
#include "SystemInfo.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

using SubmissionExport::CopyLists;

// Gives hexadecimal digits, padded with zeros to 32 and upper-cased: n = 255 gives 30 zeros
// followed by FF. The same n always gives the same identifier, so one applicant's rows in every
// table share f_id.
QString BenchApplicantId(int n) {
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

namespace {

// The seed only changes the paragraph number. The phrase repeats until the text is at least 3000
// bytes long. The tags are then closed and a zero byte is appended, so the stored value ends in a
// NUL.
QByteArray richText(int seed) {
    QByteArray text = QStringLiteral("<html><body><p>第%1段：").arg(seed).toUtf8();
    while (text.size() < 3000)
        text += QStringLiteral("会计核算与财务管理的实践经验，").toUtf8();
    text += "</p></body></html>";
    text.append('\0');
    return text;
}

} // namespace

void FillBenchDossiers(const QString& path, int count) {
    QString failure;
    {
        // The handle lives only inside this block and must be gone before removeDatabase below.
        // Errors are kept in failure rather than thrown, so that the removal always runs.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(path);
        // If open or begin fails, failure is set and the table loop breaks at once, and the commit
        // below is skipped.
        if (!db.open() || !db.transaction())
            failure = db.lastError().text();
        for (const auto& table : CopyLists()) {
            if (!failure.isEmpty())
                break;
            QSqlQuery info(db);
            // In table_info, column 1 is the column name and column 2 its declared type. Names are
            // lowered and types upper-cased, so the comparisons below do not depend on how the
            // schema spells them.
            info.exec(QStringLiteral("pragma table_info(%1)").arg(table.name));
            QStringList names, types;
            while (info.next()) {
                names.append(info.value(1).toString().toLower());
                types.append(info.value(2).toString().toUpper());
            }
            // There is one placeholder per column in declaration order, so bind index c always
            // matches column c.
            const QStringList marks(names.size(), QStringLiteral("?"));
            QSqlQuery insert(db);
            insert.prepare(
                QStringLiteral("insert into %1(%2) values(%3)")
                    .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            // Tables with an f_index column get three rows per applicant, numbered 1 to 3; all
            // other tables get one.
            const int rows = names.contains(QStringLiteral("f_index")) ? 3 : 1;
            for (int n = 0; n < count && failure.isEmpty(); ++n) {
                for (int row = 1; row <= rows; ++row) {
                    for (qsizetype c = 0; c < names.size(); ++c) {
                        const QString& name = names.at(c);
                        QVariant value;
                        // Known columns get fixed values first. Every other column is chosen by
                        // exact declared type, so a type such as VARCHAR(20), or an empty one,
                        // falls through to the text value. Example for n = 4, row = 2: INTEGER
                        // gives 6, REAL gives 8.0, BLOB gives richText(6).
                        if (name == QStringLiteral("f_id"))
                            value = BenchApplicantId(n);
                        else if (name == QStringLiteral("f_year"))
                            value = QStringLiteral("2005");
                        else if (name == QStringLiteral("f_index"))
                            value = row;
                        else if (name == QStringLiteral("f_ksyxendtime"))
                            value = QStringLiteral("200912");
                        else if (name == QStringLiteral("f_hgzhao"))
                            value = QStringLiteral("JS0712345");
                        else if (name == QStringLiteral("f_result"))
                            value = QStringLiteral("72");
                        else if (types.at(c) == QStringLiteral("BLOB"))
                            value = richText(n + row);
                        else if (types.at(c) == QStringLiteral("REAL"))
                            value = n * 1.5 + row;
                        else if (types.at(c) == QStringLiteral("INTEGER"))
                            value = n + row;
                        else
                            value = QStringLiteral("%1 第%2号 '值'").arg(name).arg(n);
                        // Binding by position lets the one prepared statement be reused for every
                        // row of the table.
                        insert.bindValue(int(c), value);
                    }
                    if (!insert.exec())
                        failure = insert.lastError().text();
                }
            }
        }
        // The commit is tried only when nothing has failed, so a failed run leaves nothing
        // committed by this function.
        if (failure.isEmpty() && !db.commit())
            failure = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

// InitSystemInfo must run first, because DbPath and AppPath below come from it. The database gets
// its tables and code tables before it is filled. Only DatabaseError is caught and printed; any
// other exception propagates.
bool PrepareBenchProgram(const QString& folder, int count, bool withTemplate) {
    InitSystemInfo(folder + QStringLiteral("/program"));
    try {
        CreateDatabaseFile(SystemInfo.DbPath, DatabaseContent::WithCodeTables);
        if (withTemplate)
            CreateDatabaseFile(SystemInfo.AppPath + QStringLiteral("ModeData/modedb.mdb"),
                               DatabaseContent::TablesOnly);
        FillBenchDossiers(SystemInfo.DbPath, count);
        return true;
    } catch (const DatabaseError& error) {
        QTextStream(stdout) << error.message() << Qt::endl;
        return false;
    }
}

// The first argument is the run count, clamped to at least 1, so a non-number gives 1 run. Every
// further argument must parse to a positive size. The first one that does not returns the runs
// with no sizes, which the shown callers treat as an error. Example: 3 500 x gives 3 runs and no
// sizes; 3 alone gives 3 runs and defaultSizes.
BenchArguments ParseBenchArguments(QStringList arguments, const QList<int>& defaultSizes) {
    BenchArguments parsed;
    if (!arguments.isEmpty())
        parsed.runs = std::max(1, arguments.takeFirst().toInt());
    for (const QString& argument : std::as_const(arguments)) {
        const int size = argument.toInt();
        if (size <= 0)
            return {parsed.runs, {}};
        parsed.sizes.append(size);
    }
    // The defaults apply only when no size argument was given at all.
    if (parsed.sizes.isEmpty() && arguments.isEmpty())
        parsed.sizes = defaultSizes;
    return parsed;
}

qint64 BenchRowsIn(const QString& path) {
    qint64 total = 0;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-count"));
        db.setDatabaseName(path);
        if (db.open()) {
            for (const auto& table : CopyLists()) {
                QSqlQuery query(db);
                // A table whose count query fails adds nothing to the total instead of stopping
                // the sum.
                if (query.exec(QStringLiteral("select count(*) from ") + table.name) &&
                    query.next())
                    total += query.value(0).toLongLong();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return total;
}

bool BenchExecOn(const QString& path, const QString& statement) {
    bool done = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-exec"));
        db.setDatabaseName(path);
        // The statement runs only when open succeeds, and the short-circuited result is what the
        // function returns.
        done = db.open() && QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-exec"));
    return done;
}

bool BenchServerGiven() {
    // Only the host variable is checked; the port and user may still be empty.
    return !qEnvironmentVariable("LEDGEREV_TEST_PGHOST").isEmpty();
}

void PointAtBenchServer(const QString& database) {
    // Once DbKind is PostgreSQL, DbPath holds the server database's name rather than a file path.
    // The password is emptied, not read from the environment.
    SystemInfo.DbKind = TDbKind::PostgreSQL;
    SystemInfo.Server = qEnvironmentVariable("LEDGEREV_TEST_PGHOST");
    SystemInfo.Port = qEnvironmentVariable("LEDGEREV_TEST_PGPORT");
    SystemInfo.DbUser = qEnvironmentVariable("LEDGEREV_TEST_PGUSER");
    SystemInfo.DbPassword.clear();
    SystemInfo.DbPath = database;
}

namespace {

// Runs one statement on the bench server's maintenance database; the error's text, empty
// when it ran.
QString onMaintenanceDatabase(const QString& statement) {
    const QString name = QStringLiteral("bench-server-maintenance");
    QString failure;
    {
        // A fresh connection is made per statement, and it always targets the postgres database,
        // because PostgreSQL cannot create or drop the database a session is connected to.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(qEnvironmentVariable("LEDGEREV_TEST_PGHOST"));
        // An unset or non-numeric port variable yields 0 here.
        db.setPort(qEnvironmentVariableIntValue("LEDGEREV_TEST_PGPORT"));
        db.setUserName(qEnvironmentVariable("LEDGEREV_TEST_PGUSER"));
        db.setDatabaseName(QStringLiteral("postgres"));
        // Raising client_min_messages to warning keeps notices, such as the one from drop database
        // if exists, from being reported.
        db.setConnectOptions(QStringLiteral("options='-c client_min_messages=warning'"));
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement))
                failure = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

// Copies every row of the applicant tables of the local database into the server's, in one
// transaction.
void copyDossiersToServer(const QString& localPath, TDbConnect& server) {
    const QString name = QStringLiteral("bench-server-source");
    QString failure;
    {
        QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        local.setDatabaseName(localPath);
        // An open failure is recorded, and the table loop then breaks before reading anything.
        if (!local.open())
            failure = local.lastError().text();
        // The server transaction is begun even when the local file failed to open.
        server.BeginUnlessInContext();
        for (const auto& table : CopyLists()) {
            if (!failure.isEmpty())
                break;
            QSqlQuery rows(local);
            // Forward-only lets the driver drop rows once they are read, which matters for large
            // blobs.
            rows.setForwardOnly(true);
            if (!rows.exec(QStringLiteral("select * from ") + table.name)) {
                failure = rows.lastError().text();
                break;
            }
            QStringList names;
            // The column list comes from the local result. The order of select * is the bind
            // order, so value c goes to column c.
            for (int c = 0; c < rows.record().count(); ++c)
                names.append(rows.record().fieldName(c));
            const QStringList marks(names.size(), QStringLiteral("?"));
            QSqlQuery insert(server.Database());
            if (!insert.prepare(QStringLiteral("insert into %1(%2) values(%3)")
                                    .arg(table.name, names.join(QLatin1Char(',')),
                                         marks.join(QLatin1Char(','))))) {
                failure = insert.lastError().text();
                break;
            }
            // Copying stops at the first failed insert.
            while (failure.isEmpty() && rows.next()) {
                for (int c = 0; c < names.size(); ++c)
                    insert.bindValue(c, rows.value(c));
                if (!insert.exec())
                    failure = insert.lastError().text();
            }
        }
        local.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The throw comes after the local connection is removed. The commit is reached only when every
    // table copied, so a failure leaves the server transaction uncommitted here.
    if (!failure.isEmpty())
        throw DatabaseError(failure);
    server.CommitUnlessInContext();
}

} // namespace

bool PrepareBenchServer(const QString& database, const QString localPath) {
    // Dropping and then creating gives an empty database every time. The create is skipped if the
    // drop fails.
    QString failure = onMaintenanceDatabase(QStringLiteral("drop database if exists ") + database);
    if (failure.isEmpty())
        failure = onMaintenanceDatabase(QStringLiteral("create database ") + database);
    if (failure.isEmpty()) {
        // SystemInfo is pointed at the server before TDbConnect is built, and it stays pointed
        // there after this function returns.
        PointAtBenchServer(database);
        try {
            TDbConnect server;
            server.SetRequireProgramTables(false);
            server.SetConnectionString(BuildConnectionString(SystemInfo.DbKind, database));
            server.Open();
            CreateServerSchema(server, DatabaseContent::WithCodeTables);
            copyDossiersToServer(localPath, server);
            // Analyze refreshes PostgreSQL's planner statistics after the bulk load, so timed
            // queries are not planned on empty-table estimates.
            server.Execute(QStringLiteral("analyze"));
        } catch (const DatabaseError& error) {
            failure = error.message();
        }
        // This runs whether or not the setup above threw.
        TDbConnect::CloseIdleConnections();
    }
    if (!failure.isEmpty())
        QTextStream(stdout) << "bench server: " << failure << Qt::endl;
    return failure.isEmpty();
}

void DropBenchServerDatabase(const QString& database) {
    // PostgreSQL refuses to drop a database that still has sessions, so idle connections are
    // closed first. The drop's error text is discarded.
    TDbConnect::CloseIdleConnections();
    onMaintenanceDatabase(QStringLiteral("drop database if exists ") + database);
}
