#pragma once

#include "ApplicantTables.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Taking the dossiers of a submission file into the local database. The file is only
// read: it is opened read-only, checked (a database, undamaged, holding every table and
// column of the copy lists and at least one applicant of the year) before anything is
// read from it, and let go before anything is written. Each of its applicants is then
// set against the local database, the user chooses (see ImportPreviewDialog), and the
// chosen applicants are written in one transaction after a copy of the local database
// has been kept beside it.

namespace SubmissionImport {

// How an applicant of the file stands against the local database.
enum class State {
    New,       // no rows of this applicant in the year
    Identical, // every table holds the same rows
    Differs,   // stored under the same identifier with other rows
    SameCard,  // not stored under its identifier, but another applicant has its card number
};

struct Candidate {
    QString name;
    QString cardId;
    State state = State::New;
    QStringList differingTables;     // Differs: the tables whose rows differ
    QString localId;                 // SameCard: the local applicant with the same card number
    QString localName;               // SameCard: that applicant's name
    ApplicantTables::Applicant rows; // the file's rows of the applicant
};

// The file's applicants of the year, or why the file is refused (the message to show).
struct Reading {
    QList<Candidate> candidates;
    QString refusal;
};

// Checks the file and reads every applicant of the year from it (by name), set against
// the local database. Nothing is written anywhere.
Reading ReadSubmission(const QString& path, const QString& year);

struct Outcome {
    int added = 0;
    int replaced = 0;
    int kept = 0;       // applicants of the file left as the local database holds them
    QString backupPath; // empty when nothing was written
};

// Writes the candidates marked in take (parallel to candidates) into the local database:
// new ones are added, differing ones replace the applicant under the same identifier,
// ones with the same card number replace the local applicant holding it. Identical ones
// are never written. Before the first write the local database is copied beside itself.
// All applicants are written in one transaction. Raises DatabaseError; the local
// database is then as it was.
Outcome Merge(const QList<Candidate>& candidates, const QList<bool>& take);

// The name of the copy kept before an import: "<folder>/<name>-<date>-<time>.mdb" beside
// the database, with a number added when that name is taken.
QString BackupPath(const QString& databasePath, const QDateTime& when);

// The message shown after a successful import.
QString SuccessText(const Outcome& outcome);

// How a table is named to the user.
QString TableCaption(const QString& table);

// The state as the user reads it in the preview.
QString StateText(const Candidate& candidate);

} // namespace SubmissionImport
