/*
 * Connects the program's data layer to an SQLite file or a PostgreSQL server through Qt SQL,
 * driven by an ADO-style connection text. TDbConnect parses that text and opens either the file,
 * after checking that it holds the applicant table, or a server session, taking up an idle session
 * of this thread when one opened with the same text is waiting. It then runs translated statements
 * and turns each engine failure, through RaiseEngineError, into a DatabaseError of a matching
 * kind. Locks met are remembered per file, so a file that was just found locked is not waited for
 * again. TAdoRecordData loads a one-table select with a hidden row key and later writes deletions,
 * inserts and updates back in one transaction. Open must come before Execute or Query, and
 * CloseConnection either closes the session or hands it to the idle pool.
 */
#include "AdoDbCustom.h"

#include "Statements.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <mutex>

namespace {

// Provider of file connection texts. Open compares it without regard to case and sends such texts
// to openFile.
const QString JetProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
// Provider of server connection texts. Open and FilePath compare it exactly, after trimming.
const QString PostgresProvider = QStringLiteral("PostgreSQL");
const QString DatabasePassword = QStringLiteral("qzmvt");
// Column the record data selects first, holding the engine's row identity.
const QString RowKeyColumn = QStringLiteral("ledgerev_row_key");

// Numbers the Qt connection names, so every TDbConnect, and every replacement name a connection
// takes, is registered under its own name. It is atomic because connections may be made on several
// threads.
QAtomicInteger<quint64> connectionCounter;
// Shared by all connections. In openFile it becomes SQLite's busy timeout, and in setLockTimeout
// the server's lock_timeout, both in milliseconds.
std::chrono::milliseconds commandTimeout{30000};

// How long after meeting a lock (or reporting one) a file is not waited for again.
constexpr qint64 LockPauseMs = 3000;

// When each file was last found locked; only ever touched on the user-interface thread.
QHash<QString, QElapsedTimer>& locksMet() {
    // Keyed by FilePath(). noteLockMet sets an entry; a successful openFile removes it.
    static QHash<QString, QElapsedTimer> met;
    return met;
}

// When each file was last reported to the user as locked or as no database of this program.
QHash<QString, QElapsedTimer>& locksReported() {
    // Only NoteRefusalReported sets entries here, and only RefusalReportedRecently reads them.
    static QHash<QString, QElapsedTimer> reported;
    return reported;
}

void noteLockMet(const QString& path) {
    // Creates the entry if it is missing and restarts its timer, so a repeated lock extends the
    // pause.
    locksMet()[path].start();
}

// True only when the path has an entry whose timer was started less than LockPauseMs (3000 ms)
// ago. A path that was never noted is never recent.
bool recently(const QHash<QString, QElapsedTimer>& times, const QString& path) {
    const auto found = times.constFind(path);
    return found != times.constEnd() && !found->hasExpired(LockPauseMs);
}

// The engine's text of a failure. The server's comes as "ERROR:  text", a context and the
// error class in brackets: only the text is kept, as the file's engine gives it.
QString errorText(const QSqlError& error) {
    // Example: a server text "ERROR:  relation \"x\" does not exist\nLINE 1: ..." becomes
    // "relation \"x\" does not exist": the prefix is removed and only the first line is kept.
    QString text = error.databaseText().trimmed();
    // The driver's own text is used when the engine gave none.
    if (text.isEmpty())
        return error.text().trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    if (severity.match(text).hasMatch())
        text = text.remove(severity).section(QLatin1Char('\n'), 0, 0).trimmed();
    return text;
}

// The engine's primary result code of a failure, or 0 when it gave none.
int primaryCode(const QSqlError& error) {
    bool ok = false;
    // An SQLite extended result code carries its primary code in the low byte. For example, 261
    // masks to 5. A non-numeric code, such as a server SQLSTATE, yields 0.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok ? code : 0;
}

// Whether the engine gave up because another connection holds the database locked
// (SQLITE_BUSY, SQLITE_LOCKED and their extended codes).
bool isLockError(const QSqlError& error) {
    const int code = primaryCode(error);
    // 5 and 6 are SQLite's busy and locked codes. Only the file branch of RaiseEngineError and
    // openFile use this test.
    return code == 5 || code == 6;
}

// The server's error class of a failure (its SQLSTATE), or the empty text.
QString serverState(const QSqlError& error) {
    // Used only for server errors, where the driver's native code is the SQLSTATE, such as
    // "40P01".
    return error.nativeErrorCode().trimmed();
}

// Whether the server connection broke off: the server ended the session or the network
// dropped it. The client library reports the latter without a state, in its own words.
bool isLostConnection(const QSqlError& error) {
    // SQLSTATE class 08 covers connection exceptions, and 57P covers operator intervention such as
    // a server shutdown.
    const QString state = serverState(error);
    if (state.startsWith(QStringLiteral("08")) || state.startsWith(QStringLiteral("57P")))
        return true;
    // Any error the driver itself types as a connection error counts as lost, whatever its state.
    if (error.type() == QSqlError::ConnectionError)
        return true;
    // Driver and database texts are searched together, but only when no state came with the error.
    // An error carrying an unrelated SQLSTATE is never taken as lost.
    const QString text = error.databaseText() + error.driverText();
    return state.isEmpty() && (text.contains(QStringLiteral("server closed the connection")) ||
                               text.contains(QStringLiteral("no connection to the server")) ||
                               text.contains(QStringLiteral("connection not open")) ||
                               text.contains(QStringLiteral("could not send data")) ||
                               text.contains(QStringLiteral("could not receive data")));
}

QString lostMessage(const QString& server, const QSqlError& error) {
    // The server is named by its FilePath() form, host:port/database.
    return QStringLiteral("与数据库服务器“%1”的连接已断开，这次操作没有完成：%2\n"
                          "请检查网络和服务器后再试。")
        .arg(server, errorText(error));
}

// The "name=value" pairs of a connection text; names compared without regard to case. A
// part without a known name continues the previous value, so a path holding ';' survives.
QList<std::pair<QString, QString>> parseConnectionString(const QString& text) {
    // Only these names start a new pair. Other parts, including ones with an unknown "name=",
    // continue the previous value.
    static const QStringList knownNames = {QStringLiteral("Provider"),
                                           QStringLiteral("Data Source"),
                                           QStringLiteral("Jet OLEDB:Database Password"),
                                           QStringLiteral("Mode"),
                                           QStringLiteral("Server"),
                                           QStringLiteral("Port"),
                                           QStringLiteral("UID"),
                                           QStringLiteral("pwd"),
                                           QStringLiteral("Password"),
                                           QStringLiteral("Database"),
                                           QStringLiteral("Integrated Security"),
                                           QStringLiteral("Persist Security Info"),
                                           QStringLiteral("User ID"),
                                           QStringLiteral("Initial Catalog")};
    QList<std::pair<QString, QString>> pairs;
    // Example: "Provider=X;Data Source=C:\a;b.db;Mode=1" splits into four parts. "b.db" has no
    // known name, so Data Source becomes "C:\a;b.db".
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        // A part without '=' gets an empty name, which matches no known name.
        const QString name = equals < 0 ? QString() : part.left(equals).trimmed();
        const bool known = std::any_of(knownNames.begin(), knownNames.end(), [&](const QString& k) {
            return k.compare(name, Qt::CaseInsensitive) == 0;
        });
        // The name keeps the case it was written in, and the value is kept untrimmed; callers
        // trim. A part before the first known pair is dropped.
        if (known)
            pairs.append({name, part.mid(equals + 1)});
        else if (!pairs.isEmpty())
            pairs.last().second += QLatin1Char(';') + part;
    }
    return pairs;
}

