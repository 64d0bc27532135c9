/*
 * Turns the summary values into the texts printed in the form's cells, and lists texts too long
 * for their cell. JournalText, AppraisalText, HistoryText and the two overflow builders do the
 * formatting. Unprinted measures those same built texts with PrintedCell::CheckLength against the
 * header's widths, so the warning matches what the fill prints. StoredReads names the tables and
 * columns a multi-applicant report reads. ValuesFrom turns those rows, taken by position, into the
 * same Values the window produces, so the read order and the indexes there must stay in step.
 */
#include "SummaryForm.h"

#include "AdoDbCustom.h"
#include "ApplicantRows.h"
#include "Helpers.h"
#include "Statements.h"

#include <QHash>

namespace SummaryForm {

namespace {

// True when every cell is empty after trimming, and also for a row with no cells at all.
bool blankRow(const QStringList& row) {
    for (const QString& text : row) {
        if (!text.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// Strips any mix of the listed brackets from both ends, then wraps the bare name in 《》 once.
QString JournalText(const QString& journal) {
    QString name = journal.trimmed();
    static const QStringList opening = {QStringLiteral("<<"), QStringLiteral("《"),
                                        QStringLiteral("<"), QStringLiteral("‹")};
    static const QStringList closing = {QStringLiteral(">>"), QStringLiteral("》"),
                                        QStringLiteral(">"), QStringLiteral("›")};
    // Passes repeat until one strips nothing, so nested marks all go. For example, "<<《 X 》>>"
    // loses "<<" then "《" at the front and ">>" then "》" at the end in the first pass, giving
    // "《X》". ">>" is listed before ">" so a doubled mark comes off in one step.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const QString& mark : opening) {
            if (name.startsWith(mark)) {
                name = name.mid(mark.size()).trimmed();
                stripped = true;
            }
        }
        for (const QString& mark : closing) {
            if (name.endsWith(mark)) {
                name.chop(mark.size());
                name = name.trimmed();
                stripped = true;
            }
        }
    }
    // A name made only of brackets and spaces yields an empty string rather than an empty "《》".
    return name.isEmpty() ? QString() : QStringLiteral("《") + name + QStringLiteral("》");
}

// value() gives an empty string for a missing year or grade, so short lists are safe. For example,
// ("2020","优秀"), ("2021",""), ("","") prints "2020年度,等级优秀；2021年度". If all three grades were empty,
// the result would be empty even though years exist.
QString AppraisalText(const QList<QStringList>& appraisals) {
    QStringList printed;
    bool graded = false;
    for (const QStringList& appraisal : appraisals) {
        const QString year = appraisal.value(0).trimmed();
        const QString grade = appraisal.value(1).trimmed();
        graded = graded || !grade.isEmpty();
        if (year.isEmpty() && grade.isEmpty())
            continue;
        printed << (grade.isEmpty() ? year + QStringLiteral("年度")
                                    : year + QStringLiteral("年度,等级") + grade);
    }
    return graded ? printed.join(QStringLiteral("；")) : QString();
}

// Each non-blank row prints as "start 至end在unit,position", with carriage returns between rows and
// none after the last.
QString HistoryText(const QList<QStringList>& history) {
    QStringList lines;
    for (const QStringList& row : history) {
        if (!blankRow(row))
            lines << row.value(0) + QStringLiteral(" 至") + row.value(1) + QStringLiteral("在") +
                         row.value(2) + QLatin1Char(',') + row.value(3);
    }
    return lines.join(QLatin1Char('\r'));
}

QString WorksOverflow(const QList<QStringList>& works) {
    QString overflow;
    // Starts at FormRows, so rows 0 to 4, which have their own lines, are skipped. Cells are run
    // together, and each row ends in ';', the last one included.
    for (qsizetype k = FormRows; k < works.size(); ++k) {
        const QStringList& row = works.at(k);
        overflow += row.value(0) + JournalText(row.value(1)) + row.value(2) + row.value(3) +
                    row.value(4) + QLatin1Char(';');
    }
    return overflow;
}

QString AwardsOverflow(const QList<QStringList>& awards) {
    QString overflow;
    // Award cells and rows are concatenated with no separator, and the result is wrapped to
    // OverflowWidth by WrapText.
    for (qsizetype k = FormRows; k < awards.size(); ++k)
        overflow += awards.at(k).join(QString());
    int lines = 0;
    QString wrapped;
    WrapText(overflow, OverflowWidth, lines, wrapped);
    return wrapped;
}

// Each check is given a caption, the text exactly as it would be printed, a characters-per-line
// width, and the window page to jump to. The two text boxes also get the name under which the
// window creates them. The overflow cells use FullWidth; the others use TextWidth.
QList<UnprintedItem> Unprinted(const Values& values) {
    QList<UnprintedItem> items;
    using PrintedCell::CheckLength;
    CheckLength(items, QStringLiteral("会计工作经历"), HistoryText(values.history), TextWidth,
                Pages::History);
    CheckLength(items, QStringLiteral("履行职责情况"), values.duties, TextWidth, Pages::Duties,
                QStringLiteral("redtofficething"));
    CheckLength(items, QStringLiteral("第6项以后的专业获奖"), AwardsOverflow(values.awards),
                FullWidth, Pages::Awards);
    CheckLength(items, QStringLiteral("第6篇以后的论文"), WorksOverflow(values.works), FullWidth,
                Pages::Works);
    CheckLength(items, QStringLiteral("其他非专业获奖"), values.rewards, TextWidth, Pages::Rewards,
                QStringLiteral("redtrewandpun"));
    return items;
}

// Built once and shared. The position of each entry is the index ValuesFrom uses in rows.value():
// 0 history, 1 awards, 2 works, 3 the two t_grzl texts. The columns of each entry follow the grid
// order described in the header.
const QList<StoredRead>& StoredReads() {
    static const QList<StoredRead> reads = {
        {QStringLiteral("t_bursar"),
         {QStringLiteral("f_startdate"), QStringLiteral("f_enddate"), QStringLiteral("f_workdw"),
          QStringLiteral("f_workzw")},
         QStringLiteral("f_index")},
        {QStringLiteral("t_award"),
         {QStringLiteral("f_xmm"), QStringLiteral("f_hjtime"), QStringLiteral("f_place")},
         QStringLiteral("f_index")},
        {QStringLiteral("t_art"),
         {QStringLiteral("f_subject"), QStringLiteral("f_publication"), QStringLiteral("f_subcn"),
          QStringLiteral("f_pubtime"), QStringLiteral("f_place")},
         QStringLiteral("f_bj,f_index")},
        {QStringLiteral("t_grzl"),
         {QStringLiteral("f_officething"), QStringLiteral("f_rewandpun")},
         {}},
    };
    return reads;
}

// A read that returned nothing gives an empty list through value(). Dates pass through ShownDate
// so they look like the window's: history columns 0 and 1, and works column 3. Duties and rewards
// come from the first t_grzl row only, and stay empty when there is none.
Values ValuesFrom(const ReadRows& rows) {
    Values values;
    values.history = rows.value(0);
    for (QStringList& row : values.history) {
        row[0] = ShownDate(row.at(0));
        row[1] = ShownDate(row.at(1));
    }
    values.awards = rows.value(1);
    values.works = rows.value(2);
    for (QStringList& row : values.works)
        row[3] = ShownDate(row.at(3));
    const QList<QStringList> texts = rows.value(3);
    if (!texts.isEmpty()) {
        values.duties = StoredPlainText(texts.first().at(0));
        values.rewards = StoredPlainText(texts.first().at(1));
    }
    return values;
}

} // namespace SummaryForm
