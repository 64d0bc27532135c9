// The dossier's education grids: the five fixed levels and the second degree, their pick
// lists, the "专业" ending, loading from and saving to t_edu.

#include "frmgrzl.h"

#include "DossierGrids.h"
#include "FlatGrid.h"
#include "Helpers.h"
#include "Statements.h"
#include "SystemInfo.h"

using namespace DossierGrids;

namespace {

// completeSpecialty appends this suffix and also tests for it, but the test is a contains check,
// so text that already holds it anywhere, not only at the end, is left alone.
const QString Specialty = QStringLiteral("专业");

// Appends "专业" to a speciality typed without it.
void completeSpecialty(FlatGrid* grid, int row, int column) {
    // A blank or whitespace-only cell is left unchanged, so clearing a speciality never leaves the
    // suffix alone in the cell; for example "会计" becomes "会计专业", while "会计专业方向" stays as typed.
    const QString text = grid->cellText(row, column);
    if (!text.trimmed().isEmpty() && !text.contains(Specialty))
        grid->setCellText(row, column, text + Specialty);
}

} // namespace

// Rebuilds dtlXL1 with one row per EducationLevels entry, in that order, marking each "A" and
// filling in its index and name; the other cells start empty because the rows are new. dtlXL2 is
// not rebuilt: only its row 0 is written, in place.
void Tfrm_grzl::ResetEducationGrids() {
    // Updates are switched off while rows are removed and added, so the grid repaints once, when
    // they are turned back on.
    dtlXL1->setUpdatesEnabled(false);
    dtlXL1->removeAllRows();
    for (const EducationLevel& level : EducationLevels()) {
        const int row = dtlXL1->appendRow();
        dtlXL1->setCellText(row, Level::Mark, QStringLiteral("A"));
        dtlXL1->setCellText(row, Level::Index, level.index);
        dtlXL1->setCellText(row, Level::Name, level.name);
    }
    dtlXL1->setUpdatesEnabled(true);

    dtlXL2->setUpdatesEnabled(false);
    dtlXL2->setCellText(0, Second::Mark, QStringLiteral("A"));
    dtlXL2->setCellText(0, Second::Index, QStringLiteral("6"));
    // This clears every column from Second::Level through Second::Certificate, so it relies on
    // those columns being numbered consecutively.
    for (int column = Second::Level; column <= Second::Certificate; ++column)
        dtlXL2->setCellText(0, column, QString());
    // Economics holds the text "True" or "False"; SaveEducation writes "1" only when it reads
    // "True".
    dtlXL2->setCellText(0, Second::Economics, QStringLiteral("False"));
    dtlXL2->setUpdatesEnabled(true);
}

// Reads the applicant's t_edu rows and places each by f_index. Rows 1 to 5 go to dtlXL1 at row
// index-1, and anything else goes to dtlXL2 row 0. No grid is cleared here, so a level with no
// stored row keeps whatever it held. A failed query returns with the grids untouched.
void Tfrm_grzl::LoadEducation() {
    TDataPacket packet;
    if (!OpenQuery(
            SelectSql(QStringLiteral("f_index,f_edulength,f_edulevel,f_specialty,f_specialtysub,"
                                     "f_eduschool,f_edutime,f_edulettercode,f_issecondedu,"
                                     "f_isecon"),
                      QStringLiteral("T_edu"),
                      QStringLiteral(" and f_id=") + QuotedValue(CurrentId)),
            packet))
        return;
    TCustomRecordSet rows;
    rows.SetData(packet);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Every column read through this helper is trimmed.
        const auto text = [&rows](const char* column) {
            return rows.FieldByName(QLatin1String(column)).AsString().trimmed();
        };
        QString graduated;
        // A stored date that DashedDate cannot convert is shown as stored, so a malformed value
        // still loads.
        try {
            graduated = DashedDate(text("f_edutime"));
        } catch (const ConversionError&) {
            graduated = text("f_edutime");
        }
        // Both loops below write values[i] into column School + i, so the order of this list has
        // to follow the grid columns from School onward.
        const QStringList values = {text("f_eduschool"),
                                    text("f_specialty"),
                                    text("f_specialtysub"),
                                    graduated,
                                    text("f_edulevel"),
                                    text("f_edulettercode"),
                                    text("f_isecon") == QLatin1String("1")
                                        ? QStringLiteral("True")
                                        : QStringLiteral("False")};
        const qint64 index = rows.FieldByName(QStringLiteral("f_index")).AsInteger();
        // For example, f_index 3 fills dtlXL1 row 2, while f_index 6 or 0 goes to the single
        // second-degree row, and a later such row overwrites an earlier one.
        if (index >= 1 && index <= 5) {
            for (int i = 0; i < values.size(); ++i)
                dtlXL1->setCellText(int(index - 1), Level::School + i, values[i]);
        } else {
            // The Level cell gets only the first two characters of f_edulevel, while the full
            // value still goes into the list written below.
            dtlXL2->setCellText(0, Second::Level, text("f_edulevel").left(2));
            for (int i = 0; i < values.size(); ++i)
                dtlXL2->setCellText(0, Second::School + i, values[i]);
        }
    }
}

