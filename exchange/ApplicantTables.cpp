/*
 * Describes the columns of the copy-list tables and reduces rows for comparison. Column kinds come
 * from the local file's declared types (kindOfDeclared) or from the server's type names
 * (serverTypeOf). ServerValue and Fits then judge each stored value against those kinds. Digest
 * turns each row into a tagged canonical byte form in CanonicalRow and adds two differently seeded
 * hashes of it to running sums. A table's rows from a file or from the server therefore compare by
 * value and regardless of order.
 */
#include "ApplicantTables.h"

#include "AdoDbCustom.h"

#include <QHashFunctions>
#include <cmath>
#include <string>

namespace ApplicantTables {

namespace {

// The engine's rule for the affinity of a declared type: numbers for INT, REAL, FLOA, DOUB
// and anything else that names no text or binary type.
ValueKind kindOfDeclared(const QString& declared) {
    // The tests run in order and the first match wins, e.g. "VARCHAR(20)" is Text by CHAR,
    // "BIGINT" is Number by INT, an empty type is Text, and "DATE" or "NUMERIC" falls through to
    // Number.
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

// Two different seeds give two independent hashes per row, so two digests agree by chance only
// when both sums collide at once.
constexpr size_t Seed1 = 0x9E3779B97F4A7C15ull;
constexpr size_t Seed2 = 0xC2B2AE3D27D4EB4Full;

ServerType serverTypeOf(const QString& udtName) {
    if (udtName == QLatin1String("int2") || udtName == QLatin1String("int4") ||
        udtName == QLatin1String("int8"))
        return ServerType::Integer;
    if (udtName == QLatin1String("float4") || udtName == QLatin1String("float8") ||
        udtName == QLatin1String("numeric"))
        return ServerType::Real;
    if (udtName == QLatin1String("bytea"))
        return ServerType::Binary;
    // Every other name, such as citext, counts as Text.
    return ServerType::Text;
}

// A canonical form of one row built value by value: each value tagged with its kind and its
// length, so no two different rows give the same bytes. Numbers go in as the bytes of their
// value, texts and binary content as stored. Built in a buffer kept from row to row: no
// allocation, no formatting per value.
class CanonicalRow {
public:
    // The buffer is thread_local and shared, so only one CanonicalRow per thread may be filling it
    // at a time; a second one constructed would clear the first's bytes.
    CanonicalRow() { buffer().clear(); }
    void null() { put('N', nullptr, 0); }
    // Every number goes in as a double, so an integer 3 and a real 3.0 give the same bytes.
    void number(double value) { put('R', &value, sizeof value); }
    void text(QByteArrayView bytes) { put('T', bytes.data(), quint32(bytes.size())); }
    void binary(QByteArrayView bytes) { put('B', bytes.data(), quint32(bytes.size())); }
    const std::string& bytes() const { return buffer(); }

private:
    static std::string& buffer() {
        thread_local std::string canonical;
        return canonical;
    }
    static void put(char kind, const void* data, quint32 size) {
        std::string& canonical = buffer();
        canonical += kind;
        // The length is written as the raw bytes of a quint32 before the content, so "ab"+"c" and
        // "a"+"bc" never produce the same row bytes.
        canonical.append(reinterpret_cast<const char*>(&size), sizeof size);
        canonical.append(static_cast<const char*>(data), size);
    }
};

} // namespace

QList<QList<ServerType>> ServerTypes(TDbConnect& server) {
    QList<QList<ServerType>> types;
    for (const CopyTable& table : SubmissionExport::CopyLists()) {
        QHash<QString, ServerType> declared;
        // Names are lowercased on both sides so the lookup below ignores letter case.
        for (const QList<QVariant>& column :
             server
                 .Query(
                     QStringLiteral("select column_name,udt_name from information_schema.columns "
                                    "where table_schema=current_schema() and table_name=?"),
                     {table.name.toLower()})
                 .rows)
            declared.insert(column.at(0).toString().toLower(),
                            serverTypeOf(column.at(1).toString()));
        QList<ServerType> tableTypes;
        for (const auto& column : table.columns)
            tableTypes.append(declared.value(column.name.toLower(), ServerType::Text));
        types.append(tableTypes);
    }
    return types;
}

QList<QList<ValueKind>> ValueKinds(const QList<QList<ServerType>>& types) {
    QList<QList<ValueKind>> kinds;
    for (const QList<ServerType>& table : types) {
        QList<ValueKind> tableKinds;
        for (const ServerType type : table)
            tableKinds.append(type == ServerType::Integer || type == ServerType::Real
                                  ? ValueKind::Number
                                  : ValueKind::Text);
        kinds.append(tableKinds);
    }
    return kinds;
}

std::optional<QVariant> ServerValue(ServerType type, const StoredRow& row, int column) {
    const StoredRow::Type stored = row.type(column);
    // Null passes into any column type unchanged.
    if (stored == StoredRow::Type::Null)
        return QVariant();
    switch (type) {
    case ServerType::Text:
        if (stored != StoredRow::Type::Text && stored != StoredRow::Type::Blob)
            return std::nullopt;
        return QVariant(ValidText(QString::fromUtf8(row.bytes(column, stored))));
    case ServerType::Binary:
        if (stored != StoredRow::Type::Text && stored != StoredRow::Type::Blob)
            return std::nullopt;
        return QVariant(row.bytes(column, stored).toByteArray());
    case ServerType::Integer:
    case ServerType::Real: {
        double value = 0;
        if (stored == StoredRow::Type::Integer) {
            // An integer stored for a Real column is read as a real instead.
            if (type == ServerType::Integer)
                return QVariant(row.integer(column));
            value = row.real(column);
        } else if (stored == StoredRow::Type::Real) {
            value = row.real(column);
        } else if (stored == StoredRow::Type::Text) {
            // Text in a number column, e.g. " 42 " in an Integer column: trimmed to "42", read
            // whole, gives 42; "4.0" fails as a whole number, reads as 4.0 and becomes 4 below;
            // "4.5" yields no value.
            const QString text = row.text(column).trimmed();
            if (text.isEmpty())
                return QVariant();
            bool whole = false;
            const qint64 integer = text.toLongLong(&whole);
            if (whole)
                return type == ServerType::Integer ? QVariant(integer) : QVariant(double(integer));
            bool number = false;
            value = text.toDouble(&number);
            if (!number)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (type == ServerType::Real)
            return QVariant(value);
        // A whole-number column takes only doubles without a fraction and with magnitude up to
        // 9e15, within the range where a double holds whole numbers exactly.
        if (value != std::trunc(value) || std::abs(value) > 9.0e15)
            return std::nullopt;
        return QVariant(qint64(value));
    }
    }
    return std::nullopt;
}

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
        // In a Number column a text fits only when, trimmed, it is empty or reads as a double.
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
        // Only ASCII a-z are raised; other letters keep their case, so the key may differ from
        // QString::toUpper.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return key;
}

QString Key(const StoredRow& row, int column) {
    return Key(row.text(column));
}

void Digest::add(const StoredRow& row) {
    CanonicalRow canonical;
    for (int c = 0; c < row.count(); ++c) {
        const StoredRow::Type type = row.type(c);
        switch (type) {
        case StoredRow::Type::Null:
            canonical.null();
            break;
        case StoredRow::Type::Integer:
        case StoredRow::Type::Real:
            // Integers are read through real so they hash like equal reals.
            canonical.number(row.real(c));
            break;
        case StoredRow::Type::Text:
            canonical.text(row.bytes(c, type));
            break;
        case StoredRow::Type::Blob:
            canonical.binary(row.bytes(c, type));
            break;
        }
    }
    addCanonical(canonical.bytes());
}

void Digest::add(const QVariantList& values) {
    CanonicalRow canonical;
    for (const QVariant& value : values) {
        switch (value.typeId()) {
        case QMetaType::QString:
            canonical.text(value.toString().toUtf8());
            break;
        case QMetaType::QByteArray:
            canonical.binary(value.toByteArray());
            break;
        default:
            if (value.isNull())
                canonical.null();
            else
                canonical.number(value.toDouble());
        }
    }
    addCanonical(canonical.bytes());
}

void Digest::addCanonical(const std::string& canonical) {
    // Sums of the rows' hashes do not depend on the order the rows come in.
    sum1 += qHashBits(canonical.data(), canonical.size(), Seed1);
    sum2 += qHashBits(canonical.data(), canonical.size(), Seed2);
    // The row count is compared too, so tables whose hash sums agree but whose row counts differ
    // still differ.
    ++rows;
}

QString SelectYear(const CopyTable& table, const QString& extraCondition, const QString& yearMark) {
    QStringList columns;
    for (const auto& column : table.columns)
        columns.append(column.name);
    // For columns a,b of table t this gives "select a,b from "t" where f_year=?1 " followed by
    // extraCondition, which must therefore begin with its own connective such as " and".
    return QStringLiteral("select %1 from \"%2\" where f_year=%3 %4")
        .arg(columns.join(QLatin1Char(',')), table.name, yearMark, extraCondition);
}

} // namespace ApplicantTables
