#pragma once

#include "AdoDbCustom.h"
#include "SubmissionExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One applicant's rows of one year across the applicant tables, as whole sets: read them
// from any database (the local one or a submission file), compare two of them table by
// table, and put one set in place of an applicant's rows. Which tables and columns take
// part is given by table descriptions (by default the copy lists of the submission file),
// so the same operations serve the import and carrying a dossier into another year.

namespace ApplicantTables {

using SubmissionExport::CopyTable;

// The rows of one table, in the order they were stored, with the described columns.
struct TableRows {
    QString table;
    QStringList columns;
    QList<QList<QVariant>> rows;
};

// An applicant's rows of one year, one entry per described table in the order of the
// descriptions (tables without rows included, with no rows).
struct Applicant {
    QString id;
    QString year;
    QList<TableRows> tables;
};

// The tables and columns that are missing in the database to hold the described ones, as
// "table" or "table.column"; empty when every one is there. Raises DatabaseError.
QStringList MissingStructure(TDbConnect& connection,
                             const QList<CopyTable>& tables = SubmissionExport::CopyLists());

// The applicant's rows of the year in every described table. Raises DatabaseError.
Applicant Read(TDbConnect& connection, const QString& id, const QString& year,
               const QList<CopyTable>& tables = SubmissionExport::CopyLists());

// The tables in which the two sets differ. Rows are compared as a whole and without regard
// to their order; values compare by content, so a number read as 2 and as 2.0 is equal,
// while texts compare with regard to letter case.
QStringList DifferingTables(const Applicant& a, const Applicant& b);

// Deletes the rows of the year of every replaced identifier in the tables of the incoming
// set and stores the incoming rows in their place. Columns the descriptions leave out
// (the photograph) keep their stored values in tables that hold one row per applicant and
// year. Runs on the caller's connection and inside its transaction when one is open, so
// several replacements take effect together. Raises DatabaseError.
void Replace(TDbConnect& connection, const QStringList& replacedIds, const Applicant& incoming);

} // namespace ApplicantTables
