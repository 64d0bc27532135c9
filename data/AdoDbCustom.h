#pragma once

#include "DatabaseError.h"
#include "MemoryDataSet.h"
#include "Statements.h"
#include "SystemInfo.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <chrono>

// The connection text for a database kind and a database path or name, exactly in the
// forms the program has always written; the empty text for a kind no form exists for.
QString BuildConnectionString(TDbKind kind, const QString& name);

// One short-lived connection to a database. Every database operation creates one, opens
// it, works and lets it go; each instance has a connection name of its own that is
// removed when it is destroyed.
//
// The connection text is parsed as "name=value" pairs; provider "Microsoft.Jet.OLEDB.4.0"
// opens the "Data Source" file with the SQLite engine, provider "PostgreSQL" the office's
// database on a PostgreSQL server ("Server", "Port", "Database", "UID", "pwd"). Opening a file that
// does not exist fails (nothing ever creates an empty database by accident), and so does opening a
// file that is not a database of this program (an empty file, one without the applicant tables) or
// is damaged. A statement waiting on a database another program holds locked gives up after the
// command time-out with a DatabaseError of kind Locked; for a short pause after that, the same file
// is not waited for again, so a window that reads several times while the lock lasts waits once,
// not once per read.
//
// Server connections are costly to open over a network, so a closed one goes back to a small
// pool of its thread and the next connection with the same text takes it up again, checked
// first; its temporary tables are dropped on the way. A connection the server broke off is
// never reused: its failures are DatabaseErrors of kind Lost.
class TDbConnect {
public:
    TDbConnect();
    ~TDbConnect();
    TDbConnect(const TDbConnect&) = delete;
    TDbConnect& operator=(const TDbConnect&) = delete;

    void SetConnectionString(const QString& text) { connectionString_ = text; }
    QString ConnectionString() const { return connectionString_; }
    // A connection opened read-only is for a file from outside that is only read (a
    // submission file being imported): it refuses every change, and the whole file is
    // checked (quick_check) before it is used. The program's own database is never opened
    // this way, so it is not scanned at every open.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }

    // Raises DatabaseError when the database cannot be opened.
    void Open();
    // A server database without the program's tables is refused by Open, unless this is
    // switched off for the one connection that creates them.
    void SetRequireProgramTables(bool require) { requireProgramTables_ = require; }
    // Which engine the open connection speaks to; the file's until a server is opened.
    SqlDialect Dialect() const { return dialect_; }
    bool OnServer() const { return dialect_ == SqlDialect::Postgres; }
    bool Connected() const;
    // Rolls back a transaction left open, then closes.
    void CloseConnection();

    // Executes one statement (after TranslateStatement) and returns the number of rows it
    // changed; raises DatabaseError on failure.
    int Execute(const QString& statement);
    // Runs a select (after TranslateStatement) and returns its complete result; raises
    // DatabaseError on failure.
    TDataPacket Query(const QString& statement);
    // The same with values bound to the statement's "?" placeholders, in order.
    TDataPacket Query(const QString& statement, const QVariantList& values);

    // There is no surrounding transaction context in this program: the three always act.
    // BeginUnlessInContext returns the nesting level, 1.
    int BeginUnlessInContext();
    void CommitUnlessInContext();
    void RollbackUnlessInContext();
    bool InTransaction() const { return inTransaction_; }

    // The open database, for the layer's own statements.
    QSqlDatabase Database() const;

    // How long a statement waits on a locked database before it fails; 30 s unless changed.
    // Applies to connections opened afterwards, server connections taken up again included.
    static std::chrono::milliseconds CommandTimeout();
    static void SetCommandTimeout(std::chrono::milliseconds timeout);

    // Closes the server connections this thread keeps for taking up again: when the server
    // settings change, and before a check that no connection is left.
    static void CloseIdleConnections();

    // The text of every failure because another program holds the database locked.
    static QString LockedMessage();
    // Remembers that this connection's file has just been reported to the user as locked or
    // as no database of this program: reads failing on it the same way during the pause
    // after this are not waited for and not reported again (see RefusalReportedRecently).
    void NoteRefusalReported();
    // Whether this connection's file was reported so a moment ago.
    bool RefusalReportedRecently() const;

    // The absolute path of the file the connection text names; for a server, its address and
    // database ("host:port/database"), which is what messages name.
    QString FilePath() const;

    // Raises the engine's error of a statement on this connection. The causes a user can do
    // something about are named in words; any other failure carries the engine's own text.
    [[noreturn]] void RaiseEngineError(const QSqlError& error);

private:
    void openFile(const QString& path);
    void openServer(const QString& host, const QString& port, const QString& database,
                    const QString& user, const QString& password);
    bool takeUpIdleServerConnection();
    void checkServerTables();
    void setLockTimeout();

    QString name_;
    QString connectionString_;
    SqlDialect dialect_ = SqlDialect::Sqlite;
    bool readOnly_ = false;
    bool inTransaction_ = false;
    bool requireProgramTables_ = true;
    bool broken_ = false;
    bool madeTemporaryTables_ = false;
};

// A data set bound to one table for writing rows back: OpenCommand runs a select on that
// table, rows are changed in memory (Edit / Append, field assignment, Post, Delete) and
// ApplyBatch writes every changed, appended and deleted row with bound parameters (binary
// values as BLOBs, texts made valid by ValidText) in one transaction. Rows are identified by the
// engine's row identity (the file's rowid, the server's row position ctid), so the select may
// name any columns of the one table it reads. On the server a row that another workstation
// changed or removed since it was read no longer has the position it was read at: writing it
// then fails with a DatabaseError of kind Conflict, and nothing is written.
class TAdoRecordData : public TMemoryDataSet {
public:
    TAdoRecordData() = default;

    // Closes the data set if open, binds it to the connection and opens the select.
    // Raises DatabaseError.
    void OpenCommand(TDbConnect& connection, const QString& commandText);
    // Writes all pending changes of all rows; inside the connection's transaction when one
    // is open, otherwise in one of its own. Raises DatabaseError (nothing is written then).
    void ApplyBatch();
    void Close();

    // The table the data set writes to.
    QString TableName() const { return table_; }

private:
    void rowDeleted(const Row& row) override;

    TDbConnect* connection_ = nullptr;
    QString table_;
    QList<qint64> deletedKeys_;
};