QString valueOf(const QList<std::pair<QString, QString>>& pairs, const QString& name) {
    // The first pair whose name matches wins. A missing name gives an empty text.
    for (const auto& [key, value] : pairs) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

// A value as it is bound: texts made valid, everything else (binary values included) as it
// stands.
QVariant boundValue(const QVariant& value) {
    // Only string values are changed. Numbers, nulls and byte arrays are bound unchanged.
    if (value.typeId() == QMetaType::QString)
        return ValidText(value.toString());
    return value;
}

// The field names come from the record before iteration, so an empty result still has its columns.
TDataPacket readResult(QSqlQuery& query) {
    TDataPacket packet;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        packet.fieldNames.append(record.fieldName(i));
    // The values are copied in column order into one list per row.
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        packet.rows.append(std::move(row));
    }
    // An error met while stepping through the rows, such as a lock, is thrown as plain text. The
    // Query overloads catch it and reclassify it through RaiseEngineError.
    if (query.lastError().isValid())
        throw DatabaseError(errorText(query.lastError()));
    return packet;
}

// A server row's position "(block,offset)" as one number, and back as the literal that
// selects the row; the file's rows are identified by their rowid as it stands.
qint64 keyOfRowPosition(const QString& position) {
    // Example: "(12,3)" loses its brackets and becomes 12<<16 | 3 = 786435. The offset occupies
    // the low 16 bits.
    const QStringList parts = position.mid(1, position.size() - 2).split(QLatin1Char(','));
    return (parts.value(0).toLongLong() << 16) | parts.value(1).toLongLong();
}

QString rowPositionOfKey(qint64 key) {
    // The reverse of keyOfRowPosition: 786435 gives "'(12,3)'", a quoted literal for a ::tid cast.
    return QStringLiteral("'(%1,%2)'").arg(key >> 16).arg(key & 0xffff);
}

} // namespace

