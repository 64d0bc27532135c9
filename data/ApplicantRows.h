#pragma once

#include "Statements.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDbConnect;

// One table's read for a form's stored values: the columns in the form's order, and the order
// of an applicant's rows (empty for a table of one row per applicant).
struct StoredRead {
    QString table;
    QStringList columns;
    QString order;
};

// Each read's rows of one applicant, in the order of the reads.
using ReadRows = QList<QList<QStringList>>;

// A statement's result as texts: the column names in lower case, and each row's values as
// text (null as empty, a BLOB as its UTF-8 text).
struct TextRows {
    QStringList columns;
    QList<QStringList> rows;
};
// Runs a select with one bound text, on the file's engine itself or through the server
// connection (forward only, values turned into text as they arrive; a REAL as the file's
// engine writes it). Throws DatabaseError when it fails.
TextRows ReadTexts(TDbConnect& connection, const QString& statement, const QString& bound);

// The identifiers as the one JSON array bound to a statement's "f_id in (ApplicantIdsBound)",
// so that the statement's length does not grow with the applicants.
QString ApplicantIdList(const QStringList& ids);
// The select of the identifiers in the bound JSON array, in the engine's terms; compared
// with a stored identifier without regard to letter case on either engine.
QString ApplicantIdsBound(SqlDialect dialect);
