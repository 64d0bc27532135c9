#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// "生成表格": the personal summary, the evaluation table and the unit introduction of several
// applicants written at once, each applicant into a folder of its own under the chosen
// folder, under the file names "存Word" offers and with the documents "存Word" writes (and,
// when LibreOffice is installed, their PDFs beside them).
namespace FormBatch {

// One applicant as the batch reads it from the local database.
struct Applicant {
    QString id;
    QString name;   // trimmed
    QString folder; // the applicant's folder under the chosen one
};

// The ticked applicants in the order given, each with the folder named after the applicant
// (characters a file name cannot hold replaced by "_"; an identity card number added when
// two share a name). Applicants the database does not hold are left out.
QList<Applicant> ReadApplicants(const QStringList& ids, const QString& folder);

// The files of an applicant's forms, in the order they are written; with pdf, each Word
// file is followed by its PDF.
QStringList PlannedFiles(const Applicant& applicant, bool pdf);

// What a run did; each line starts with the applicant's name.
struct Outcome {
    QStringList written;   // per applicant: the files written
    QStringList unprinted; // per form: what the form does not show
    QStringList failed;    // per applicant or form: what could not be written and why
    QStringList borrowed;  // per applicant: a colleague's unit introduction printed for theirs
    bool cancelled = false;
};

// Writes the forms of the applicants, one form after another, with a progress window
// counting them and offering "取消". Each file is written under a temporary name and takes
// its name only when complete, so a cancel or a failure leaves only whole files; a failure
// of one applicant or form is listed and the others are written all the same. PDFs are made
// with the soffice program given, none when it is empty. The shown applicant (CurrentId)
// and the window mode are as before when it returns.
Outcome WriteForms(const QList<Applicant>& applicants, const QString& soffice);

// The closing message: where the files are, then what was written, what did not fit on a
// form and what failed.
QString Report(const Outcome& outcome, const QString& folder, bool pdf);

} // namespace FormBatch
