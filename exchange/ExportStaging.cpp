#include "ExportStaging.h"

#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "OperationProgress.h"
#include "Statements.h"

#include <QDir>
#include <QSqlQuery>

namespace SubmissionExport {

namespace {

// The key order of a table's rows: the applicant, the year, and the row number where the
// table has numbered rows.
// Applicants written into the server's table of the chosen ones by one statement.
constexpr qsizetype ChosenPerStatement = 1000;

const QString ChosenCondition =
    QStringLiteral(" and f_id in (select f_id from temp.ledgerev_chosen)");

QString keyOrder(const QStringList& columns) {
    return columns.contains(QStringLiteral("f_index"), Qt::CaseInsensitive)
               ? QStringLiteral(" order by f_id,f_year,f_index")
               : QStringLiteral(" order by f_id,f_year");
}

// A value read from the server as the file's engine takes it: the server's driver reads
// positive whole numbers as unsigned, which the file stores as its signed integers.
QVariant asStored(const QVariant& value) {
    if (value.typeId() == QMetaType::ULongLong && !value.isNull())
        return value.toLongLong();
    return value;
}

} // namespace

ExportStaging::ExportStaging(TDbConnect& server, const QStringList& ids,
                             OperationProgress& progress)
    : server_(server), progress_(progress),
      folder_(QDir::tempPath() + QStringLiteral("/ledgerev-export-XXXXXX")) {
    // The chosen applicants go into a temporary table of the server's session: the server
    // plans a select that joins them in well under a millisecond, but one that names a
    // thousand of them in a list in tens of milliseconds.
    server_.Execute(QStringLiteral("create temp table ledgerev_chosen (f_id citext primary key)"));
    QStringList values;
    values.reserve(ids.size());
    for (const QString& id : ids)
        values.append(QuotedValue(id));
    for (qsizetype first = 0; first < values.size(); first += ChosenPerStatement)
        server_.Execute(
            QStringLiteral("insert or ignore into temp.ledgerev_chosen (f_id) values (") +
            values.mid(first, ChosenPerStatement).join(QStringLiteral("),(")) +
            QStringLiteral(")"));

    server_.BeginUnlessInContext();
    QSqlQuery snapshot(server_.Database());
    if (!snapshot.exec(
            QStringLiteral("set transaction isolation level repeatable read, read only")))
        server_.RaiseEngineError(snapshot.lastError());

    if (!folder_.isValid())
        throw DatabaseError(QStringLiteral("无法建立临时文件夹：%1").arg(folder_.errorString()));
    const QString path = folder_.filePath(QStringLiteral("staging.mdb"));
    CreateDatabaseFile(path, DatabaseContent::TablesOnly);
    staging_.SetConnectionString(BuildConnectionString(TDbKind::Access, path));
    staging_.Open();
    // Nothing of the staging database outlives the export: no journal, no waiting for the disk.
    staging_.Execute(QStringLiteral("pragma main.journal_mode=off"));
    staging_.Execute(QStringLiteral("pragma main.synchronous=off"));
}

void ExportStaging::copy(const CopyTable& table) {
    if (copied_.contains(table.name))
        return;
    QStringList names;
    for (const CopyColumn& column : table.columns)
        names.append(column.name);
    const QString columns = names.join(QLatin1Char(','));

    QSqlQuery select(server_.Database());
    select.setForwardOnly(true);
    if (!select.exec(
            TranslateStatement(SelectSql(columns, table.name, ChosenCondition + keyOrder(names)),
                               SqlDialect::Postgres)))
        server_.RaiseEngineError(select.lastError());
    QSqlQuery insert(staging_.Database());
    const QStringList marks(names.size(), QStringLiteral("?"));
    if (!insert.prepare(
            InsertSql(QStringLiteral("main.") + table.name, columns, marks.join(QLatin1Char(',')))))
        staging_.RaiseEngineError(insert.lastError());
    while (select.next()) {
        if (progress_.cancelled())
            throw OperationCancelled();
        for (int column = 0; column < names.size(); ++column)
            insert.bindValue(column, asStored(select.value(column)));
        if (!insert.exec())
            staging_.RaiseEngineError(insert.lastError());
    }
    // A result that broke off on its way says so only here.
    if (select.lastError().isValid())
        server_.RaiseEngineError(select.lastError());
    copied_.insert(table.name);
}

} // namespace SubmissionExport
