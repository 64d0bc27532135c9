#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TDbConnect;

// The rows of one table for many applicants, read by one statement: per applicant, each
// row as the texts of the columns asked for (null reads as empty), in the order given after
// the applicant. Applicants without rows are absent. Throws DatabaseError when the read
// fails.
QHash<QString, QList<QStringList>> ReadApplicantRows(TDbConnect& local, const QString& table,
                                                     const QStringList& columns,
                                                     const QStringList& ids,
                                                     const QString& order = {});

// The identifiers as the one JSON array bound to a statement's "f_id in (select value from
// json_each(?))", so that the statement's length does not grow with the applicants.
QString ApplicantIdList(const QStringList& ids);
