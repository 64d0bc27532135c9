#pragma once

#include "DatabaseError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Taking the dossiers of a submission file into the local database. The file comes from
// another computer and is treated as untrusted input (see OutsideFile): it is read on a
// protected read-only connection and checked before anything is written — a whole
// database, every applicant table a real table holding the columns of the copy lists, every
// value of the year of the type the local schema gives its column. Each of its applicants
// is then set against the local database by a digest of its rows (one pass per table, no
// rows held), the user chooses (see ImportPreviewDialog), and the chosen applicants are
// written inside the engine in one transaction: per table one statement deleting their
// local rows and one copying theirs from the attached file. What the import replaces is
// first kept in a backup beside the local database. On the office server the file is read
// through the same protected reader into temporary tables of the server connection and
// merged from there by the same statements, in one server transaction and without a backup
// file: a failure or a cancel leaves the server's rows as they were.

namespace SubmissionImport {

// How an applicant of the file stands against the local database.
enum class State {
    New,       // no rows of this applicant in the year
    Identical, // every table holds the same rows
    Differs,   // stored under the same identifier with other rows
    SameCard,  // not stored under its identifier, but another applicant has its card number
};

struct Candidate {
    QString id;
    QString name;
    QString cardId;
    State state = State::New;
    // Differs: the tables whose rows differ, and the photograph (PhotoColumn) when the file
    // carries another one
    QStringList differingTables;
    QString localId;   // SameCard: the local applicant with the same card number
    QString localName; // SameCard: that applicant's name
};

// The file's applicants of the year, or why the file is refused (the message to show).
struct Reading {
    QString path;
    QString year;
    QList<Candidate> candidates;
    QString refusal;
    // Whether the file has a photograph column (a file made to move dossiers between the
    // office's computers carries the photographs there).
    bool photoColumn = false;
    // The file as it was read; a file changed before the merge is not merged.
    qint64 fileSize = 0;
    QDateTime fileModified;
};

// Checks the file and reads its applicants of the year, set against the local database.
// Nothing is written anywhere. Shows its progress (see OperationProgress) and raises
// OperationCancelled when the user cancels.
Reading ReadSubmission(const QString& path, const QString& year);

struct Outcome {
    int added = 0;
    int replaced = 0;
    int notTaken = 0;   // applicants of the file not written (not chosen, or identical)
    QString backupPath; // empty when nothing local was replaced
    // Merged into the office server: in one server transaction, without a backup file.
    bool onServer = false;
};

// Writes the candidates marked in take (parallel to the reading's candidates) into the
// local database: new ones are added, differing ones replace the applicant under the same
// identifier, ones with the same card number replace the local applicant holding it; a
// photograph the file carries is taken, otherwise that of a replaced applicant stays.
// Identical ones are never written. Before the first write to a local file the rows to be
// replaced are kept in a backup beside it. Raises
// DatabaseError, or OperationCancelled when the user cancels in its progress window; the
// local database is then as it was and no backup of this import is left.
Outcome Merge(const Reading& reading, const QList<bool>& take);

// The name of the backup kept before an import: "<folder>/<name>-<date>-<time>.mdb" beside
// the database, with a number added when that name is taken.
QString BackupPath(const QString& databasePath, const QDateTime& when);

// Removes what backups interrupted earlier (a crash, a power cut) left beside the database:
// the unfinished files of backup names (see BackupPath and PartialFile) and their journals.
void RemoveStaleBackups(const QString& databasePath);

// The message shown after a successful import.
QString SuccessText(const Outcome& outcome);

// The message shown when the merge failed, naming the cause.
QString FailureText(const DatabaseError& error);

// The message shown when the user cancelled the merge.
QString CancelledText();

// How a table is named to the user.
QString TableCaption(const QString& table);

// The state as the user reads it in the preview.
QString StateText(const Candidate& candidate);

} // namespace SubmissionImport
