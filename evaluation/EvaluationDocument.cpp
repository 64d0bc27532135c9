// The printed evaluation form, filled from the evaluation window as it stands on screen.

#include "EvaluationDocument.h"

#include "EditableListGrid.h"
#include "Helpers.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "WordDocument.h"
#include "frmps.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <array>
#include <functional>

namespace {

// Paragraphs of the form that receive values.
namespace Place {
inline constexpr int Applicant = 12, Employer = 15, Post = 18, Qualification = 21, FilledIn = 24;
inline constexpr int Photo = 47, BirthDate = 54;
inline constexpr int FirstStudy = 117, FirstWork = 212, TableRowStep = 5;
inline constexpr int FirstExamination = 373, ExaminationStep = 6;
inline constexpr int BeforePost = 314, AfterPostOne = 330, AfterPostTwo = 346, Papers = 360;
// The assessment block's row of years and row of grades, a cell per appraisal.
inline constexpr int FirstAppraisalYear = 435, FirstGrade = 443, AppraisalColumns = 5;
} // namespace Place

using EvaluationForm::ExaminationRows;
using EvaluationForm::StudyRows;
using EvaluationForm::WorkRows;

// The text without leading and trailing blanks and control characters.
QString trimmed(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

// The text of a box of the window, found by its name: a date box gives yyyy-mm-dd or the
// empty text, an opinion or memo box its plain text with its own line breaks.
QString textOf(const Tfrm_ps& window, const char* name) {
    const QString objectName = QLatin1String(name);
    if (const auto* date = window.findChild<const OptionalDateBox*>(objectName))
        return date->isEmpty() ? QString() : date->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto* line = window.findChild<const QLineEdit*>(objectName))
        return line->text();
    if (const auto* memo = window.findChild<const QPlainTextEdit*>(objectName))
        return memo->toPlainText();
    if (const auto* rich = window.findChild<const QTextEdit*>(objectName))
        return rich->toPlainText();
    throw WordError(QStringLiteral("评审表窗口中没有“%1”").arg(objectName));
}

const EditableListGrid& gridOf(const Tfrm_ps& window, int kind) {
    const EvaluationSheet* sheet = window.sheet(kind);
    const auto* grid = sheet ? qobject_cast<const EditableListGrid*>(sheet->widget()) : nullptr;
    if (!grid)
        throw WordError(QStringLiteral("评审表窗口中没有第%1页的表格").arg(kind));
    return *grid;
}

// Columns of the dated sheets' grids: the first value column of kinds 1 to 5 and 7, and of
// the papers.
inline constexpr int FirstValue = 8, FirstPaperValue = 7;

// The rows of a sheet as the form reads them: every row's value cells, trimmed.
QList<QStringList> sheetRows(const Tfrm_ps& window, int kind) {
    const EditableListGrid& grid = gridOf(window, kind);
    const int first = kind == SheetKinds::Papers ? FirstPaperValue : FirstValue;
    const int count = kind == SheetKinds::Papers ? 4 : 5;
    QList<QStringList> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int k = 0; k < count; ++k)
            cells << trimmed(grid.cellText(row, first + k));
        rows.append(cells);
    }
    return rows;
}

QString overflowLine(const QString& table, int leftOut, int capacity) {
    return QStringLiteral("%1：%2行没有填入（表中最多%3行）").arg(table).arg(leftOut).arg(capacity);
}

// An opinion block: its opinion, then the line with the responsible person's label and name,
// the blanks left for the signature and the date. The name takes the place of as many blanks
// as it is wide, so the date stays where the form leaves room for it.
// An opinion block: the line of the person in charge and the date, then whatever lies between
// (written before the opinion, which may add lines), then the opinion.
void writeOpinion(WordDocument& document, const Tfrm_ps& window, int opinionPlace,
                  const char* opinion, int linePlace, int blanks, const char* person,
                  const char* date, const std::function<void()>& between = {}) {
    const QString name = trimmed(textOf(window, person));
    SetParagraphText(document, linePlace,
                     QStringLiteral("负责人：") + name +
                         QString(std::max(2, blanks - GbkLength(name)), QLatin1Char(' ')) +
                         DateWords(textOf(window, date)));
    if (between)
        between();
    SetParagraphText(document, opinionPlace, textOf(window, opinion) + QLatin1Char('\r'));
}

