// The printed personal summary form, filled from the summary window as it stands on screen.

#include "frmsingle.h"

#include "EditableListGrid.h"
#include "Helpers.h"
#include "OptionalDateBox.h"
#include "SummaryForm.h"
#include "SummaryGrids.h"
#include "WordDocument.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

using namespace SummaryGrids;

namespace {

// Paragraphs of the form that receive values.
namespace Place {
// Paragraph indexes in the form document that receive each value. Award row k fills the three
// paragraphs from FirstAward + AwardStep*k, and work row k fills the five from FirstWork +
// WorkStep*k. For example, the third award (k=2) lands on 50, 51 and 52, and the fifth work (k=4)
// ends on 75+28+4 = 107, before WorksOverflow at 110.
inline constexpr int Name = 5, Sex = 7, Born = 9, Exceptional = 11, Education = 14, WorkStart = 17,
                     Title = 19, Position = 22, Result = 24, Validity = 26, History = 29,
                     Duties = 32, FirstAward = 40, AwardStep = 5, AwardsOverflow = 65,
                     FirstWork = 75, WorkStep = 7, WorksOverflow = 110, Punished = 115,
                     Rewards = 118, Appraisal = 121, NoticePeriod = 125, NoticePlace = 129,
                     NoticeUnit = 133, NoticeDate = 137;
} // namespace Place

using SummaryForm::FormRows;

// A date the user has not picked prints as nothing.
QString pickedDate(const OptionalDateBox* box) {
    // Picked dates print as ISO yyyy-MM-dd. An unpicked box gives an empty string, so a
    // half-filled notice period prints only one side.
    return box->isEmpty() ? QString() : box->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A grid's rows as their cells from the first visible value column on.
QList<QStringList> gridRows(const EditableListGrid* grid, int first, int count) {
    // Every grid row is taken, blank ones included, as count consecutive columns from first. For
    // example, first=Works::Title (8) with count 5 reads columns 8 to 12. Blank rows are filtered
    // later by the text builders, not here.
    QList<QStringList> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int k = 0; k < count; ++k)
            cells << grid->cellText(row, first + k);
        rows.append(cells);
    }
    return rows;
}

} // namespace

// Builds the same Values shape that SummaryForm::ValuesFrom builds from stored rows, so
// SummaryForm::Unprinted and the fill below work alike on either source. The column counts must
// match the header's row description: 4 for history, 3 for awards, 5 for works.
SummaryForm::Values SummaryValues(const Tfrm_single& w) {
    SummaryForm::Values values;
    values.history = gridRows(w.dxbursar, History::Start, 4);
    values.awards = gridRows(w.dxrew, Awards::Name, 3);
    values.works = gridRows(w.dxsubject, Works::Title, 5);
    values.duties = w.redtofficething->toPlainText();
    values.rewards = w.redtrewandpun->toPlainText();
    return values;
}

// Writes the whole form, paragraph by paragraph, from what the window shows now; nothing here
// reads the database. Every value goes through SetParagraphText at a fixed index from Place, so a
// template whose paragraph count changes shifts every target.
void FillSummaryDocument(const Tfrm_single& w, WordDocument& document) {
    const SummaryForm::Values values = SummaryValues(w);
    // Prints as "start   至  end". Either side is empty when its box has no picked date.
    SetParagraphText(document, Place::NoticePeriod,
                     pickedDate(w.dtpgsstart) + QStringLiteral("   至  ") + pickedDate(w.dtpgsend));
    SetParagraphText(document, Place::NoticePlace, w.edtgsposition->text());
    SetParagraphText(document, Place::NoticeUnit, w.edtgsdw->text());
    SetParagraphText(document, Place::NoticeDate, pickedDate(w.dtpgstime));
    QList<QStringList> appraisals;
    // Exactly five year/grade pairs are read, in combo order. AppraisalText drops pairs with
    // neither a year nor a grade, and prints nothing at all when no pair has a grade.
    for (int k = 0; k < 5; ++k)
        appraisals.append({w.cmbyear[k]->currentText(), w.cmbdj[k]->currentText()});
    SetParagraphText(document, Place::Appraisal, SummaryForm::AppraisalText(appraisals));
    SetParagraphText(document, Place::Punished, w.cmbispunished->currentText());
    SetParagraphText(document, Place::Rewards,
                     QStringLiteral("其他非专业获奖：\r") + values.rewards);

    // Only the first FormRows (5) works get their own lines; the test on k stops at five even when
    // more rows exist.
    for (qsizetype k = 0; k < values.works.size() && k < FormRows; ++k) {
        QStringList cells = values.works.at(k);
        // cells is a copy of the row, so rebracketing the journal here leaves values.works as it
        // was. WorksOverflow applies JournalText to the later rows on its own.
        cells[1] = SummaryForm::JournalText(cells.at(1));
        for (int cell = 0; cell < 5; ++cell)
            SetParagraphText(document, Place::FirstWork + Place::WorkStep * int(k) + cell,
                             cells.at(cell));
    }
    // A sixth work onward goes into the single overflow paragraph. With five or fewer works, that
    // paragraph is left as the template has it.
    if (values.works.size() > FormRows)
        SetParagraphText(document, Place::WorksOverflow, SummaryForm::WorksOverflow(values.works));

    // Awards follow the same pattern as works, with three cells per row and a step of 5. Rows
    // beyond FormRows are only written through AwardsOverflow.
    for (qsizetype k = 0; k < values.awards.size() && k < FormRows; ++k) {
        for (int cell = 0; cell < 3; ++cell)
            SetParagraphText(document, Place::FirstAward + Place::AwardStep * int(k) + cell,
                             values.awards.at(k).at(cell));
    }
    if (values.awards.size() > FormRows)
        SetParagraphText(document, Place::AwardsOverflow,
                         SummaryForm::AwardsOverflow(values.awards));

    SetParagraphText(document, Place::Duties, values.duties);
    SetParagraphText(document, Place::History, SummaryForm::HistoryText(values.history));

    SetParagraphText(document, Place::Name, w.edtname->text());
    SetParagraphText(document, Place::Sex, w.edtsex->text());
    SetParagraphText(document, Place::Born, w.edtborntime->text());
    SetParagraphText(document, Place::Exceptional, w.edtpg->text());
    SetParagraphText(document, Place::Education, w.labedu->text());
    SetParagraphText(document, Place::WorkStart, w.edtworktime->text());
    SetParagraphText(document, Place::Title, w.edtnowzc->text() + w.edtzctime->text());
    SetParagraphText(document, Place::Position, w.edtnowbus->text() + w.edtbustime->text());
    SetParagraphText(document, Place::Result, w.edtresult->text());
    // Builds "yyyy年mm月  至yyyy年mm月" from the four validity edits, which loadApplicant fills from
    // the stored start and end values.
    SetParagraphText(document, Place::Validity,
                     w.edtyear1->text() + QStringLiteral("年") + w.edtmonth1->text() +
                         QStringLiteral("月  至") + w.edtyear2->text() + QStringLiteral("年") +
                         w.edtmonth2->text() + QStringLiteral("月"));
}
