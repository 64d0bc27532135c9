#pragma once

#include <QList>
#include <QString>
#include <optional>

// The admission rules that need nothing but values: the dossier window runs them on its
// controls before a save, and the completeness report runs them on the stored rows, so both
// name a missing field with the same words.
namespace AdmissionRules {

// One level of the first education grid.
struct EducationRow {
    QString school;
    QString specialty;
    QString graduated;
};

// One row of the works grids (representative work, articles, books).
struct WorkRow {
    QString title;
    QString publication;
    QString number;
    QString date;
    QString authorship;
};

// The dossier's values the required-field rules look at.
struct DossierValues {
    QString name;
    QString department;
    QString card;
    QString employer;
    QString postalCode;
    QString area;
    QString address;
    QString unitCategory;
    QString telephone;
    QString mobile;
    QList<EducationRow> levels; // the five levels of the first education grid
    QString titleCertificate;
    QString post;
    QString score;
    QString examCertificate;
    QString qualification;
    QList<WorkRow> works; // every representative-work, article and book row
    bool stored = false;  // a dossier not stored yet may get its works later
};

// A rule that failed: its message and the object name of the dossier control it concerns.
struct Gap {
    QString message;
    QString control;
};

// Every required field that is empty, in the order the rules check them; the dossier shows
// the first, the report lists them all.
QList<Gap> MissingRequiredFields(const DossierValues& values);

// The exceptional-admission answer against its chosen conditions (codes joined by ","):
// empty when they agree, otherwise the message.
QString ExceptionalAdmissionGap(const QString& answer, const QString& conditions);

// The first representative-work row of a stored dossier (none when the grid has no row):
// empty when complete, otherwise the message naming the last empty field of the four.
QString RepresentativeWorkGap(const std::optional<WorkRow>& first);

} // namespace AdmissionRules