// Builds the connection text a kind of database is opened with. Open accepts only the Jet and
// PostgreSQL forms and refuses the others.
QString BuildConnectionString(TDbKind kind, const QString& name) {
    switch (kind) {
    case TDbKind::Access:
        return QStringLiteral("Provider=%1;Data Source=%2;Jet OLEDB:Database Password=%3")
            .arg(JetProvider, name, DatabasePassword);
    case TDbKind::SqlServer:
        if (SystemInfo.AuthMode == 1)
            return QStringLiteral("Provider=%1;Server=%2;UID=%3;pwd=%4;Database=%5")
                .arg(QStringLiteral("SQLOLEDB.1"), SystemInfo.Server, SystemInfo.DbUser,
                     SystemInfo.DbPassword, name);
        return QStringLiteral("Provider=%1;Integrated Security=SSPI;Persist Security Info=False;"
                              "User ID=%2;Initial Catalog=%3;Data Source=%4")
            .arg(QStringLiteral("SQLOLEDB.1"), SystemInfo.DbUser, name, SystemInfo.Server);
    case TDbKind::Oracle:
        return QStringLiteral("Provider=%1;Server=%2;UID=%3;pwd=%4;Database=%5")
            .arg(QStringLiteral("MSDAORA"), QString(), QString(), QString(), name);
    // pwd is the last pair, so Open can take the password as the rest of the text even when it
    // holds ';' or "=".
    case TDbKind::PostgreSQL:
        return QStringLiteral("Provider=%1;Server=%2;Port=%3;Database=%4;UID=%5;pwd=%6")
            .arg(PostgresProvider, SystemInfo.Server, SystemInfo.Port, name, SystemInfo.DbUser,
                 SystemInfo.DbPassword);
    }
    return QString();
}

// Gives the key that lock bookkeeping and messages use: "server:port/database" for the server (for
// example "srv:5432/hr", with port 5432 when none is given), otherwise the absolute path of the
// Data Source. The result is empty when a file text has no Data Source.
QString TDbConnect::FilePath() const {
    const auto pairs = parseConnectionString(connectionString_);
    if (valueOf(pairs, QStringLiteral("Provider")).trimmed() == PostgresProvider) {
        const QString port = valueOf(pairs, QStringLiteral("Port")).trimmed();
        return QStringLiteral("%1:%2/%3")
            .arg(valueOf(pairs, QStringLiteral("Server")).trimmed(),
                 port.isEmpty() ? QStringLiteral("5432") : port,
                 valueOf(pairs, QStringLiteral("Database")).trimmed());
    }
    const QString source = valueOf(pairs, QStringLiteral("Data Source")).trimmed();
    return source.isEmpty() ? QString() : QFileInfo(source).absoluteFilePath();
}

// Every path through this method throws, so callers may treat a call to it as the end of their
// statement.
void TDbConnect::RaiseEngineError(const QSqlError& error) {
    if (OnServer()) {
        // Checked first: a session that is gone can neither roll back nor run anything else, so
        // broken_ also keeps CloseConnection from pooling it.
        if (isLostConnection(error)) {
            // The server ended the transaction with the session.
            broken_ = true;
            inTransaction_ = false;
            throw DatabaseError(lostMessage(FilePath(), error), DatabaseError::Kind::Lost);
        }
        // The server refuses every further statement of a transaction after a failure; it is
        // ended here, so the statements still open can be let go.
        if (inTransaction_) {
            // The flag is cleared before the rollback, so a later RollbackUnlessInContext or
            // CommitUnlessInContext sees no transaction.
            inTransaction_ = false;
            Database().rollback();
        }
        const QString state = serverState(error);
        // 55P03 (lock not available) and 40P01 (deadlock detected) are both reported like a locked
        // file.
        if (state == QStringLiteral("55P03") || state == QStringLiteral("40P01"))
            throw DatabaseError(LockedMessage(), DatabaseError::Kind::Locked);
        // 53100 is disk_full, 25006 a read-only transaction, and 42501 missing privilege; the last
        // two are both treated as read-only.
        if (state == QStringLiteral("53100"))
            throw DatabaseError(QStringLiteral("服务器磁盘空间不足"),
                                DatabaseError::Kind::DiskFull);
        if (state == QStringLiteral("25006"))
            throw DatabaseError(QStringLiteral("服务器数据库只读"), DatabaseError::Kind::ReadOnly);
        if (state == QStringLiteral("42501"))
            throw DatabaseError(
                QStringLiteral("没有写入服务器数据库的权限：%1").arg(errorText(error)),
                DatabaseError::Kind::ReadOnly);
        // Any other server failure keeps the engine's text, with the default kind.
        throw DatabaseError(errorText(error));
    }
    const QString path = FilePath();
    // The file is noted as locked, so the next openFile of it does not wait out the busy timeout
    // again.
    if (isLockError(error)) {
        noteLockMet(path);
        throw DatabaseError(TDbConnect::LockedMessage(), DatabaseError::Kind::Locked);
    }
    // Primary SQLite codes: 13 means the disk is full, and 8 means the file is read-only.
    switch (primaryCode(error)) {
    case 13: // SQLITE_FULL
        throw DatabaseError(QStringLiteral("磁盘空间不足"), DatabaseError::Kind::DiskFull);
    case 8: // SQLITE_READONLY
        throw DatabaseError(QStringLiteral("数据库文件只读"), DatabaseError::Kind::ReadOnly);
    default:
        throw DatabaseError(errorText(error));
    }
}

