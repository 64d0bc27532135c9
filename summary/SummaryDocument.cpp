// The printed personal summary form, filled from the summary window as it stands on screen.

#include "frmsingle.h"

#include "EditableListGrid.h"
#include "Helpers.h"
#include "OptionalDateBox.h"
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
inline constexpr int Name = 5, Sex = 7, Born = 9, Exceptional = 11, Education = 14, WorkStart = 17,
                     Title = 19, Position = 22, Result = 24, Validity = 26, History = 29,
                     Duties = 32, FirstAward = 40, AwardStep = 5, AwardsOverflow = 65,
                     FirstWork = 75, WorkStep = 7, WorksOverflow = 110, Punished = 115,
                     Rewards = 118, Appraisal = 121, NoticePeriod = 125, NoticeUnit = 133,
                     NoticeDate = 137;
} // namespace Place

constexpr int FormRows = 5;       // award and works rows the form prints in its own lines
constexpr int OverflowWidth = 40; // double-byte characters per line of the awards overflow

// A date the user has not picked prints as nothing.
QString pickedDate(const OptionalDateBox* box) {
    return box->isEmpty() ? QString() : box->date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void FillSummaryDocument(const Tfrm_single& w, WordDocument& document) {
    SetParagraphText(document, Place::NoticePeriod,
                     pickedDate(w.dtpgsstart) + QStringLiteral("   至  ") + pickedDate(w.dtpgsend));
    SetParagraphText(document, Place::NoticeUnit, w.edtgsdw->text());
    SetParagraphText(document, Place::NoticeDate, pickedDate(w.dtpgstime));
    QString appraisal;
    for (int k = 0; k < 5; ++k)
        appraisal +=
            w.cmbyear[k]->currentText() + QStringLiteral("年度,等级") + w.cmbdj[k]->currentText();
    SetParagraphText(document, Place::Appraisal, appraisal);
    SetParagraphText(document, Place::Punished, w.cmbispunished->currentText());
    SetParagraphText(document, Place::Rewards,
                     QStringLiteral("其他非专业获奖：\r") + w.redtrewandpun->toPlainText());

    const EditableListGrid* works = w.dxsubject;
    QString worksOverflow;
    for (int k = 0; k < works->rowCount(); ++k) {
        for (int cell = 0; cell < 5; ++cell) {
            const QString text = works->cellText(k, Works::Title + cell);
            if (k < FormRows)
                SetParagraphText(document, Place::FirstWork + Place::WorkStep * k + cell, text);
            else
                worksOverflow += text;
        }
        if (k >= FormRows)
            worksOverflow += QLatin1Char(';');
    }
    if (works->rowCount() > FormRows)
        SetParagraphText(document, Place::WorksOverflow, worksOverflow);

    const EditableListGrid* awards = w.dxrew;
    QString awardsOverflow;
    for (int k = 0; k < awards->rowCount(); ++k) {
        for (int cell = 0; cell < 3; ++cell) {
            const QString text = awards->cellText(k, Awards::Name + cell);
            if (k < FormRows)
                SetParagraphText(document, Place::FirstAward + Place::AwardStep * k + cell, text);
            else
                awardsOverflow += text;
        }
    }
    if (awards->rowCount() > FormRows) {
        int lines = 0;
        QString wrapped;
        WrapText(awardsOverflow, OverflowWidth, lines, wrapped);
        SetParagraphText(document, Place::AwardsOverflow, wrapped);
    }

    SetParagraphText(document, Place::Duties, w.redtofficething->toPlainText());

    const EditableListGrid* history = w.dxbursar;
    QString historyList;
    for (int row = 0; row < history->rowCount(); ++row)
        historyList += history->cellText(row, History::Start) + QStringLiteral(" 至") +
                       history->cellText(row, History::End) + QStringLiteral("在") +
                       history->cellText(row, History::Unit) + QLatin1Char(',') +
                       history->cellText(row, History::Position) + QLatin1Char(';');
    SetParagraphText(document, Place::History, historyList);

    SetParagraphText(document, Place::Name, w.edtname->text());
    SetParagraphText(document, Place::Sex, w.edtsex->text());
    SetParagraphText(document, Place::Born, w.edtborntime->text());
    SetParagraphText(document, Place::Exceptional, w.edtpg->text());
    SetParagraphText(document, Place::Education, w.labedu->text());
    SetParagraphText(document, Place::WorkStart, w.edtworktime->text());
    SetParagraphText(document, Place::Title, w.edtnowzc->text() + w.edtzctime->text());
    SetParagraphText(document, Place::Position, w.edtnowbus->text() + w.edtbustime->text());
    SetParagraphText(document, Place::Result, w.edtresult->text());
    SetParagraphText(document, Place::Validity,
                     w.edtyear1->text() + QStringLiteral("年") + w.edtmonth1->text() +
                         QStringLiteral("月  至") + w.edtyear2->text() + QStringLiteral("年") +
                         w.edtmonth2->text() + QStringLiteral("月"));
}
