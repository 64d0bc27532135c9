#pragma once

#include "Statements.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Carrying applicants forward into another evaluation year. An applicant who is not
// approved applies again, and most of the dossier does not change: the person, the
// education, the titles, the works and the history are copied into a new dossier of the
// chosen year; what belongs to one year's evaluation (the opinions and dates of the
// recommending and approving bodies, the public notice, the unit's yearly figures) starts
// empty. The examination's validity is worked out anew by the admission rules, as a save of
// the dossier does, so a carried applicant whose data satisfy them can be exported at once.
namespace ApplicantCarryForward {

// What becomes of one column in the new year's row.
enum class ColumnRule {
    Copy,       // the stored value, byte for byte
    NewId,      // the new applicant's identifier
    TargetYear, // the chosen year
    FreshIndex, // a new row number above the table's highest (the table numbers all its rows)
    Clear,      // null, as in a dossier that was never filled in
    ExamStart,  // the first month of the examination's validity, by the admission rules
    ExamEnd,    // its last month; both null when the rules refuse certificate and score
};

struct CarriedColumn {
    QString name;
    ColumnRule rule;
};

struct CarriedTable {
    QString name;
    QList<CarriedColumn> columns;
};

// Every column of the fifteen applicant tables, each with its rule.
const QList<CarriedTable>& CarryRules();

// "insert into t(...) select ... from the carried applicants join t": the copy of every
// carried applicant's rows of one table, done by the engine itself, so binary columns keep
// every byte and every value keeps its storage type. The carried applicants are read from
// the connection's temporary table ledgerev_carried (position, old_id, new_id, exam_start,
// exam_end). Rows go in applicant by applicant, each applicant's in their old order; a table
// that numbers its rows afresh numbers them in that order from firstFreshIndex on. In the
// terms of the engine dialect names.
QString CopyStatement(const CarriedTable& table, const QString& targetYear, qint64 firstFreshIndex,
                      SqlDialect dialect);
bool NumbersRowsAfresh(const CarriedTable& table);

struct Outcome {
    // For each applicant copied: the old and the new identifier.
    QList<std::pair<QString, QString>> copied;
    // Names (with card numbers) of applicants left alone because the target year already
    // holds a dossier with the same identity card number.
    QStringList alreadyPresent;
};

// The months of the examination's validity the admission rules give for a stored pass
// certificate and score: empty texts when they refuse them.
struct ExamValidity {
    QString start;
    QString end;
};
using ExamValidityRule =
    std::function<ExamValidity(const QString& certificate, const QString& score)>;

// Copies the applicants with the given identifiers into targetYear, all of them in one
// transaction on one connection: either every applicant that is not present yet is
// copied with all its rows, or nothing is written. The engine copies each table in one
// statement for all applicants. Raises DatabaseError on any failure (a locked database
// among them) and OperationCancelled when the user cancels in the progress window;
// nothing is written then.
Outcome CarryForward(const QStringList& applicantIds, const QString& targetYear,
                     const ExamValidityRule& examValidity);

// The command as the user gives it: asks for the year (the login year + 1 offered),
// copies the applicants with a progress window that can cancel and says what was done,
// what was left alone and what failed. Returns the number of applicants copied.
int CarryForwardAsked(const QStringList& applicantIds, const ExamValidityRule& examValidity);

// The caption of the command and of its messages.
inline const QString CommandCaption = QStringLiteral("转入下一年度");

} // namespace ApplicantCarryForward