// The name is unique within the process, and it is registered with Qt only when a file or server
// is first opened.
TDbConnect::TDbConnect()
    : name_(QStringLiteral("ledgerev-connection-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
}

TDbConnect::~TDbConnect() {
    // CloseConnection may hand name_ to the idle pool and leave a name that is not registered,
    // hence the contains check before removing.
    CloseConnection();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

std::chrono::milliseconds TDbConnect::CommandTimeout() {
    return commandTimeout;
}

void TDbConnect::SetCommandTimeout(std::chrono::milliseconds timeout) {
    commandTimeout = timeout;
}

QString TDbConnect::LockedMessage() {
    return QStringLiteral("数据库正被其他程序占用，请稍后再试");
}

// Marks the file both as locked (so openFile does not wait) and as reported (so callers can avoid
// reporting it again within LockPauseMs).
void TDbConnect::NoteRefusalReported() {
    noteLockMet(FilePath());
    locksReported()[FilePath()].start();
}

bool TDbConnect::RefusalReportedRecently() const {
    return recently(locksReported(), FilePath());
}

QSqlDatabase TDbConnect::Database() const {
    // Passes false so that looking the connection up never opens it. An unregistered name gives an
    // invalid handle.
    return QSqlDatabase::database(name_, false);
}

bool TDbConnect::Connected() const {
    // False after CloseConnection hands the session to the pool, because name_ then names nothing
    // registered.
    return QSqlDatabase::contains(name_) && Database().isOpen();
}

void TDbConnect::Open() {
    // Opening an open connection does nothing, even when the connection text changed since.
    if (Connected())
        return;
    const auto pairs = parseConnectionString(connectionString_);
    const QString provider = valueOf(pairs, QStringLiteral("Provider")).trimmed();
    if (provider == PostgresProvider) {
        openServer(valueOf(pairs, QStringLiteral("Server")).trimmed(),
                   valueOf(pairs, QStringLiteral("Port")).trimmed(),
                   valueOf(pairs, QStringLiteral("Database")).trimmed(),
                   valueOf(pairs, QStringLiteral("UID")).trimmed(),
                   // The password ends the text and is taken whole, whatever it holds.
                   connectionString_.mid(connectionString_.indexOf(QStringLiteral(";pwd=")) + 5));
        return;
    }
    // Any provider other than the two known ones is refused, with the whole connection text in the
    // message.
    if (provider.compare(JetProvider, Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("不支持的数据库连接“%1”。").arg(connectionString_));
    openFile(valueOf(pairs, QStringLiteral("Data Source")).trimmed());
}

void TDbConnect::openFile(const QString& path) {
    // The dialect is set before any check, so even a failed open leaves the connection translating
    // for SQLite.
    dialect_ = SqlDialect::Sqlite;
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        throw DatabaseError(QStringLiteral("找不到数据库文件“%1”。").arg(path));
    {
        // A name that is already registered, for example after an earlier failed open, is reused
        // and not added twice.
        QSqlDatabase db = QSqlDatabase::contains(name_)
                              ? Database()
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        if (!db.isValid())
            throw DatabaseError(QStringLiteral("数据库驱动不可用。"));
        // The URI's mode never includes "create": a file that vanished meanwhile stays
        // missing instead of being replaced by an empty database.
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(readOnly_ ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // A file found locked a moment ago is not waited for again.
        const qint64 wait =
            recently(locksMet(), file.absoluteFilePath()) ? 0 : commandTimeout.count();
        QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(wait);
        if (readOnly_)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open())
            throw DatabaseError(
                QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, errorText(db.lastError())));
    }

    // The engine reads the file lazily: make it read the header and the schema now, so a
    // file that is no database of this program is recognised before anything is read or
    // written. An empty file reads as an empty database: it holds no applicant table.
    QString failure;
    bool locked = false;
    bool foreign = false;
    {
        QSqlQuery check(Database());
        // Counting the applicant table forces the header and schema to be read. A locked file
        // fails here rather than at the first real statement.
        if (!check.exec(QStringLiteral(
                "select count(*) from sqlite_master where type='table' and name='t_grzl'"))) {
            failure = errorText(check.lastError());
            locked = isLockError(check.lastError());
        } else if (!check.next() || check.value(0).toInt() == 0) {
            foreign = true;
        } else if (readOnly_) {
            // Read-only opens also run an integrity check, whose single result must be exactly
            // "ok". The first problem line, or the error text, becomes the failure.
            if (!check.exec(QStringLiteral("pragma quick_check")) || !check.next() ||
                check.value(0).toString() != QStringLiteral("ok"))
                failure = check.lastError().isValid() ? errorText(check.lastError())
                                                      : check.value(0).toString();
        }
    }
    // The order matters: a lock is reported before the foreign and damaged cases, because a locked
    // file also fails the check query.
    if (locked) {
        Database().close();
        noteLockMet(file.absoluteFilePath());
        throw DatabaseError(LockedMessage(), DatabaseError::Kind::Locked);
    }
    if (foreign) {
        Database().close();
        throw DatabaseError(QStringLiteral("文件“%1”不是本程序的数据库。").arg(path),
                            DatabaseError::Kind::Foreign);
    }
    if (!failure.isEmpty()) {
        Database().close();
        throw DatabaseError(
            QStringLiteral("文件“%1”不是有效的数据库或已损坏：%2").arg(path, failure));
    }
    // A successful open clears any earlier lock note, so the next open waits the full timeout
    // again.
    locksMet().remove(file.absoluteFilePath());
}

namespace {

// Closed server connections of this thread, waiting to be taken up again: the connection's
// name and the connection text it was opened with. The last thread's connections are closed
// with it; the user-interface thread's when the application ends.
struct IdleServerConnection {
    // The Qt connection name the session is registered under while it waits.
    QString name;
    // A session is taken up again only by a TDbConnect whose connection text is exactly equal.
    QString connectionText;
    std::chrono::milliseconds lockTimeout; // the command time-out the session waits with
};

// At most this many sessions wait per thread. CloseConnection closes any session beyond that.
constexpr qsizetype IdleServerConnectionsKept = 4;

void closeServerConnection(const QString& name) {
    {
        // The handle lives in its own scope because Qt's removeDatabase expects no copy of the
        // connection to remain.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

struct IdleServerConnections {
    QList<IdleServerConnection> connections;
    ~IdleServerConnections() { closeAll(); }
    void closeAll() {
        for (const IdleServerConnection& idle : std::as_const(connections))
            closeServerConnection(idle.name);
        connections.clear();
    }
};

IdleServerConnections& idleServerConnections() {
    // One pool per thread, destroyed with its thread.
    thread_local IdleServerConnections idle;
    static std::once_flag closedAtExit;
    // Only the first call from the user-interface thread registers the post routine. It closes
    // that thread's pool when QCoreApplication is destroyed, before thread-local storage goes
    // away.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        std::call_once(closedAtExit,
                       [] { qAddPostRoutine([] { idleServerConnections().closeAll(); }); });
    return idle;
}

} // namespace

void TDbConnect::CloseIdleConnections() {
    idleServerConnections().closeAll();
}

bool TDbConnect::takeUpIdleServerConnection() {
    auto& idle = idleServerConnections().connections;
    while (true) {
        // Several sessions may match. Each is tried in turn until one answers or none is left.
        const auto found = std::find_if(idle.begin(), idle.end(), [this](const auto& connection) {
            return connection.connectionText == connectionString_;
        });
        if (found == idle.end())
            return false;
        const QString name = found->name;
        const bool sameTimeout = found->lockTimeout == commandTimeout;
        idle.erase(found);
        // This object's own registered name is dropped, and from here on it uses the pooled
        // session's name.
        if (QSqlDatabase::contains(name_))
            QSqlDatabase::removeDatabase(name_);
        name_ = name;
        broken_ = false;
        try {
            // The session still waits with the timeout it had when pooled, so it is set again only
            // when the shared timeout has changed.
            if (!sameTimeout)
                setLockTimeout();
            // Doubles as a liveness probe. A lost session moves the loop on to the next match,
            // while any other error propagates with the taken session kept as name_.
            checkServerTables();
            return true;
        } catch (const DatabaseError& error) {
            if (error.kind() != DatabaseError::Kind::Lost)
                throw;
            // The server ended the waiting session meanwhile: open a fresh one.
            closeServerConnection(name_);
            // The new name is not registered, so openServer will add a fresh connection if no
            // pooled one works.
            name_ = QStringLiteral("ledgerev-connection-%1")
                        .arg(connectionCounter.fetchAndAddRelaxed(1));
        }
    }
}

void TDbConnect::openServer(const QString& host, const QString& port, const QString& database,
                            const QString& user, const QString& password) {
    // Reset before reuse is tried: a taken-up session had its temporary tables discarded before it
    // was pooled.
    dialect_ = SqlDialect::Postgres;
    broken_ = false;
    madeTemporaryTables_ = false;
    if (takeUpIdleServerConnection())
        return;
    {
        QSqlDatabase db = QSqlDatabase::contains(name_)
                              ? Database()
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        if (!db.isValid())
            throw DatabaseError(QStringLiteral("没有连接PostgreSQL服务器的数据库驱动。"));
        db.setHostName(host);
        if (!port.isEmpty()) {
            bool ok = false;
            const int number = port.toInt(&ok);
            // Example: "5432" is accepted; "0", "70000" or "54a" are refused before any connection
            // is tried.
            if (!ok || number < 1 || number > 65535)
                throw DatabaseError(QStringLiteral("端口“%1”不是有效的端口号。").arg(port));
            db.setPort(number);
        }
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        // connect_timeout is in seconds, so an unreachable server fails after about 10 s instead
        // of the client library's default.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=tessarine"));
        // A connection that fails to open is reported as lost, the same kind a dropped session
        // gives.
        if (!db.open())
            throw DatabaseError(QStringLiteral("无法连接数据库服务器“%1”：%2")
                                    .arg(FilePath(), errorText(db.lastError())),
                                DatabaseError::Kind::Lost);
        QSqlQuery setup(db);
        // Raises the threshold of server messages the client receives to warnings.
        if (!setup.exec(QStringLiteral("set client_min_messages = warning")))
            RaiseEngineError(setup.lastError());
        // Runs only after the session is set up, because the lock timeout depends on the shared
        // command timeout.
        setLockTimeout();
    }
    try {
        checkServerTables();
    } catch (const DatabaseError&) {
        // The connection is closed but stays registered under name_. The destructor or the next
        // Open deals with it.
        Database().close();
        throw;
    }
}

void TDbConnect::setLockTimeout() {
    // Waiting for rows another workstation holds ends like waiting for a locked file.
    QSqlQuery setup(Database());
    // The server reads a plain number as milliseconds: 30000 gives a 30 s lock wait.
    if (!setup.exec(QStringLiteral("set lock_timeout = %1").arg(commandTimeout.count())))
        RaiseEngineError(setup.lastError());
}

void TDbConnect::checkServerTables() {
    QSqlQuery check(Database());
    // to_regclass gives null rather than an error when the table is missing, so the query succeeds
    // either way.
    if (!check.exec(QStringLiteral("select to_regclass('t_grzl') is not null")) || !check.next())
        RaiseEngineError(check.lastError());
    // With requireProgramTables_ false, the query only proves that the session answers.
    if (requireProgramTables_ && !check.value(0).toBool())
        throw DatabaseError(QStringLiteral("服务器数据库“%1”中没有本程序的表。").arg(FilePath()),
                            DatabaseError::Kind::Foreign);
}

void TDbConnect::CloseConnection() {
    if (!QSqlDatabase::contains(name_))
        return;
    // An open transaction is rolled back before the session is closed or pooled, so no pooled
    // session carries one.
    RollbackUnlessInContext();
    // File connections, broken sessions and unopened ones are closed rather than pooled, but they
    // stay registered under name_.
    if (!OnServer() || broken_ || !Database().isOpen()) {
        Database().close();
        return;
    }
    if (madeTemporaryTables_) {
        QSqlQuery discard(Database());
        // Temporary tables would otherwise be visible to the next user of the pooled session. If
        // discarding fails, the session is closed instead.
        if (!discard.exec(QStringLiteral("discard temp"))) {
            Database().close();
            return;
        }
        madeTemporaryTables_ = false;
    }
    auto& idle = idleServerConnections().connections;
    if (idle.size() >= IdleServerConnectionsKept) {
        Database().close();
        return;
    }
    // The timeout is stored with the session, so takeUpIdleServerConnection knows whether to set
    // the lock timeout again.
    idle.append({name_, connectionString_, commandTimeout});
    // The name now belongs to the pool; this object keeps a fresh one that names nothing.
    name_ = QStringLiteral("ledgerev-connection-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

int TDbConnect::Execute(const QString& statement) {
    if (!Connected())
        throw DatabaseError(QStringLiteral("数据库连接未打开。"));
    const QString translated = TranslateStatement(statement, dialect_);
    static const QRegularExpression temporaryTable(
        QStringLiteral("^\\s*create\\s+(temp|temporary)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    // Sticky: once any statement created a temporary table, CloseConnection discards them before
    // pooling.
    madeTemporaryTables_ = madeTemporaryTables_ || temporaryTable.match(translated).hasMatch();
    QSqlQuery query(Database());
    if (!query.exec(translated))
        RaiseEngineError(query.lastError());
    // Qt gives -1 when the count cannot be determined.
    return query.numRowsAffected();
}

TDataPacket TDbConnect::Query(const QString& statement) {
    if (!Connected())
        throw DatabaseError(QStringLiteral("数据库连接未打开。"));
    const QString translated = TranslateStatement(statement, dialect_);
    QSqlQuery query(Database());
    // Forward-only, so the driver need not keep rows already read; readResult reads each row once.
    query.setForwardOnly(true);
    if (!query.exec(translated))
        RaiseEngineError(query.lastError());
    try {
        return readResult(query);
    } catch (const DatabaseError&) {
        // Reached only when stepping through the rows failed. The error is classified again, for
        // example as a lock, and RaiseEngineError always throws, so no value is returned here.
        RaiseEngineError(query.lastError());
    }
}

TDataPacket TDbConnect::Query(const QString& statement, const QVariantList& values) {
    if (!Connected())
        throw DatabaseError(QStringLiteral("数据库连接未打开。"));
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.prepare(TranslateStatement(statement, dialect_)))
        RaiseEngineError(query.lastError());
    // The values bind by position: the i-th value fills the i-th placeholder. Strings go through
    // boundValue.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), boundValue(values[i]));
    if (!query.exec())
        RaiseEngineError(query.lastError());
    try {
        return readResult(query);
    } catch (const DatabaseError&) {
        RaiseEngineError(query.lastError());
    }
}

// Always starts a transaction when connected and returns 1. ApplyBatch calls it only when
// InTransaction() is false.
int TDbConnect::BeginUnlessInContext() {
    if (!Connected())
        throw DatabaseError(QStringLiteral("数据库连接未打开。"));
    QSqlDatabase db = Database();
    if (!db.transaction())
        RaiseEngineError(db.lastError());
    inTransaction_ = true;
    return 1;
}

void TDbConnect::CommitUnlessInContext() {
    QSqlDatabase db = Database();
    if (!inTransaction_)
        throw DatabaseError(QStringLiteral("没有可提交的事务。"));
    // When the commit fails, inTransaction_ is still set, so on the server RaiseEngineError rolls
    // back and clears it.
    if (!db.commit())
        RaiseEngineError(db.lastError());
    inTransaction_ = false;
}

void TDbConnect::RollbackUnlessInContext() {
    if (!inTransaction_)
        return;
    // Cleared first, and the rollback's result is ignored, so this method never throws on its own
    // account.
    inTransaction_ = false;
    // The engine may have ended the transaction itself after a failure; there is nothing
    // left to undo then.
    Database().rollback();
}

void TAdoRecordData::OpenCommand(TDbConnect& connection, const QString& commandText) {
    // Close clears the previous rows, deleted keys, table and connection first, so even a failed
    // open leaves the data set closed.
    Close();
    static const QRegularExpression selectStart(QStringLiteral("^\\s*select\\s"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Only the first "from name" is taken as the table the rows are written back to.
    static const QRegularExpression fromTable(QStringLiteral("\\sfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = selectStart.match(commandText);
    const QRegularExpressionMatch table = fromTable.match(commandText);
    if (!start.hasMatch() || !table.hasMatch())
        throw DatabaseError(QStringLiteral("只能在一个表的查询上编辑记录：%1").arg(commandText));

    QString keyed = commandText;
    // Example: "select * from t_grzl" becomes "select rowid as ledgerev_row_key, * from t_grzl" on
    // a file, or uses ctid::text on the server.
    keyed.replace(
        start.capturedStart(), start.capturedLength(),
        QStringLiteral("select %1 as %2, ")
            .arg(connection.OnServer() ? QStringLiteral("ctid::text") : QStringLiteral("rowid"),
                 RowKeyColumn));
    TDataPacket packet = connection.Query(keyed);

    QList<Row> rows;
    rows.reserve(packet.rows.size());
    for (QList<QVariant>& values : packet.rows) {
        Row row;
        // Removing the key column from every row, and its name at the next step, keeps values
        // aligned with fieldNames.
        const QVariant key = values.takeFirst();
        row.key = connection.OnServer() ? keyOfRowPosition(key.toString()) : key.toLongLong();
        row.values = std::move(values);
        rows.append(std::move(row));
    }
    packet.fieldNames.removeFirst();
    load(packet.fieldNames, std::move(rows));
    // Only the connection's address is kept and Close simply forgets it, so the connection must
    // outlive the open data set.
    connection_ = &connection;
    table_ = table.captured(1);
}

void TAdoRecordData::rowDeleted(const Row& row) {
    // Deleted rows are remembered by key and deleted in the next ApplyBatch.
    deletedKeys_.append(row.key);
}

void TAdoRecordData::Close() {
    clear();
    connection_ = nullptr;
    table_.clear();
    deletedKeys_.clear();
}

void TAdoRecordData::ApplyBatch() {
    if (!Active() || !connection_ || !connection_->Connected())
        throw DatabaseError(QStringLiteral("数据集未打开。"));
    // Post runs first, so a pending edit is included in the rows written.
    Post();
    QSqlDatabase db = connection_->Database();
    const bool onServer = connection_->OnServer();
    // Server names are lowercased before quoting, because the server folds unquoted names to lower
    // case and escapeIdentifier quotes them.
    const QString table = onServer ? table_.toLower() : table_;
    const QString escapedTable = db.driver()->escapeIdentifier(table, QSqlDriver::TableName);
    auto column = [&](qsizetype i) {
        const QString name = onServer ? fieldNames_.at(i).toLower() : fieldNames_.at(i);
        return db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
    };
    // The row a key names; on the server its position, which changes with every write.
    auto rowWhere = [onServer](qint64 key) {
        // ctid changes with every update, so each server update returns the new position and the
        // key is refreshed after the batch.
        return onServer ? QStringLiteral(" where ctid=%1::tid").arg(rowPositionOfKey(key))
                        : QStringLiteral(" where rowid=%1").arg(key);
    };
    const QString returning = onServer ? QStringLiteral(" returning ctid::text") : QString();
    auto run = [this, onServer](QSqlQuery& query) {
        if (!query.exec())
            connection_->RaiseEngineError(query.lastError());
        // On the server, 0 rows means the stored position no longer names the row: another session
        // changed or deleted it since it was read. Files get no such check.
        if (onServer && query.numRowsAffected() == 0)
            throw DatabaseError(QStringLiteral("要保存的记录已被其他用户修改或删除，没有保存。"
                                               "请重新打开后再保存。"),
                                DatabaseError::Kind::Conflict);
    };
    auto newKey = [onServer](QSqlQuery& query) {
        if (onServer)
            return query.next() ? keyOfRowPosition(query.value(0).toString()) : qint64(0);
        // Only appended rows use this on a file, because a rowid does not change when its row is
        // updated.
        return query.lastInsertId().toLongLong();
    };

    // Inside a caller's transaction the batch neither commits nor rolls back; the caller does.
    const bool ownTransaction = !connection_->InTransaction();
    if (ownTransaction)
        connection_->BeginUnlessInContext();
    QList<std::pair<qsizetype, qint64>> newKeys;
    try {
        // Deletions go first, then inserts and updates in row order.
        for (const qint64 key : std::as_const(deletedKeys_)) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("delete from %1").arg(escapedTable) + rowWhere(key));
            run(query);
        }
        for (qsizetype r = 0; r < rows_.size(); ++r) {
            const Row& row = rows_.at(r);
            if (row.state == RowState::Stored)
                continue;
            QStringList names;
            QList<QVariant> values;
            for (qsizetype c = 0; c < fieldNames_.size(); ++c) {
                // Only columns assigned since the last batch are written. Other columns keep their
                // stored or default values.
                if (row.assigned.at(c)) {
                    names.append(column(c));
                    values.append(boundValue(row.values.at(c)));
                }
            }
            QSqlQuery query(db);
            if (row.state == RowState::Appended) {
                // An appended row with nothing assigned is still inserted, with the table's
                // defaults.
                if (names.isEmpty()) {
                    query.prepare(
                        QStringLiteral("insert into %1 default values").arg(escapedTable) +
                        returning);
                } else {
                    const QStringList marks(names.size(), QStringLiteral("?"));
                    query.prepare(QStringLiteral("insert into %1(%2) values(%3)")
                                      .arg(escapedTable, names.join(QLatin1Char(',')),
                                           marks.join(QLatin1Char(','))) +
                                  returning);
                }
            } else {
                // A modified row with nothing assigned needs no statement, and its key stays as it
                // was.
                if (names.isEmpty())
                    continue;
                for (QString& name : names)
                    name += QStringLiteral("=?");
                query.prepare(QStringLiteral("update %1 set %2")
                                  .arg(escapedTable, names.join(QLatin1Char(','))) +
                              rowWhere(row.key) + returning);
            }
            for (const QVariant& value : std::as_const(values))
                query.addBindValue(value);
            run(query);
            // Every server update also yields a new key, because its position moved.
            if (row.state == RowState::Appended || onServer)
                newKeys.append({r, newKey(query)});
        }
        if (ownTransaction)
            connection_->CommitUnlessInContext();
    } catch (const DatabaseError&) {
        if (ownTransaction)
            connection_->RollbackUnlessInContext();
        throw;
    }

    // Keys are written back only after the commit, or after the last statement when the caller
    // owns the transaction.
    for (const auto& [r, key] : newKeys)
        rows_[r].key = key;
    // After the batch every row counts as stored, with no column assigned.
    for (Row& row : rows_) {
        row.state = RowState::Stored;
        row.assigned.fill(false);
    }
    deletedKeys_.clear();
}
