/*
 * Windows read and write the local database through this code: a select's whole result is copied
 * into an in-memory record set by way of a data packet, and writes run inside one transaction on a
 * connection of their own. OpenQuery and WriteInTransaction each open a local TDbConnect with
 * OpenLocalDatabase. ExecSqlList, ExecSql and WriteWhole all go through WriteInTransaction and
 * turn a DatabaseError into false or a reason text. ReportSave then shows what a save left out.
 */
#include "RecordSetCustom.h"

#include "Prompter.h"
#include "SystemInfo.h"

void TCustomRecordSet::Close() {
    clear();
}

TDataPacket TCustomRecordSet::GetData() const {
    TDataPacket packet;
    packet.fieldNames = fieldNames_;
    packet.rows.reserve(rows_.size());
    for (const Row& row : rows_)
        packet.rows.append(row.values);
    return packet;
}

void TCustomRecordSet::SetData(const TDataPacket& packet) {
    QList<Row> rows;
    rows.reserve(packet.rows.size());
    for (const QList<QVariant>& values : packet.rows) {
        Row row;
        row.values = values;
        // The resize pads a short row with null values and cuts a long one, so every row has one
        // value per field name. For example, two names and three values keep the first two values.
        row.values.resize(packet.fieldNames.size());
        rows.append(std::move(row));
    }
    load(packet.fieldNames, std::move(rows));
}

void TCustomRecordSetQuery::OpenSql(TDbConnect& connection, const QString& statement) {
    try {
        Close();
        SetData(connection.Query(statement));
        // Set only after SetData succeeded, so LastSql never names a statement whose result was
        // not loaded.
        lastSql_ = statement;
    } catch (const DatabaseError&) {
        Close();
        lastSql_.clear();
        throw;
    }
}

void OpenLocalDatabase(TDbConnect& connection) {
    connection.SetConnectionString(BuildConnectionString(SystemInfo.DbKind, SystemInfo.DbPath));
    connection.Open();
}

bool OpenQuery(const QString& statement, TDataPacket& packet) {
    const QString text = statement.trimmed();
    if (text.isEmpty())
        return false;
    TDbConnect connection;
    try {
        OpenLocalDatabase(connection);
        TCustomRecordSetQuery query;
        query.OpenSql(connection, text);
        packet = query.GetData();
        return true;
    } catch (const DatabaseError& error) {
        // A Failure is shown every time. Any other kind is shown only while
        // RefusalReportedRecently is false.
        if (error.kind() == DatabaseError::Kind::Failure) {
            AskBox(error.message(), ApplicationTitle, BoxFlags::Ok);
        } else if (!connection.RefusalReportedRecently()) {
            AskBox(error.message(), ApplicationTitle, BoxFlags::Ok);
            // Counted from the moment the user has read it, so the reads that follow fail
            // at once and quietly.
            connection.NoteRefusalReported();
        }
        return false;
    }
}

void WriteInTransaction(const std::function<void(TDbConnect&)>& work) {
    TDbConnect connection;
    try {
        OpenLocalDatabase(connection);
        connection.BeginUnlessInContext();
        work(connection);
        connection.CommitUnlessInContext();
    } catch (...) {
        connection.RollbackUnlessInContext();
        throw;
    }
}

QString WriteWhole(const std::function<void(TDbConnect&)>& work) {
    try {
        WriteInTransaction(work);
        return QString();
    } catch (const DatabaseError& error) {
        // An empty message is replaced by a fixed text, because the empty string is what tells the
        // caller the save succeeded.
        return error.message().isEmpty() ? QStringLiteral("数据库没有说明原因") : error.message();
    }
}

bool ReportSave(const QStringList& leftOut, const QString& refusal, const QString& heading,
                const QString& caption) {
    // Nothing left out and no refusal: no box, true.
    if (leftOut.isEmpty() && refusal.isEmpty())
        return true;
    QStringList lines;
    if (!refusal.isEmpty())
        lines << QStringLiteral("保存失败，本次的内容都没有保存。原因：") + refusal;
    if (!leftOut.isEmpty())
        lines << heading << leftOut;
    AskBox(lines.join(QLatin1Char('\n')), caption, BoxFlags::Ok);
    return false;
}

bool ExecSqlList(const QStringList& statements, QString* failure) {
    // Stores the reason only when failure was given and always gives false, so each exit can
    // return it directly.
    const auto fail = [failure](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    if (statements.isEmpty())
        return fail(QStringLiteral("没有要执行的语句。"));
    // Every statement is checked before any runs, so a blank third statement stops the first two
    // from running at all.
    for (const QString& statement : statements) {
        if (statement.trimmed().isEmpty())
            return fail(QStringLiteral("没有要执行的语句。"));
    }
    try {
        WriteInTransaction([&statements](TDbConnect& connection) {
            for (const QString& statement : statements)
                connection.Execute(statement.trimmed());
        });
        return true;
    } catch (const DatabaseError& error) {
        return fail(error.message());
    }
}

bool ExecSql(const QString& statement, QString* failure) {
    // A single-element list, so a blank statement gives the same reason as ExecSqlList.
    return ExecSqlList({statement}, failure);
}
