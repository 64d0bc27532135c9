#include "ApplicantRows.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "EngineHandle.h"
#include "OutsideFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtNumeric>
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

// The text the file's engine gives a REAL: at most 15 significant digits, with a decimal
// point or an exponent, so that 65 reads "65.0" whichever engine stored it.
QString realText(double value) {
    QString text = QString::number(value, 'g', 15);
    if (qIsFinite(value) && !text.contains(QLatin1Char('.'))) {
        const qsizetype exponent = text.indexOf(QLatin1Char('e'));
        text.insert(exponent < 0 ? text.size() : exponent, QStringLiteral(".0"));
    }
    return text;
}

QString storedText(const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Double:
        return realText(value.toDouble());
    default:
        return value.toString();
    }
}

// Through the driver, on the server: row by row as the driver hands them over, each value
// turned into text at once.
void readThroughDriver(TDbConnect& connection, const QString& statement, const QString& bound,
                       TextRows& result) {
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.prepare(TranslateStatement(statement, connection.Dialect())))
        connection.RaiseEngineError(query.lastError());
    query.bindValue(0, bound);
    if (!query.exec())
        connection.RaiseEngineError(query.lastError());
    const QSqlRecord record = query.record();
    const int columns = record.count();
    for (int c = 0; c < columns; ++c)
        result.columns.append(record.fieldName(c).toLower());
    while (query.next()) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(storedText(query.value(c)));
        result.rows.append(row);
    }
    if (query.lastError().isValid())
        connection.RaiseEngineError(query.lastError());
}

} // namespace

TextRows ReadTexts(TDbConnect& connection, const QString& statement, const QString& bound) {
    TextRows result;
    if (sqlite3* engine = EngineHandle(connection))
        readOnEngine(engine, statement, bound, result);
    else
        readThroughDriver(connection, statement, bound, result);
    return result;
}

QString ApplicantIdList(const QStringList& ids) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

QString ApplicantIdsBound(SqlDialect dialect) {
    // The server's elements are plain text: as citext they compare as the identifiers do.
    return dialect == SqlDialect::Postgres
               ? QStringLiteral("select cast(value as citext) from "
                                "jsonb_array_elements_text(cast(? as jsonb))")
               : QStringLiteral("select value from json_each(?)");
}
