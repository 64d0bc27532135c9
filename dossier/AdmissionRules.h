#pragma once

#include "ApplicantCarryForward.h"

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
    // Stored dates, yyyymmdd; empty or all zeros when nobody entered one.
    QString workStart;
    QString postStart;
    QString accountingStart;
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

// What the pass certificate says about the examination: whether the score agrees with it,
// and the first and last month (yyyymm) in which the result counts. A certificate of nine
// characters was passed in the year of characters 3 and 4 (score above 60) and counts for
// three years; one of ten characters in the year of characters 5 and 6 (score from 50) and
// counts for that year. Any other length agrees with no score and gives no months.
struct ExamVerdict {
    bool agrees = false;
    QString start;
    QString end;
};

// Raises ConversionError, naming the characters, when the certificate's year characters
// are not digits.
ExamVerdict ExamCertificateVerdict(const QString& certificate, double score);

// The stored score as a number; raises ConversionError naming the text when it is none.
double ExamScore(const QString& text);

// The examination's validity a save of the stored certificate and score would store, or,
// when the rules refuse them, empty months and the rule's message.
struct StoredExamValidity {
    QString start;
    QString end;
    QString gap;
};
StoredExamValidity ExamValidityOf(const QString& certificate, const QString& score);

// The same for the carry-forward, which stores the months of the validity only.
ApplicantCarryForward::ExamValidity CarriedExamValidity(const QString& certificate,
                                                        const QString& score);

} // namespace AdmissionRules
