#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDbConnect;

// What an applicant's dossier still lacks before it is printed and handed in, page by page:
// the dossier's admission rules on the stored values, the recommendation and the accounting
// case, the summary table, the evaluation table with its photograph and opinions, and the
// unit introduction. Only what the admission rules require, or what leaves a required part
// of a printed form blank, is an item; optional boxes are not.
namespace DossierCompleteness {

// The window that enters a value.
enum class Window {
    Dossier,        // the dossier itself
    Recommendation, // the editor of the recommendation text
    AccountingCase, // the editor of the accounting-case text
    Summary,        // the personal summary table
    Evaluation,     // the personal evaluation table
    UnitIntro,      // the unit introduction
};

// Where a missing value is entered: the window, the page of its page control, and for the
// dossier the object name of the control.
struct Place {
    Window window = Window::Dossier;
    int page = 0;
    QString control;
};

struct Item {
    QString page; // the page as the user knows it, "个人评审表·单位推荐意见"
    QString text; // what is missing, "没有…" or "…未填"
    Place place;
};

struct ApplicantReport {
    QString id;
    QString name;
    QString card;
    QList<Item> missing; // empty for a complete dossier

    bool complete() const { return missing.isEmpty(); }
};

// The reports of the applicants with these identifiers, in the same order, read through an
// open connection to the program's database (the local file or the office's server): each
// table is read once for all of them. An
// identifier without a dossier row is reported as missing its basic data. The user sees the
// progress and may cancel it, which raises OperationCancelled (on the server between one
// table's read and the next). Throws DatabaseError when a
// read fails.
QList<ApplicantReport> CheckApplicants(TDbConnect& local, const QStringList& ids,
                                       const QString& year);

// The same on a connection of its own to the program's database (only read from).
QList<ApplicantReport> CheckApplicants(const QStringList& ids, const QString& year);

// The selects the check reads its tables with in the file engine's terms, one per table, each
// with one "?" for the applicants' identifiers as a JSON array; the benchmark runs them with
// the sqlite3 tool.
QStringList TableStatements(const QString& year);

} // namespace DossierCompleteness
