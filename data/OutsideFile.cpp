/*
 * Reads SQLite files with limits on what a statement may cost. SqliteReader opens a file read-only
 * on a connection of its own; OutsideAttachment attaches one to the program's connection under a
 * schema name. Both tighten engine settings through harden and install a StatementBudget as the
 * progress handler, which ends a statement on cancel or past its step or time limit; raise and
 * execute report that cause before the engine's error.
 */
#include "OutsideFile.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "EngineHandle.h"
#include "OperationProgress.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace {

// How many engine instructions run between two checks of the limits.
constexpr int CheckEvery = 1000;
// The longest value, the longest statement and the widest table a file may hold.
constexpr int MaxValueBytes = 64 * 1024 * 1024;
constexpr int MaxStatementBytes = 1024 * 1024;
constexpr int MaxColumns = 500;

QString engineText(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The engine's settings for a connection that meets a file from outside; outsideOnly: the
// connection reads nothing else.
void harden(sqlite3* db, bool outsideOnly) {
    // Defensive mode blocks SQL that could corrupt a file through the engine's internals; with
    // TRUSTED_SCHEMA off, SQL stored in a file's schema may call only functions marked innocuous;
    // views and extension loading are switched off entirely.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Each limit lowers what the engine would otherwise accept; a text or blob longer than 64 MiB,
    // for example, fails with SQLITE_TOOBIG, which raise reports as data over the length limit.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, MaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, MaxStatementBytes);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, MaxColumns);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 20);
    sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 8);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    // A file from outside is only read; the program's own connection keeps its triggers.
    if (outsideOnly) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    }
}

bool isLock(int code) {
    // Extended result codes are on, so the low byte gives the primary code; SQLITE_BUSY_SNAPSHOT,
    // for example, counts as a lock.
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

} // namespace

// Tracks cost on one connection: install makes check the engine's progress handler, start resets
// the count and the clock for each statement, and raiseIfEnded tells why a statement was ended.
class StatementBudget {
public:
    StatementBudget(StatementLimits limits, OperationProgress* progress)
        : limits_(limits), progress_(progress) {}

    void install(sqlite3* db) {
        sqlite3_progress_handler(db, CheckEvery, &StatementBudget::check, this);
    }
    static void uninstall(sqlite3* db) { sqlite3_progress_handler(db, 0, nullptr, nullptr); }

    void start() {
        steps_ = 0;
        ended_ = End::No;
        timer_.start();
    }

    // After a statement failed: the error that tells why it was ended, if the budget ended it.
    void raiseIfEnded() const {
        switch (ended_) {
        case End::No:
            return;
        case End::Cancelled:
            throw OperationCancelled();
        case End::Limit:
            throw DatabaseError(
                QStringLiteral("读取文件用时过长，已停止（文件中的内容需要的计算超出了限制）。"));
        }
    }

private:
    enum class End { No, Cancelled, Limit };

    static int check(void* self) { return static_cast<StatementBudget*>(self)->exceeded() ? 1 : 0; }

    bool exceeded() {
        steps_ += CheckEvery;
        // Cancellation is checked first, so a cancel is reported as such even after a limit has
        // passed; a limit of zero or less means none.
        if (progress_ && progress_->cancelled())
            ended_ = End::Cancelled;
        else if ((limits_.steps > 0 && steps_ > limits_.steps) ||
                 (limits_.time.count() > 0 && timer_.hasExpired(limits_.time.count())))
            ended_ = End::Limit;
        return ended_ != End::No;
    }

    StatementLimits limits_;
    OperationProgress* progress_;
    qint64 steps_ = 0;
    End ended_ = End::No;
    QElapsedTimer timer_;
};

StatementLimits StatementLimits::ForFile(qint64 bytes) {
    using namespace std::chrono;
    // For a 10,000,000-byte file this gives 200,000,000 + 320,000,000 = 520,000,000 steps and
    // 60,000 + 5,000 = 65,000 ms.
    return {200'000'000 + 32 * bytes, milliseconds(60'000 + bytes / 2'000)};
}

int StoredRow::count() const {
    return sqlite3_column_count(statement_);
}

