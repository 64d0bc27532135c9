#include "ApplicantTables.h"

#include <QHashFunctions>
#include <string>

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
    // different rows give the same bytes. Numbers go in as the bytes of their value, texts and
    // binary content as stored. Built in a buffer kept from row to row: no allocation, no
    // formatting per value.
    thread_local std::string canonical;
    canonical.clear();
    const auto put = [](char kind, const void* data, quint32 size) {
        canonical += kind;
        canonical.append(reinterpret_cast<const char*>(&size), sizeof size);
        canonical.append(static_cast<const char*>(data), size);
    };
    for (int c = 0; c < row.count(); ++c) {
        const StoredRow::Type type = row.type(c);
        switch (type) {
        case StoredRow::Type::Null:
            put('N', nullptr, 0);
            break;
        case StoredRow::Type::Integer:
        case StoredRow::Type::Real: {
            const double value = row.real(c);
            put('R', &value, sizeof value);
            break;
        }
        case StoredRow::Type::Text:
        case StoredRow::Type::Blob: {
            const QByteArrayView bytes = row.bytes(c, type);
            put(type == StoredRow::Type::Text ? 'T' : 'B', bytes.data(), quint32(bytes.size()));
            break;
        }
        }
    }
    // Sums of the rows' hashes do not depend on the order the rows come in.
    sum1 += qHashBits(canonical.data(), canonical.size(), Seed1);
    sum2 += qHashBits(canonical.data(), canonical.size(), Seed2);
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
