#pragma once

#include "ApplicantRows.h"
#include "Unprinted.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the printed personal summary form (single.docx) can hold, shared by its fill routine
// and by the list of what will not be printed, which works on the window's values or on the
// stored ones alike.
namespace SummaryForm {

// Award and works rows the form prints in its own lines; later rows go into one overflow
// cell each.
inline constexpr int FormRows = 5;
// Double-byte characters per line: the awards overflow as it is wrapped, the full-width
// overflow cells, and the cells of the work history, duties and other rewards.
inline constexpr int OverflowWidth = 40, FullWidth = 44, TextWidth = 36;

// Pages of the summary window.
namespace Pages {
inline constexpr int History = 1, Duties = 2, Awards = 3, Works = 4, Rewards = 5;
}

// The values the form is filled from: rows as their visible cells in the grid's order
// (history: start, end, unit, position; awards: name, time, placing; works: title, journal,
// CN number, date, author position), dates as yyyy-mm-dd, and the two long texts.
struct Values {
    QList<QStringList> history, awards, works;
    QString duties, rewards;
};

// The journal between "《" and "》" once, whatever brackets the stored name carries.
QString JournalText(const QString& journal);
// The appraisals, each a year and a grade: every year with its grade, or alone when it has
// none, separated by "；"; nothing when no year has a grade.
QString AppraisalText(const QList<QStringList>& appraisals);
// The work history, one line for each row that holds anything.
QString HistoryText(const QList<QStringList>& history);
// The works after the fifth, each ending in ";"; empty for five rows or fewer.
QString WorksOverflow(const QList<QStringList>& works);
// The awards after the fifth, wrapped to the overflow width; empty for five rows or fewer.
QString AwardsOverflow(const QList<QStringList>& awards);

// What the form will not show: texts longer than their cell prints on one page.
QList<UnprintedItem> Unprinted(const Values& values);

// The reads the stored values come from, and the values of one applicant from the rows of
// those reads, which a report of many applicants makes once for all of them.
const QList<StoredRead>& StoredReads();
Values ValuesFrom(const ReadRows& rows);

} // namespace SummaryForm