StoredRow::Type StoredRow::type(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 StoredRow::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double StoredRow::real(int column) const {
    return sqlite3_column_double(statement_, column);
}

QByteArrayView StoredRow::bytes(int column, Type type) const {
    // The pointer is fetched before sqlite3_column_bytes so the length matches the form the value
    // was converted to; the view stays valid only until the next step or reset.
    const void* data = type == Type::Blob ? sqlite3_column_blob(statement_, column)
                                          : sqlite3_column_text(statement_, column);
    return QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(statement_, column));
}

QString StoredRow::text(int column) const {
    return QString::fromUtf8(bytes(column));
}

QString OutsideFileUri(const QString& path) {
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // With immutable=1 the engine assumes the file cannot change, so it takes no locks and looks
    // for no journal.
    uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
    return uri.toString(QUrl::FullyEncoded);
}

SqliteReader::SqliteReader(const QString& path, Origin origin, StatementLimits limits,
                           OperationProgress* progress)
    : origin_(origin), budget_(std::make_unique<StatementBudget>(limits, progress)) {
    QString uri;
    if (origin == Origin::Outside) {
        uri = OutsideFileUri(path);
    } else {
        QUrl own = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        own.setQuery(QStringLiteral("mode=ro"));
        uri = own.toString(QUrl::FullyEncoded);
    }
    // NOMUTEX drops the connection's own locking, so the reader must be used from one thread at a
    // time; PRIVATECACHE keeps it off any shared cache.
    const int opened = sqlite3_open_v2(uri.toUtf8().constData(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI |
                                           SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                                       nullptr);
    if (opened != SQLITE_OK) {
        const QString text = db_ ? engineText(db_) : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(QStringLiteral("无法打开文件。\n%1").arg(text));
    }
    sqlite3_extended_result_codes(db_, 1);
    if (origin == Origin::Outside) {
        harden(db_, true);
    } else {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        // Other connections may be writing the program's own file, so this connection waits for
        // locks up to the command timeout instead of failing at once.
        sqlite3_busy_timeout(db_, int(TDbConnect::CommandTimeout().count()));
    }
    budget_->install(db_);
    // cell_size_check makes the engine check page cells as it reads them, and mmap_size=0 turns
    // memory mapping off, so the file is read through ordinary reads.
    execute(QStringLiteral("pragma cell_size_check=on"));
    execute(QStringLiteral("pragma mmap_size=0"));
    if (origin == Origin::Outside)
        execute(QStringLiteral("pragma query_only=on"));
    else
        execute(QStringLiteral("pragma temp_store=memory"));
}

SqliteReader::~SqliteReader() {
    sqlite3_close_v2(db_);
}

void SqliteReader::raise(int code, const QString& statement) {
    // A statement the budget ended fails with an interrupt error, so its real cause has to be
    // reported before the error code is looked at.
    budget_->raiseIfEnded();
    const QString text = engineText(db_);
    const int primary = code & 0xff;
    if (isLock(code))
        throw DatabaseError(TDbConnect::LockedMessage(), DatabaseError::Kind::Locked);
    if (primary == SQLITE_NOMEM)
        throw DatabaseError(QStringLiteral("读取文件需要的内存超出了限制。\n%1").arg(text));
    if (primary == SQLITE_TOOBIG)
        throw DatabaseError(QStringLiteral("文件中有超出长度限制的数据。\n%1").arg(text));
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT)
        throw DatabaseError(QStringLiteral("文件已损坏。\n%1").arg(text));
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
        throw DatabaseError(QStringLiteral("无法读取文件。\n%1").arg(text));
    throw DatabaseError(QStringLiteral("%1\n%2").arg(text, statement.simplified()));
}

void SqliteReader::run(const QString& statement, const QList<QStringList>& bindings,
                       const std::function<void(const StoredRow&)>& visit) {
    sqlite3_stmt* prepared = nullptr;
    budget_->start();
    const QByteArray sql = statement.toUtf8();
    int code = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &prepared, nullptr);
    if (code != SQLITE_OK)
        raise(code, statement);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(prepared, sqlite3_finalize);
    const StoredRow row(prepared);
    // Each list in bindings runs the statement once, with its texts bound to ?1, ?2 and so on; an
    // empty list of bindings runs nothing, which is why execute passes one empty list.
    for (const QStringList& texts : bindings) {
        sqlite3_reset(prepared);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QByteArray text = texts.at(i).toUtf8();
            sqlite3_bind_text(prepared, int(i + 1), text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        }
        while ((code = sqlite3_step(prepared)) == SQLITE_ROW) {
            if (visit)
                visit(row);
        }
        if (code != SQLITE_DONE)
            raise(code, statement);
    }
}