// The five appraisal years and grades of the summary (its "近5年度考核情况") in the year and
// grade rows of the assessment block, so that they are entered once. Rows stay as they are
// where the summary holds none.
void writeAppraisals(WordDocument& document) {
    TDataPacket packet;
    if (!OpenQuery(SelectSql(QStringLiteral("f_checkyear,f_checkdj"), QStringLiteral("t_checkyear"),
                             QStringLiteral(" and f_id=") + QuotedValue(CurrentId) +
                                 QStringLiteral(" and f_index between 1 and 5 order by f_index")),
                   packet))
        return;
    const qsizetype count = std::min<qsizetype>(packet.rows.size(), Place::AppraisalColumns);
    for (qsizetype k = count - 1; k >= 0; --k)
        SetParagraphText(document, Place::FirstGrade + int(k),
                         packet.rows.at(k).value(1).toString().trimmed());
    for (qsizetype k = count - 1; k >= 0; --k)
        SetParagraphText(document, Place::FirstAppraisalYear + int(k),
                         packet.rows.at(k).value(0).toString().trimmed());
}

using Entry = std::array<QString, 4>;

// One table row of the form holding a whole sheet in four cells, each a column of texts.
// Every entry takes as many lines in each cell as its longest text needs at that cell's
// width, and one blank line separates it from the next, so the cells stay in step.
void writeColumnBlock(WordDocument& document, int first, const QList<Entry>& entries,
                      const std::array<int, 4>& widths) {
    Entry cells;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries.at(e);
        int lines = 1;
        for (int k = 0; k < 4; ++k)
            lines = std::max(lines, LineCount(entry[k], widths[k]));
        for (int k = 0; k < 4; ++k) {
            if (e > 0)
                cells[k] += QStringLiteral("\r\r");
            cells[k] += PadLines(entry[k], lines, widths[k]);
        }
    }
    for (int k = 3; k >= 0; --k)
        SetParagraphText(document, first + k, cells[k]);
}

void writeAchievements(WordDocument& document, const QList<QStringList>& rows, int first) {
    QList<Entry> entries;
    for (const QStringList& row : rows) {
        if (EvaluationForm::Printable(SheetKinds::BeforePost, row))
            entries.append(EvaluationForm::BlockEntry(SheetKinds::BeforePost, row));
    }
    writeColumnBlock(document, first, entries, EvaluationForm::AchievementWidths);
}

void writePapers(WordDocument& document, const QList<QStringList>& rows) {
    QList<Entry> entries;
    for (const QStringList& row : rows) {
        if (EvaluationForm::Printable(SheetKinds::Papers, row))
            entries.append(EvaluationForm::BlockEntry(SheetKinds::Papers, row));
    }
    writeColumnBlock(document, Place::Papers, entries, EvaluationForm::PaperWidths);
}

// Returns how many printable rows did not fit.
int writeExaminations(WordDocument& document, const QList<QStringList>& rows) {
    int place = Place::FirstExamination;
    int leftOut = 0;
    for (const QStringList& row : rows) {
        if (!EvaluationForm::Printable(SheetKinds::Examinations, row))
            continue;
        if (place >= Place::FirstExamination + ExaminationRows * Place::ExaminationStep) {
            ++leftOut;
            continue;
        }
        for (int k = 0; k < 5; ++k)
            SetParagraphText(document, place + k, row.at(k));
        place += Place::ExaminationStep;
    }
    return leftOut;
}

// The study and work-history tables: four cells a row, the period (start, and "到" end when
// there is one) then the three texts. Returns how many printable rows did not fit.
int writePeriodTable(WordDocument& document, int kind, const QList<QStringList>& rows, int first,
                     int capacity) {
    int place = first;
    int leftOut = 0;
    for (const QStringList& row : rows) {
        if (!EvaluationForm::Printable(kind, row))
            continue;
        if (place >= first + capacity * Place::TableRowStep) {
            ++leftOut;
            continue;
        }
        QString period = row.at(0);
        if (!row.at(1).isEmpty())
            period += QStringLiteral("到") + row.at(1);
        SetParagraphText(document, place, period);
        for (int k = 1; k <= 3; ++k)
            SetParagraphText(document, place + k, row.at(1 + k));
        place += Place::TableRowStep;
    }
    return leftOut;
}

// Page 0's boxes written with their trimmed text, from the highest paragraph down to the
// birthplace. A box with a label prints in a cell that carries that label, which is written
// again before the value.
struct BasicValue {
    int place;
    const char* name;
    const char* label = "";
};
constexpr BasicValue BasicValues[] = {
    {105, "edtwy"},          {102, "edtjz"},  {99, "edtmzd"},      {96, "edtrd"},
    {93, "edtXzzw"},         {90, "edtrzzg"}, {87, "edtnowzc"},    {85, "edtnowbus"},
    {82, "edtXW"},           {81, "edtXZ"},   {80, "edtZY"},       {79, "edtBYXX"},
    {78, "edtBYSJ"},         {67, "edtstzk"}, {65, "edtworktime"}, {61, "edtbzgz"},
    {59, "edthj", "户籍："}, {58, "edtcsd"}};
