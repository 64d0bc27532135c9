#pragma once

#include "ApplicantRows.h"
#include "Unprinted.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

// The seven dated sheets of the evaluation table, one on each of pages 1 to 7. A sheet's
// kind is the index of its page.
namespace SheetKinds {
inline constexpr int Study = 1;
inline constexpr int WorkHistory = 2;
inline constexpr int BeforePost = 3;
inline constexpr int AfterPostOne = 4;
inline constexpr int AfterPostTwo = 5;
inline constexpr int Papers = 6;
inline constexpr int Examinations = 7;
inline constexpr int First = Study;
inline constexpr int Last = Examinations;
} // namespace SheetKinds

// What the printed evaluation form (zyps.docx) can hold, shared by its fill routine and by
// the list of what will not be printed, which works on the window's values or on the
// stored ones alike.
namespace EvaluationForm {

// Rows of the form's fixed tables.
inline constexpr int StudyRows = 18, WorkRows = 19, ExaminationRows = 7;

// Double-byte characters per line of the stacked columns of the achievement blocks and of
// the papers block (the template's columns have the same widths); a period or a date takes
// one line of the first column.
inline constexpr std::array<int, 4> AchievementWidths = {7, 8, 10, 6};
inline constexpr std::array<int, 4> PaperWidths = {6, 10, 9, 6};

// One long text box of the window and the cell it is printed in.
struct TextBox {
    const char* name;    // object name of the box
    const char* column;  // its t_grzlother column
    const char* caption; // as the user knows it
    int page;
    int width; // double-byte characters per line of its cell
};
// Page 0's memo boxes and the four opinion blocks the form prints.
const QList<TextBox>& TextBoxes();

// The values the form is filled from. A sheet's rows hold their value cells in the grid's
// order, the first value column first, dates as yyyy-mm-dd; texts are keyed by box name.
struct Values {
    std::array<QList<QStringList>, SheetKinds::Last + 1> sheets;
    QMap<QString, QString> texts;
};

// Whether a row of a sheet is printed: the cells the form cannot do without are filled.
bool Printable(int kind, const QStringList& row);

// The four texts a printable row of a stacked block (achievements, papers) prints: the
// period (start "到" end) or the date, then the row's texts.
std::array<QString, 4> BlockEntry(int kind, const QStringList& row);

// What the form will not show: rows that lack a cell the form needs, printable rows beyond
// a table's rows, and texts (or stacked blocks) longer than their cell prints on one page.
QList<UnprintedItem> Unprinted(const Values& values);

// The reads the stored values come from, and the values of one applicant from the rows of
// those reads, which a report of many applicants makes once for all of them.
const QList<StoredRead>& StoredReads();
Values ValuesFrom(const ReadRows& rows);

} // namespace EvaluationForm
