#pragma once

#include "AdoDbCustom.h"
#include "MemoryDataSet.h"

#include <QStringList>
#include <functional>

// How windows read and write the database.
//
// Reading: compose a select with SelectSql, call OpenQuery, load the packet into a
// TCustomRecordSet with SetData and walk it with First/Next/Eof and FieldByName.
// Writing: compose statements with InsertSql, UpdateSql and DeleteSql and run each with
// ExecSql. Values go into statements only through QuotedValue and BareNumber.

// Rows of a data packet held in memory: navigation, field access and local editing.
// Nothing done to it is written to the database.
class TCustomRecordSet : public TMemoryDataSet {
public:
    TCustomRecordSet() = default;

    void Close();
    // The complete contents, local changes included.
    TDataPacket GetData() const;
    // Replaces the contents by the packet; the rows can then be edited locally.
    void SetData(const TDataPacket& packet);
};

// A record set filled by a select on a connection.
class TCustomRecordSetQuery : public TCustomRecordSet {
public:
    // Loads the complete result of the select. On failure the record set is closed,
    // LastSql cleared and the DatabaseError passed on.
    void OpenSql(TDbConnect& connection, const QString& statement);
    // The statement of the last successful OpenSql.
    QString LastSql() const { return lastSql_; }

private:
    QString lastSql_;
};

// Runs a select on a connection of its own and hands out its complete result. A blank
// statement gives false without touching the database; any failure shows the error's own
// text in one message box (caption ApplicationTitle, OK button) and gives false. A database
// locked by another program, or a file that is no database of this program, is reported
// once: reads that fail on it the same way right after the report give false without a
// second message.
bool OpenQuery(const QString& statement, TDataPacket& packet);

// Runs one statement in a transaction on a connection of its own; true when it ran and
// was committed. A blank statement gives false; a failure is rolled back, shown to nobody,
// and gives false. When failure is given it receives the reason of a failure, the cause
// in words (locked, disk full, read-only) or the engine's own text.
bool ExecSql(const QString& statement, QString* failure = nullptr);

// Runs the statements in order in one transaction on one connection: either all take
// effect or none does. An empty list or a blank statement gives false. When failure is
// given it receives the reason of a failure.
bool ExecSqlList(const QStringList& statements, QString* failure = nullptr);

// Runs work on one connection to the local database inside one transaction. Everything work
// does through that connection (Execute, Query, the ApplyBatch of a TAdoRecordData opened on
// it) takes effect together when work returns, and none of it when work raises: the
// transaction is rolled back and the DatabaseError passed on with the engine's reason. For a
// window's save that writes several tables.
void WriteInTransaction(const std::function<void(TDbConnect&)>& work);

// A window's save: runs work as WriteInTransaction does and gives the empty text when
// everything was committed, otherwise the cause of the failure (nothing of work is stored
// then): "数据库正被其他程序占用，请稍后再试", "磁盘空间不足", "数据库文件只读" or the
// engine's own text.
QString WriteWhole(const std::function<void(TDbConnect&)>& work);

// Shows the one message that ends a window's save which did not store everything, and
// returns whether it stored everything. leftOut names the parts left out for a reason of
// their own, under heading (the window's own words). refusal is the cause WriteWhole gave:
// the message then says first that nothing was stored and why, without asking for changes.
bool ReportSave(const QStringList& leftOut, const QString& refusal, const QString& heading,
                const QString& caption);

// A connection to the local database of SystemInfo, open. Raises DatabaseError.
void OpenLocalDatabase(TDbConnect& connection);