// Replaces the applicant's t_edu rows with one delete followed by one insert per filled row.
// Source records where each grid keeps each field, so a single loop serves both layouts. Its
// second member becomes f_issecondedu: "0" for the levels and "1" for the second degree. Nothing
// here catches a failed statement.
void Tfrm_grzl::SaveEducation(TDbConnect& connection) {
    struct Source {
        FlatGrid* grid;
        int row;
        int school, specialty, length, graduated, degree, certificate, economics;
        const char* second;
    };
    QList<Source> sources;
    for (int row = 0; row < dtlXL1->rowCount(); ++row)
        sources.append({dtlXL1, row, Level::School, Level::Specialty, Level::Length,
                        Level::Graduated, Level::Degree, Level::Certificate, Level::Economics,
                        "0"});
    // Only row 0 of dtlXL2 is saved.
    sources.append({dtlXL2, 0, Second::School, Second::Specialty, Second::Length, Second::Graduated,
                    Second::Degree, Second::Certificate, Second::Economics, "1"});

    // The old rows go and the new ones come in the save's transaction, so a failing insert
    // cannot leave the applicant without education.
    connection.Execute(
        DeleteSql(QStringLiteral("t_edu"), QStringLiteral(" and f_id=") + QuotedValue(CurrentId)));
    for (const Source& s : sources) {
        const auto cell = [&s](int column) { return s.grid->cellText(s.row, column).trimmed(); };
        // A row with no school, speciality or degree is skipped, even if it holds a date or
        // certificate, so untouched levels leave no row in t_edu.
        if (cell(s.school).isEmpty() && cell(s.specialty).isEmpty() && cell(s.degree).isEmpty())
            continue;
        QString graduated;
        try {
            // The date is stored in compact form; text that CompactDate rejects is stored as
            // typed, trimmed.
            graduated = CompactDate(cell(s.graduated));
        } catch (const ConversionError&) {
            graduated = cell(s.graduated);
        }
        // The order here must match the column list of the insert below; for example, the Degree
        // cell feeds f_edulevel and the Length cell feeds f_specialtysub.
        const QStringList values = {
            QuotedValue(CurrentId),
            BareNumber(cell(s.grid == dtlXL1 ? Level::Index : Second::Index)),
            QuotedValue(LoginYear),
            QuotedValue(cell(s.degree)),
            QuotedValue(cell(s.specialty)),
            QuotedValue(cell(s.length)),
            QuotedValue(cell(s.school)),
            QuotedValue(graduated),
            QuotedValue(cell(s.certificate)),
            QuotedValue(QLatin1String(s.second)),
            QuotedValue(cell(s.economics) == QLatin1String("True") ? QStringLiteral("1")
                                                                   : QStringLiteral("0"))};
        connection.Execute(InsertSql(
            QStringLiteral("t_edu"),
            QStringLiteral("f_id,f_index,f_year,f_edulevel,f_specialty,f_specialtysub,"
                           "f_eduschool,f_edutime,f_edulettercode,f_issecondedu,f_isecon"),
            values.join(QLatin1Char(','))));
    }
}

// Offers on the Degree column the degrees of the level in the given row; a row outside
// EducationLevels, such as -1, gets an empty pick list.
void Tfrm_grzl::dtlXL1ChangeNode(int row) {
    dtlXL1->setPickList(Level::Degree, row >= 0 && row < EducationLevels().size()
                                           ? EducationLevels().at(row).degrees
                                           : QStringList());
}

void Tfrm_grzl::dtlXL1Edited(int row, int column) {
    if (column == Level::Specialty)
        completeSpecialty(dtlXL1, row, column);
}

// Entering a second-degree level rebuilds the Degree pick list from SecondDegreeEntries for the
// text just entered.
void Tfrm_grzl::dtlXL2Edited(int row, int column) {
    if (column == Second::Level)
        dtlXL2->setPickList(Second::Degree, SecondDegreeEntries(dtlXL2->cellText(row, column)));
    else if (column == Second::Specialty)
        completeSpecialty(dtlXL2, row, column);
}
