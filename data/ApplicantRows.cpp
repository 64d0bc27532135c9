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

// Straight on the engine: a report of many applicants reads a few hundred thousand values,
// and the driver's value objects would cost more than the reading itself.
void readOnEngine(sqlite3* engine, const QString& statement, const QString& bound,
                  TextRows& result) {
    sqlite3_stmt* prepared = nullptr;
    const QByteArray sql = statement.toUtf8();
    int code = sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(prepared, sqlite3_finalize);
    if (code == SQLITE_OK) {
        const QByteArray text = bound.toUtf8();
        sqlite3_bind_text(prepared, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        const StoredRow stored(prepared);
        const int columns = stored.count();
        for (int c = 0; c < columns; ++c)
            result.columns.append(QString::fromUtf8(sqlite3_column_name(prepared, c)).toLower());
        while ((code = sqlite3_step(prepared)) == SQLITE_ROW) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(stored.type(c) == StoredRow::Type::Null ? QString() : stored.text(c));
            result.rows.append(row);
        }
    }
    if (code != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(engine)) + QLatin1Char('\n') +
                            statement);
}

} // namespace

TextRows ReadTexts(TDbConnect& local, const QString& statement, const QString& bound) {
    TextRows result;
    if (sqlite3* engine = EngineHandle(local)) {
        readOnEngine(engine, statement, bound, result);
        return result;
    }
    const TDataPacket packet = local.Query(statement, {bound});
    for (const QString& name : packet.fieldNames)
        result.columns.append(name.toLower());
    for (const QList<QVariant>& stored : packet.rows) {
        QStringList row;
        row.reserve(stored.size());
        for (const QVariant& value : stored)
            row.append(value.typeId() == QMetaType::QByteArray
                           ? QString::fromUtf8(value.toByteArray())
                           : value.toString());
        result.rows.append(row);
    }
    return result;
}

QString ApplicantIdList(const QStringList& ids) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}
