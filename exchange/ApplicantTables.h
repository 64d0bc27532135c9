#pragma once

#include "OutsideFile.h"
#include "SubmissionExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    bool operator==(const Digest&) const = default;
};

// Per applicant (by Key) the digest of each table of the copy lists, in their order.
using Digests = QHash<QString, QList<Digest>>;

// A statement selecting the copy list's columns of one table for the rows of one year
// (the year is its first parameter); extraCondition narrows it further.
QString SelectYear(const CopyTable& table, const QString& extraCondition = QString());

} // namespace ApplicantTables
