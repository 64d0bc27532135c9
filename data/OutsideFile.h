#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>

class OperationProgress;
class TDbConnect;
struct sqlite3;
struct sqlite3_stmt;

// Reading database files that come from outside (a submission file from another computer,
// by USB stick or mail) as untrusted input: the connection is read-only and never leaves a
// file beside the one it reads, the engine runs in defensive mode with the schema's code
// untrusted, views and triggers off, record sizes checked, no function of the program, and
// every statement is ended when it costs more than its limits or the user cancels.
//
// Failures raise DatabaseError with a plain reason; the engine's own words, when they help
// support, follow on a further line. A statement the user cancelled raises OperationCancelled.

// What one statement may cost before it is ended.
struct StatementLimits {
    qint64 steps = 0;                 // engine instructions; 0: no bound
    std::chrono::milliseconds time{}; // 0: no bound

    // Generous bounds for reading a file of the given size: far beyond what reading every
    // row takes, so only a statement that runs away meets them.
    static StatementLimits ForFile(qint64 bytes);
};

// One row of a result with every value as the engine stores it. Valid only while the
// visitor it is handed to runs.
class StoredRow {
public:
    enum class Type { Integer, Real, Text, Blob, Null };

    explicit StoredRow(sqlite3_stmt* statement) : statement_(statement) {}
    int count() const;
    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The stored bytes of a text (UTF-8, as stored, zero bytes included) or a BLOB; type,
    // when the caller has it, spares asking the engine again.
    QByteArrayView bytes(int column) const { return bytes(column, type(column)); }
    QByteArrayView bytes(int column, Type type) const;
    QString text(int column) const;

private:
    sqlite3_stmt* statement_;
};

// The counter and the deadline the engine checks while a statement runs.
class StatementBudget;

// A read-only connection of its own to a database file, on the engine itself.
class SqliteReader {
public:
    enum class Origin {
        Outside, // a file from outside: untrusted, read as it lies, never waited for
        Own,     // the program's own database: may be in use, waited for as every connection
    };

    // Opens the file; raises DatabaseError when it cannot be opened. progress, when given,
    // is asked at every check of the limits whether the user cancelled.
    SqliteReader(const QString& path, Origin origin, StatementLimits limits = {},
                 OperationProgress* progress = nullptr);
    ~SqliteReader();
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;

    // Runs a statement, binding the texts to its parameters in order, and hands every row to
    // visit as it is read; nothing of the result is kept.
    void forEachRow(const QString& statement, const QStringList& texts,
                    const std::function<void(const StoredRow&)>& visit);
    // The whole result, for small ones; values as the Qt driver gives them.
    QList<QList<QVariant>> rows(const QString& statement, const QStringList& texts = {});
    // Runs a statement once per text, binding it, in one transaction: filling a temporary
    // table (the own database only; a file from outside refuses every change).
    void executeForEach(const QString& statement, const QStringList& texts);
    void execute(const QString& statement);

private:
    // Prepares the statement once and runs it once per list of texts bound to it.
    void run(const QString& statement, const QList<QStringList>& bindings,
             const std::function<void(const StoredRow&)>& visit);
    [[noreturn]] void raise(int code, const QString& statement);

    sqlite3* db_ = nullptr;
    Origin origin_;
    std::unique_ptr<StatementBudget> budget_;
};

// Attaches a file from outside to one of the program's connections for statements that copy
// from it inside the engine, with the protections of SqliteReader on the whole connection
// (the file read as it lies, defensive mode, untrusted schema code, no views, limits on every
// statement, the user's cancel). The connection must hold no function of the program. The
// file is detached when the attachment goes.
class OutsideAttachment {
public:
    OutsideAttachment(TDbConnect& connection, const QString& path, const QString& schemaName,
                      StatementLimits limits, OperationProgress* progress);
    ~OutsideAttachment();
    OutsideAttachment(const OutsideAttachment&) = delete;
    OutsideAttachment& operator=(const OutsideAttachment&) = delete;

    // Runs one statement on the connection within the limits. Raises DatabaseError, or
    // OperationCancelled when the user cancelled.
    void execute(const QString& statement);

private:
    TDbConnect& connection_;
    sqlite3* db_ = nullptr;
    QString schemaName_;
    std::unique_ptr<StatementBudget> budget_;
};

// Bounds the memory the engine may take in the whole process while it lives.
class EngineHeapLimit {
public:
    explicit EngineHeapLimit(qint64 bytes);
    ~EngineHeapLimit();
    EngineHeapLimit(const EngineHeapLimit&) = delete;
    EngineHeapLimit& operator=(const EngineHeapLimit&) = delete;

private:
    qint64 previous_;
};

// The URI that opens a file from outside read-only and as it lies: no lock, no journal, no
// shared-memory file beside it.
QString OutsideFileUri(const QString& path);
