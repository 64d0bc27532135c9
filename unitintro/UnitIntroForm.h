#pragma once

#include "ApplicantRows.h"
#include "Unprinted.h"

#include <QList>
#include <QString>

// What the printed unit introduction (cointrod0.docx, cointrod1.docx) can hold, for the list
// of what will not be printed, on the window's values or on the stored ones alike.
namespace UnitIntroForm {

// Double-byte characters per line of the full-width cells of the introduction and the notes.
inline constexpr int TextWidth = 44;

struct Values {
    QString introduction; // rdtoffice, f_cointrod
    QString other;        // rdtother, f_other
};

// What the form will not show: a text longer than its cell prints on one page.
QList<UnprintedItem> Unprinted(const Values& values);

// The reads the stored values come from, and the values of one applicant from the rows of
// those reads, which a report of many applicants makes once for all of them.
const QList<StoredRead>& StoredReads();
Values ValuesFrom(const ReadRows& rows);

} // namespace UnitIntroForm
