// The printed evaluation form, filled from the evaluation window as it stands on screen.

#include "EvaluationDocument.h"

#include "EditableListGrid.h"
#include "Helpers.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "WordDocument.h"
#include "frmps.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <array>

namespace {

// Paragraphs of the form that receive values.
namespace Place {
inline constexpr int Photo = 47, BirthDate = 54;
inline constexpr int FirstStudy = 117, FirstWork = 212, TableRowStep = 5;
inline constexpr int FirstExamination = 373, ExaminationStep = 6;
inline constexpr int BeforePost = 314, AfterPostOne = 330, AfterPostTwo = 346, Papers = 360;
} // namespace Place

// What the form's fixed tables hold.
inline constexpr int StudyRows = 18, WorkRows = 19, ExaminationRows = 7;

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

QString cell(const EditableListGrid& grid, int row, int column) {
    return trimmed(grid.cellText(row, column));
}

bool allFilled(const EditableListGrid& grid, int row, std::initializer_list<int> columns) {
    for (int column : columns) {
        if (cell(grid, row, column).isEmpty())
            return false;
    }
    return true;
}

QString overflowLine(const QString& table, int leftOut, int capacity) {
    return QStringLiteral("%1：%2行没有填入（表中最多%3行）").arg(table).arg(leftOut).arg(capacity);
}

// An opinion block: its opinion, then the line with the responsible person's label, the
// blanks left for the signature and the date in words.
void writeOpinion(WordDocument& document, const Tfrm_ps& window, int opinionPlace,
                  const char* opinion, int linePlace, int blanks, const char* date) {
    SetParagraphText(document, linePlace,
                     QStringLiteral("负责人：") + QString(blanks, QLatin1Char(' ')) +
                         DateWords(textOf(window, date)));
    SetParagraphText(document, opinionPlace, textOf(window, opinion) + QLatin1Char('\r'));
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

// Columns of the dated sheets' grids: the first value column of kinds 1 to 5 and 7, and of
// the papers.
inline constexpr int FirstValue = 8, FirstPaperValue = 7;

void writeAchievements(WordDocument& document, const EditableListGrid& grid, int first) {
    constexpr int Start = FirstValue, End = Start + 1, Name = Start + 2, Role = Start + 3,
                  Effect = Start + 4;
    QList<Entry> entries;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (allFilled(grid, row, {Start, End, Name, Role}))
            entries.append({cell(grid, row, Start) + QStringLiteral("到") + cell(grid, row, End),
                            cell(grid, row, Name), cell(grid, row, Role), cell(grid, row, Effect)});
    }
    writeColumnBlock(document, first, entries, {5, 8, 12, 6});
}

void writePapers(WordDocument& document, const EditableListGrid& grid) {
    constexpr int Date = FirstPaperValue, Title = Date + 1, Publication = Date + 2,
                  Authorship = Date + 3;
    QList<Entry> entries;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (allFilled(grid, row, {Date, Title, Publication}))
            entries.append({cell(grid, row, Date), cell(grid, row, Title),
                            cell(grid, row, Publication), cell(grid, row, Authorship)});
    }
    writeColumnBlock(document, Place::Papers, entries, {5, 10, 10, 6});
}

// Returns how many printable rows did not fit.
int writeExaminations(WordDocument& document, const EditableListGrid& grid) {
    int place = Place::FirstExamination;
    int leftOut = 0;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (!allFilled(grid, row, {FirstValue, FirstValue + 1, FirstValue + 2}))
            continue;
        if (place >= Place::FirstExamination + ExaminationRows * Place::ExaminationStep) {
            ++leftOut;
            continue;
        }
        for (int k = 0; k < 5; ++k)
            SetParagraphText(document, place + k, cell(grid, row, FirstValue + k));
        place += Place::ExaminationStep;
    }
    return leftOut;
}