// Those between the birth date and the photo.
constexpr BasicValue NameValues[] = {
    {52, "edthf", "婚否："}, {51, "edtcym"}, {49, "edtjg", "籍贯："}};

void writeBasicValue(WordDocument& document, const Tfrm_ps& window, const BasicValue& value) {
    SetParagraphText(document, value.place,
                     QString::fromUtf8(value.label) + trimmed(textOf(window, value.name)));
}

} // namespace

EvaluationForm::Values EvaluationValues(const Tfrm_ps& window) {
    EvaluationForm::Values values;
    for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind)
        values.sheets[kind] = sheetRows(window, kind);
    for (const EvaluationForm::TextBox& box : EvaluationForm::TextBoxes())
        values.texts.insert(QLatin1String(box.name), textOf(window, box.name));
    return values;
}

QString DateWords(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("    年  月  日");
    return text.mid(0, 4) + QStringLiteral("年") + text.mid(5, 2) + QStringLiteral("月") +
           text.mid(8, 2) + QStringLiteral("日");
}

QStringList FillEvaluationDocument(const Tfrm_ps& window, WordDocument& document) {
    writeOpinion(document, window, 470, "rdtcbyj", 478, 35, "edtcbfzr", "cbDate");
    writeOpinion(document, window, 457, "rdtjcyj", 466, 33, "edtjcfzr", "JcDate");
    writeOpinion(document, window, 431, "rdtndkh", 451, 35, "edtkhfzr", "ndkhDate",
                 [&document] { writeAppraisals(document); });
    writeOpinion(document, window, 416, "rdtdbqk", 428, 30, "edtdbtfzr", "dbDate");

    QStringList leftOut;
    if (const int rows = writeExaminations(document, sheetRows(window, SheetKinds::Examinations)))
        leftOut << overflowLine(QStringLiteral("考试成绩"), rows, ExaminationRows);
    writePapers(document, sheetRows(window, SheetKinds::Papers));
    writeAchievements(document, sheetRows(window, SheetKinds::AfterPostTwo), Place::AfterPostTwo);
    writeAchievements(document, sheetRows(window, SheetKinds::AfterPostOne), Place::AfterPostOne);
    writeAchievements(document, sheetRows(window, SheetKinds::BeforePost), Place::BeforePost);
    if (const int rows = writePeriodTable(document, SheetKinds::WorkHistory,
                                          sheetRows(window, SheetKinds::WorkHistory),
                                          Place::FirstWork, WorkRows))
        leftOut << overflowLine(QStringLiteral("工作经历"), rows, WorkRows);
    if (const int rows =
            writePeriodTable(document, SheetKinds::Study, sheetRows(window, SheetKinds::Study),
                             Place::FirstStudy, StudyRows))
        leftOut << overflowLine(QStringLiteral("学习培训经历"), rows, StudyRows);

    for (const BasicValue& value : BasicValues)
        writeBasicValue(document, window, value);
    // A table cell: the date as every table of the form shows dates.
    SetParagraphText(document, Place::BirthDate, trimmed(textOf(window, "edtborntime")));
    for (const BasicValue& value : NameValues)
        writeBasicValue(document, window, value);
    // The stored JPEG goes straight into the document, neither decoded nor through the
    // user's clipboard. Data that shows no picture in the window is left out here too.
    if (!window.photo()->picture().isNull())
        InsertPicture(document, Place::Photo, window.photo()->jpegData());
    SetParagraphText(document, 46, trimmed(textOf(window, "edtmz")));
    SetParagraphText(document, 44, trimmed(textOf(window, "edtsex")));
    SetParagraphText(document, 42, trimmed(textOf(window, "edtname")));

    // The cover page.
    SetParagraphText(document, Place::FilledIn,
                     DateWords(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    SetParagraphText(document, Place::Qualification, QStringLiteral("高级会计师"));
    SetParagraphText(document, Place::Post, trimmed(textOf(window, "edtjszw")));
    SetParagraphText(document, Place::Employer, trimmed(textOf(window, "edtworkdw")));
    SetParagraphText(document, Place::Applicant, trimmed(textOf(window, "edtname")));
    return leftOut;
}
