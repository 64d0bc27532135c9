#include "ApplicantTables.h"

#include "Statements.h"

#include <QSet>
#include <algorithm>

namespace ApplicantTables {

namespace {

const QString IdColumn = QStringLiteral("f_id");
const QString YearColumn = QStringLiteral("f_year");

QStringList columnNames(const CopyTable& table) {
    QStringList names;
    names.reserve(table.columns.size());
    for (const auto& column : table.columns)
        names.append(column.name);
    return names;
}

QSet<QString> lowerCased(const QStringList& names) {
    QSet<QString> set;
    for (const QString& name : names)
        set.insert(name.toLower());
    return set;
}

// The condition selecting the rows of the year of the given applicants.
QString yearCondition(const QStringList& ids, const QString& year) {
    return SubmissionExport::SelectionCondition(ids) + QStringLiteral(" and f_year=") +
           QuotedValue(year);
}

// A value's content in a form that compares equal exactly when the contents are equal:
// numbers by value whatever their storage type, texts with letter case, binary byte for
// byte, null only to null.
QByteArray canonical(const QVariant& value) {
    if (value.isNull())
        return QByteArrayLiteral("N");
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QByteArrayLiteral("B") + value.toByteArray();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QByteArrayLiteral("R") + QByteArray::number(value.toDouble(), 'g', 17);
    default:
        return QByteArrayLiteral("T") + value.toString().toUtf8();
    }
}

// The rows in a sorted canonical form, so two sets compare without regard to row order.
QList<QByteArray> canonicalRows(const TableRows& table) {
    QList<QByteArray> rows;
    rows.reserve(table.rows.size());
    for (const QList<QVariant>& row : table.rows) {
        QByteArray text;
        for (const QVariant& value : row) {
            const QByteArray part = canonical(value);
            text += QByteArray::number(part.size()) + ':' + part;
        }
        rows.append(text);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The columns of the stored table that the incoming rows do not carry.
QStringList keptColumns(TDbConnect& connection, const TableRows& incoming) {
    const QSet<QString> carried = lowerCased(incoming.columns);
    QStringList kept;
    for (const QString& name :
         connection.Query(QStringLiteral("select * from %1 where 1<>1").arg(incoming.table))
             .fieldNames) {
        if (!carried.contains(name.toLower()))
            kept.append(name);
    }
    return kept;
}

bool anyValue(const QList<QVariant>& values) {
    return std::any_of(values.begin(), values.end(),
                       [](const QVariant& value) { return !value.isNull(); });
}

void replaceTable(TDbConnect& connection, const QStringList& replacedIds, const QString& incomingId,
                  const QString& year, const TableRows& incoming) {
    const QString condition = yearCondition(replacedIds, year);
    const QStringList kept = keptColumns(connection, incoming);
    QList<QList<QVariant>> keptRows;
    if (!kept.isEmpty())
        keptRows =
            connection.Query(SelectSql(kept.join(QLatin1Char(',')), incoming.table, condition))
                .rows;
    connection.Execute(DeleteSql(incoming.table, condition));

    // Values the incoming rows do not carry stay with the applicant where the table holds
    // one row per applicant and year, so that row can only be the one they belong to.
    QList<QVariant> keptValues;
    if (keptRows.size() == 1 && incoming.rows.size() <= 1 && anyValue(keptRows.first()))
        keptValues = keptRows.first();
    const auto assignKept = [&](TAdoRecordData& data) {
        for (qsizetype i = 0; i < keptValues.size(); ++i)
            data.FieldByName(kept.at(i)).SetValue(keptValues.at(i));
    };

    TAdoRecordData target;
    target.OpenCommand(connection,
                       QStringLiteral("select * from %1 where 1<>1").arg(incoming.table));
    for (const QList<QVariant>& row : incoming.rows) {
        target.Append();
        for (qsizetype i = 0; i < incoming.columns.size(); ++i)
            target.FieldByName(incoming.columns.at(i)).SetValue(row.at(i));
        assignKept(target);
        target.Post();
    }
    if (incoming.rows.isEmpty() && !keptValues.isEmpty()) {
        target.Append();
        target.FieldByName(IdColumn).SetValue(incomingId);
        target.FieldByName(YearColumn).SetValue(year);
        assignKept(target);
        target.Post();
    }
    target.ApplyBatch();
    target.Close();
}

} // namespace

QStringList MissingStructure(TDbConnect& connection, const QList<CopyTable>& tables) {
    QStringList missing;
    for (const CopyTable& table : tables) {
        QStringList present;
        for (const QList<QVariant>& column :
             connection.Query(QStringLiteral("pragma table_info(%1)").arg(table.name)).rows)
            present.append(column.at(1).toString());
        if (present.isEmpty()) {
            missing.append(table.name);
            continue;
        }
        const QSet<QString> presentLower = lowerCased(present);
        for (const auto& column : table.columns) {
            if (!presentLower.contains(column.name.toLower()))
                missing.append(table.name + QLatin1Char('.') + column.name);
        }
    }
    return missing;
}

Applicant Read(TDbConnect& connection, const QString& id, const QString& year,
               const QList<CopyTable>& tables) {
    Applicant applicant{id, year, {}};
    applicant.tables.reserve(tables.size());
    const QString condition = yearCondition({id}, year) + QStringLiteral(" order by rowid");
    for (const CopyTable& table : tables) {
        const QStringList columns = columnNames(table);
        TDataPacket packet =
            connection.Query(SelectSql(columns.join(QLatin1Char(',')), table.name, condition));
        applicant.tables.append({table.name, columns, std::move(packet.rows)});
    }
    return applicant;
}

QStringList DifferingTables(const Applicant& a, const Applicant& b) {
    QStringList differing;
    for (const TableRows& left : a.tables) {
        const auto right = std::find_if(b.tables.begin(), b.tables.end(), [&](const TableRows& t) {
            return t.table.compare(left.table, Qt::CaseInsensitive) == 0;
        });
        if (right == b.tables.end() || lowerCased(right->columns) != lowerCased(left.columns) ||
            canonicalRows(left) != canonicalRows(*right))
            differing.append(left.table);
    }
    return differing;
}

void Replace(TDbConnect& connection, const QStringList& replacedIds, const Applicant& incoming) {
    QStringList ids = replacedIds;
    if (!ids.contains(incoming.id))
        ids.append(incoming.id);
    for (const TableRows& table : incoming.tables)
        replaceTable(connection, ids, incoming.id, incoming.year, table);
}

} // namespace ApplicantTables
