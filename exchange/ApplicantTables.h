#pragma once

#include "OutsideFile.h"
#include "SubmissionExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class TDbConnect;

// The applicant tables of the copy lists as the import reads them: what each column may
// hold by the local schema, and applicants' rows reduced to one digest per table, read in
// one pass per table from any database (a submission file or the local one), so two
// databases' dossiers are compared without holding their rows.

namespace ApplicantTables {

using SubmissionExport::CopyTable;

// What the local schema lets a column hold.
enum class ValueKind {
    Text,   // text columns and rich texts: text, binary content or null
    Number, // numbers: an integer, a real, null, or a text that reads as a number (or is empty)
};

// The kind of every column of the copy lists, table by table in their order, by the types
// the local database declares. Raises DatabaseError.
QList<QList<ValueKind>> ValueKinds(SqliteReader& local);

// How the office server stores a column of the copy lists.
enum class ServerType {
    Text,    // citext
    Binary,  // bytea: rich texts and photographs
    Integer, // bigint
    Real,    // double precision
};

// The server's type of every column of the copy lists, table by table in their order.
// Raises DatabaseError.
QList<QList<ServerType>> ServerTypes(TDbConnect& server);
// The kinds the server's types allow, as ValueKinds gives them for a file.
QList<QList<ValueKind>> ValueKinds(const QList<QList<ServerType>>& types);

// A value of a file as the server's column holds it: texts made valid, numbers written as
// text read as numbers, an empty text in a number column as null, texts in a binary column
// as their bytes. Empty when the column cannot hold it (a number with a fraction for a
// whole-number column, a value of another kind).
std::optional<QVariant> ServerValue(ServerType type, const StoredRow& row, int column);

// Whether the stored value can be read as its kind says.
bool Fits(ValueKind kind, const StoredRow& row, int column);

// How an identifier is compared: letter case of A-Z ignored, as the local database does.
QString Key(const QString& id);
QString Key(const StoredRow& row, int column);

// One table's rows of one applicant as a whole: equal digests mean the same rows, without
// regard to their order; numbers compare by value whatever their storage type, texts with
// regard to letter case, binary content byte for byte.
struct Digest {
    quint64 sum1 = 0;
    quint64 sum2 = 0;
    qint64 rows = 0;
    void add(const StoredRow& row);
    // The same for a row of values as the server gives or takes them (see ServerValue): null,
    // numbers, texts (QString) and binary content (QByteArray).
    void add(const QVariantList& values);
    bool operator==(const Digest&) const = default;

private:
    void addCanonical(const std::string& canonical);
};

// Per applicant (by Key) the digest of each table of the copy lists, in their order.
using Digests = QHash<QString, QList<Digest>>;

// A statement selecting the copy list's columns of one table for the rows of one year
// (the year is its first parameter, yearMark); extraCondition narrows it further.
QString SelectYear(const CopyTable& table, const QString& extraCondition = QString(),
                   const QString& yearMark = QStringLiteral("?1"));

} // namespace ApplicantTables
