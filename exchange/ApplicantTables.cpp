#include "ApplicantTables.h"

#include <QHashFunctions>

namespace ApplicantTables {

namespace {

// The engine's rule for the affinity of a declared type: numbers for INT, REAL, FLOA, DOUB
// and anything else that names no text or binary type.
ValueKind kindOfDeclared(const QString& declared) {
    const QString type = declared.toUpper();
    for (const char* text : {"CHAR", "CLOB", "TEXT"}) {
        if (type.contains(QLatin1String(text)))
            return ValueKind::Text;
    }
    if (type.contains(QLatin1String("INT")))
        return ValueKind::Number;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return ValueKind::Text;
    return ValueKind::Number;
}

constexpr size_t Seed1 = 0x9E3779B97F4A7C15ull;
constexpr size_t Seed2 = 0xC2B2AE3D27D4EB4Full;

} // namespace

QList<QList<ValueKind>> ValueKinds(SqliteReader& local) {
    QList<QList<ValueKind>> kinds;
    for (const CopyTable& table : SubmissionExport::CopyLists()) {
        QHash<QString, ValueKind> declared;
        for (const QList<QVariant>& column :
             local.rows(QStringLiteral("pragma main.table_info(\"%1\")").arg(table.name)))
            declared.insert(column.at(1).toString().toLower(),
                            kindOfDeclared(column.at(2).toString()));
        QList<ValueKind> tableKinds;
        for (const auto& column : table.columns)
            tableKinds.append(declared.value(column.name.toLower(), ValueKind::Text));
        kinds.append(tableKinds);
    }
    return kinds;
}

bool Fits(ValueKind kind, const StoredRow& row, int column) {
    switch (row.type(column)) {
    case StoredRow::Type::Null:
        return true;
    case StoredRow::Type::Integer:
    case StoredRow::Type::Real:
        return kind == ValueKind::Number;
    case StoredRow::Type::Blob:
        return kind == ValueKind::Text;
    case StoredRow::Type::Text:
        if (kind == ValueKind::Text)
            return true;
        {
            const QString text = row.text(column).trimmed();
            bool number = false;
            text.toDouble(&number);
            return text.isEmpty() || number;
        }
    }
    return false;
}

QString Key(const QString& id) {
    QString key = id;
    for (QChar& c : key) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return key;
}

QString Key(const StoredRow& row, int column) {
    return Key(row.text(column));
}

void Digest::add(const StoredRow& row) {
    // The row's canonical form: each value tagged with its kind and its length, so no two
    // different rows give the same bytes.
    QByteArray canonical;
    for (int c = 0; c < row.count(); ++c) {
        QByteArray part;
        switch (row.type(c)) {
        case StoredRow::Type::Null:
            part = QByteArrayLiteral("N");
            break;
        case StoredRow::Type::Integer:
        case StoredRow::Type::Real:
            part = QByteArrayLiteral("R") + QByteArray::number(row.real(c), 'g', 17);
            break;
        case StoredRow::Type::Text:
            part = QByteArrayLiteral("T").append(row.bytes(c));
            break;
        case StoredRow::Type::Blob:
            part = QByteArrayLiteral("B").append(row.bytes(c));
            break;
        }
        canonical += QByteArray::number(part.size()) + ':' + part;
    }
    // Sums of the rows' hashes do not depend on the order the rows come in.
    sum1 += qHash(canonical, Seed1);
    sum2 += qHash(canonical, Seed2);
    ++rows;
}

QString SelectYear(const CopyTable& table, const QString& extraCondition) {
    QStringList columns;
    for (const auto& column : table.columns)
        columns.append(column.name);
    return QStringLiteral("select %1 from \"%2\" where f_year=?1 %3")
        .arg(columns.join(QLatin1Char(',')), table.name, extraCondition);
}

} // namespace ApplicantTables
