#include "ApplicantRows.h"

#include "AdoDbCustom.h"

#include <QJsonArray>
#include <QJsonDocument>

QString ApplicantIdList(const QStringList& ids) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

QHash<QString, QList<QStringList>> ReadApplicantRows(TDbConnect& local, const QString& table,
                                                     const QStringList& columns,
                                                     const QStringList& ids, const QString& order) {
    QHash<QString, QList<QStringList>> rows;
    if (ids.isEmpty())
        return rows;
    const QString statement =
        QStringLiteral("select f_id,%1 from %2 where f_id in (select value from json_each(?)) "
                       "order by f_id%3")
            .arg(columns.join(u','), table, order.isEmpty() ? QString() : QLatin1Char(',') + order);
    const TDataPacket packet = local.Query(statement, {ApplicantIdList(ids)});
    rows.reserve(ids.size());
    for (const QList<QVariant>& stored : packet.rows) {
        QStringList row;
        row.reserve(columns.size());
        for (qsizetype c = 1; c < stored.size(); ++c)
            row.append(stored.at(c).toString());
        rows[stored.value(0).toString()].append(row);
    }
    return rows;
}
