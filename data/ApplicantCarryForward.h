#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Carrying applicants forward into another evaluation year. An applicant who is not
// approved applies again, and most of the dossier does not change: the person, the
// education, the titles, the works and the history are copied into a new dossier of the
// chosen year; what belongs to one year's evaluation (the opinions and dates of the
// recommending and approving bodies, the public notice, the examination validity that the
// admission rules work out at the next save, the unit's yearly figures) starts empty.
namespace ApplicantCarryForward {

// What becomes of one column in the new year's row.
enum class ColumnRule {
    Copy,       // the stored value, byte for byte
    NewId,      // the new applicant's identifier
    TargetYear, // the chosen year
    FreshIndex, // a new row number above the table's highest (the table numbers all its rows)
    Clear,      // null, as in a dossier that was never filled in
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

struct Outcome {
    // For each applicant copied: the old and the new identifier.
    QList<std::pair<QString, QString>> copied;
    // Names (with card numbers) of applicants left alone because the target year already
    // holds a dossier with the same identity card number.
    QStringList alreadyPresent;
};

// Copies the applicants with the given identifiers into targetYear, all of them in one
// transaction on one connection: either every applicant that is not present yet is
// copied with all its rows, or nothing is written. Raises DatabaseError on any failure
// (a locked database among them); nothing is written then.
Outcome CarryForward(const QStringList& applicantIds, const QString& targetYear);

// The command as the user gives it: asks for the year (the login year + 1 offered),
// copies the applicants with the busy cursor shown and says what was done, what was left
// alone and what failed. Returns the number of applicants copied.
int CarryForwardAsked(const QStringList& applicantIds);

// The caption of the command and of its messages.
inline const QString CommandCaption = QStringLiteral("转入下一年度");

} // namespace ApplicantCarryForward
