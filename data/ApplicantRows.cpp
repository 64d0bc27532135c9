#include "ApplicantRows.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "EngineHandle.h"
#include "OutsideFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>
#include <sqlite3.h>

namespace {

using ApplicantRows = QHash<QString, QList<QStringList>>;

// Straight on the engine: a few hundred thousand values are read for a report of many
// applicants, and the driver's value objects would cost more than the reading itself.
void readOnEngine(sqlite3* engine, const QString& statement, const QString& ids,
                  ApplicantRows& rows) {
    sqlite3_stmt* prepared = nullptr;
    const QByteArray sql = statement.toUtf8();
    int code = sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(prepared, sqlite3_finalize);
    if (code == SQLITE_OK) {
        const QByteArray list = ids.toUtf8();
        sqlite3_bind_text(prepared, 1, list.constData(), int(list.size()), SQLITE_TRANSIENT);
        const StoredRow stored(prepared);
        const int columns = stored.count();
        QString lastId;
        QList<QStringList>* applicant = nullptr;
        while ((code = sqlite3_step(prepared)) == SQLITE_ROW) {
            const QString id = stored.text(0);
            if (!applicant || id != lastId) {
                applicant = &rows[id];
                lastId = id;
            }
            QStringList row;
            row.reserve(columns - 1);
            for (int c = 1; c < columns; ++c)
                row.append(stored.type(c) == StoredRow::Type::Null ? QString() : stored.text(c));
            applicant->append(row);
        }
    }
    if (code != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(engine)) + QLatin1Char('\n') +
                            statement);
}

} // namespace

QString ApplicantIdList(const QStringList& ids) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

ApplicantRows ReadApplicantRows(TDbConnect& local, const QString& table, const QStringList& columns,
                                const QStringList& ids, const QString& order) {
    ApplicantRows rows;
    if (ids.isEmpty())
        return rows;
    const QString statement =
        QStringLiteral("select f_id,%1 from %2 where f_id in (select value from json_each(?)) "
                       "order by f_id%3")
            .arg(columns.join(u','), table, order.isEmpty() ? QString() : QLatin1Char(',') + order);
    const QString list = ApplicantIdList(ids);
    rows.reserve(ids.size());
    if (sqlite3* engine = EngineHandle(local)) {
        readOnEngine(engine, statement, list, rows);
        return rows;
    }
    const TDataPacket packet = local.Query(statement, {list});
    for (const QList<QVariant>& stored : packet.rows) {
        QStringList row;
        row.reserve(columns.size());
        for (qsizetype c = 1; c < stored.size(); ++c)
            row.append(stored.at(c).toString());
        rows[stored.value(0).toString()].append(row);
    }
    return rows;
}