void SqliteReader::forEachRow(const QString& statement, const QStringList& texts,
                              const std::function<void(const StoredRow&)>& visit) {
    run(statement, {texts}, visit);
}

QList<QList<QVariant>> SqliteReader::rows(const QString& statement, const QStringList& texts) {
    QList<QList<QVariant>> result;
    run(statement, {texts}, [&](const StoredRow& row) {
        QList<QVariant> values;
        // Values convert by the type each one has in this row; SQLite keeps a type per value, so
        // one column can give different QVariant types in different rows.
        for (int c = 0; c < row.count(); ++c) {
            switch (row.type(c)) {
            case StoredRow::Type::Integer:
                values.append(QVariant(row.integer(c)));
                break;
            case StoredRow::Type::Real:
                values.append(QVariant(row.real(c)));
                break;
            case StoredRow::Type::Text:
                values.append(QVariant(row.text(c)));
                break;
            case StoredRow::Type::Blob:
                values.append(QVariant(row.bytes(c).toByteArray()));
                break;
            case StoredRow::Type::Null:
                values.append(QVariant());
                break;
            }
        }
        result.append(std::move(values));
    });
    return result;
}

void SqliteReader::execute(const QString& statement) {
    run(statement, {QStringList()}, nullptr);
}

void SqliteReader::executeForEach(const QString& statement, const QStringList& texts) {
    // All bindings run in one transaction, so a failure partway through leaves none of the
    // changes; the rollback's result is ignored, so the original error is the one rethrown.
    execute(QStringLiteral("begin"));
    try {
        QList<QStringList> bindings;
        bindings.reserve(texts.size());
        for (const QString& text : texts)
            bindings.append({text});
        run(statement, bindings, nullptr);
        execute(QStringLiteral("commit"));
    } catch (...) {
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

OutsideAttachment::OutsideAttachment(TDbConnect& connection, const QString& path,
                                     const QString& schemaName, StatementLimits limits,
                                     OperationProgress* progress)
    : connection_(connection), schemaName_(schemaName),
      budget_(std::make_unique<StatementBudget>(limits, progress)) {
    db_ = EngineHandle(connection);
    if (!db_)
        throw DatabaseError(QStringLiteral("数据库驱动不支持读取外来文件所需的保护。"));
    harden(db_, false);
    budget_->install(db_);
    execute(QStringLiteral("pragma cell_size_check=on"));
    // Quotes in the URI are doubled for the SQL string literal; schemaName goes in unquoted, so it
    // must be a plain identifier.
    execute(QStringLiteral("attach database '%1' as %2")
                .arg(OutsideFileUri(path).replace(QLatin1Char('\''), QStringLiteral("''")),
                     schemaName));
}

OutsideAttachment::~OutsideAttachment() {
    // The engine cannot detach inside an open transaction, so detaching is skipped then and the
    // file stays attached; the result is ignored because a destructor must not throw.
    if (connection_.Connected() && !connection_.InTransaction())
        sqlite3_exec(db_,
                     QStringLiteral("detach database %1").arg(schemaName_).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    StatementBudget::uninstall(db_);
}

void OutsideAttachment::execute(const QString& statement) {
    budget_->start();
    try {
        connection_.Execute(statement);
    } catch (const DatabaseError&) {
        budget_->raiseIfEnded();
        throw;
    }
}

// A negative argument only reads the current limit, which is process-wide and applies to every
// connection while this object lives.
EngineHeapLimit::EngineHeapLimit(qint64 bytes) : previous_(sqlite3_hard_heap_limit64(-1)) {
    // The cap is set only when it is tighter than the current one or none is set; with 512 MiB
    // already in place, asking for 1 GiB leaves it, and the destructor restores the earlier value
    // either way.
    if (previous_ <= 0 || previous_ > bytes)
        sqlite3_hard_heap_limit64(bytes);
}

EngineHeapLimit::~EngineHeapLimit() {
    sqlite3_hard_heap_limit64(previous_);
}