// The study and work-history tables: four cells a row, the period (start, and "到" end when
// there is one) then the three texts; a row is printed when its start and its three texts
// are filled. Returns how many printable rows did not fit.
int writePeriodTable(WordDocument& document, const EditableListGrid& grid, int first,
                     int capacity) {
    constexpr int Start = FirstValue, End = Start + 1;
    int place = first;
    int leftOut = 0;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (!allFilled(grid, row, {Start, Start + 2, Start + 3, Start + 4}))
            continue;
        if (place >= first + capacity * Place::TableRowStep) {
            ++leftOut;
            continue;
        }
        QString period = cell(grid, row, Start);
        if (!cell(grid, row, End).isEmpty())
            period += QStringLiteral("到") + cell(grid, row, End);
        SetParagraphText(document, place, period);
        for (int k = 1; k <= 3; ++k)
            SetParagraphText(document, place + k, cell(grid, row, End + k));
        place += Place::TableRowStep;
    }
    return leftOut;
}

// Page 0's boxes written with their trimmed text, from the highest paragraph down to the
// birthplace.
struct BasicValue {
    int place;
    const char* name;
};
constexpr BasicValue BasicValues[] = {
    {105, "edtwy"},  {102, "edtjz"},   {99, "edtmzd"},    {96, "edtrd"},   {93, "edtXzzw"},
    {90, "edtrzzg"}, {87, "edtnowzc"}, {85, "edtnowbus"}, {82, "edtXW"},   {81, "edtXZ"},
    {80, "edtZY"},   {79, "edtBYXX"},  {78, "edtBYSJ"},   {67, "edtstzk"}, {65, "edtworktime"},
    {61, "edtbzgz"}, {58, "edtcsd"}};

} // namespace

QString DateWords(const QString& text) {
    return text.mid(0, 4) + QStringLiteral(" 年 ") + text.mid(5, 2) + QStringLiteral(" 月 ") +
           text.mid(8, 2) + QStringLiteral(" 日");
}

QStringList FillEvaluationDocument(const Tfrm_ps& window, WordDocument& document) {
    writeOpinion(document, window, 470, "rdtcbyj", 478, 35, "cbDate");
    writeOpinion(document, window, 457, "rdtjcyj", 466, 33, "JcDate");
    writeOpinion(document, window, 431, "rdtndkh", 451, 35, "ndkhDate");
    writeOpinion(document, window, 416, "rdtdbqk", 428, 30, "dbDate");

    QStringList leftOut;
    if (const int rows = writeExaminations(document, gridOf(window, SheetKinds::Examinations)))
        leftOut << overflowLine(QStringLiteral("考试成绩"), rows, ExaminationRows);
    writePapers(document, gridOf(window, SheetKinds::Papers));
    writeAchievements(document, gridOf(window, SheetKinds::AfterPostTwo), Place::AfterPostTwo);
    writeAchievements(document, gridOf(window, SheetKinds::AfterPostOne), Place::AfterPostOne);
    writeAchievements(document, gridOf(window, SheetKinds::BeforePost), Place::BeforePost);
    if (const int rows = writePeriodTable(document, gridOf(window, SheetKinds::WorkHistory),
                                          Place::FirstWork, WorkRows))
        leftOut << overflowLine(QStringLiteral("工作经历"), rows, WorkRows);
    if (const int rows = writePeriodTable(document, gridOf(window, SheetKinds::Study),
                                          Place::FirstStudy, StudyRows))
        leftOut << overflowLine(QStringLiteral("学习培训经历"), rows, StudyRows);

    for (const BasicValue& value : BasicValues)
        SetParagraphText(document, value.place, trimmed(textOf(window, value.name)));
    const QString born = trimmed(textOf(window, "edtborntime"));
    SetParagraphText(document, Place::BirthDate, born.size() == 10 ? DateWords(born) : born);
    SetParagraphText(document, 51, trimmed(textOf(window, "edtcym")));
    // The stored JPEG goes straight into the document, neither decoded nor through the
    // user's clipboard. Data that shows no picture in the window is left out here too.
    if (!window.photo()->picture().isNull())
        InsertPicture(document, Place::Photo, window.photo()->jpegData());
    SetParagraphText(document, 46, trimmed(textOf(window, "edtmz")));
    SetParagraphText(document, 44, trimmed(textOf(window, "edtsex")));
    SetParagraphText(document, 42, trimmed(textOf(window, "edtname")));
    return leftOut;
}
