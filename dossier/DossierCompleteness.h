#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDbConnect;

// What an applicant's dossier still lacks before it is handed in, page by page: the
// dossier's admission rules on the stored values, the recommendation and the accounting
// case, the summary table, the evaluation table with its photograph and opinions, and the
// unit introduction.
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
    QString text; // what is missing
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
// open connection to the local database. An identifier without a dossier row is reported
// as missing its basic data. Throws DatabaseError when a read fails.
QList<ApplicantReport> CheckApplicants(TDbConnect& local, const QStringList& ids,
                                       const QString& year);

// The same on a connection of its own to the local database (only read from).
QList<ApplicantReport> CheckApplicants(const QStringList& ids, const QString& year);

} // namespace DossierCompleteness
