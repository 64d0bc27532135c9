/*
 * Describes what the printed evaluation form can take from each dated sheet, and finds what it
 * will not show. A per-kind table built once in sheetForm holds each sheet's caption, stored
 * table, columns, required cells and fixed-table rows. Printable and BlockEntry read that table
 * for the fill routine, and checkSheet reads it for the report. Unprinted reports the page-0 memo
 * boxes first, then sheets 1 to 7, then the opinion boxes of pages 7 to 9, so its items follow the
 * window's pages. StoredReads and ValuesFrom work as a pair: the reads come back in list order,
 * and ValuesFrom takes them by that same position.
 */
#include "EvaluationForm.h"

#include "ApplicantRows.h"
#include "Helpers.h"
#include "Statements.h"

#include <QHash>

namespace EvaluationForm {

namespace {

// What the form needs of one sheet: the page caption, the stored columns in the grid's value
// order, the cells a printed row needs (positions into that order, with their captions), and
// the rows of its fixed table (0 for a stacked block).
struct SheetForm {
    QString caption;
    QString table;
    QStringList fields;
    // Positions index fields, and a row with any of them blank after trimming is not printed. An
    // end date (position 1) is required only in the achievement sheets, so study and work rows may
    // leave it empty.
    QList<std::pair<int, QString>> required;
    // Nonzero for a fixed table, whose printable rows checkSheet counts against it; 0 makes
    // checkSheet measure the whole block in lines instead.
    int rows = 0;
};

const SheetForm& sheetForm(int kind) {
    const QStringList achievementFields = {QStringLiteral("f_sdate"), QStringLiteral("f_edate"),
                                           QStringLiteral("f_gz"), QStringLiteral("f_gznr"),
                                           QStringLiteral("f_wcqk")};
    const QList<std::pair<int, QString>> achievementRequired = {
        {0, QStringLiteral("开始时间")},
        {1, QStringLiteral("结束时间")},
        {2, QStringLiteral("专业技术工作名称")},
        {3, QStringLiteral("工作内容、本人起何作用")}};
    // Slot 0 is an empty form so that a kind indexes the array directly; the array is built on the
    // first call only.
    static const std::array<SheetForm, SheetKinds::Last + 1> forms = {
        SheetForm{},
        SheetForm{QStringLiteral("学习培训经历"),
                  QStringLiteral("t_study"),
                  {QStringLiteral("f_sdate"), QStringLiteral("f_edate"), QStringLiteral("f_nr"),
                   QStringLiteral("f_dd"), QStringLiteral("f_zmr")},
                  {{0, QStringLiteral("起始时间")},
                   {2, QStringLiteral("专业或主要内容")},
                   {3, QStringLiteral("地点")},
                   {4, QStringLiteral("证明人")}},
                  StudyRows},
        SheetForm{QStringLiteral("工作经历"),
                  QStringLiteral("t_bursar"),
                  {QStringLiteral("f_startdate"), QStringLiteral("f_enddate"),
                   QStringLiteral("f_workdw"), QStringLiteral("f_bursar"),
                   QStringLiteral("f_workzw")},
                  {{0, QStringLiteral("工作开始时间")},
                   {2, QStringLiteral("单位")},
                   {3, QStringLiteral("从事何专业技术工作")},
                   {4, QStringLiteral("工作职务")}},
                  WorkRows},
        SheetForm{QStringLiteral("任现职前业绩"), QStringLiteral("t_rzqyj"), achievementFields,
                  achievementRequired, 0},
        SheetForm{QStringLiteral("任现职后业绩（一）"), QStringLiteral("t_rzhyja"),
                  achievementFields, achievementRequired, 0},
        SheetForm{QStringLiteral("任现职后业绩（二）"), QStringLiteral("t_rzhyjb"),
                  achievementFields, achievementRequired, 0},
        SheetForm{QStringLiteral("著作论文"),
                  QStringLiteral("t_lwjl"),
                  {QStringLiteral("f_date"), QStringLiteral("f_nrty"), QStringLiteral("f_jlqk"),
                   QStringLiteral("f_place")},
                  {{0, QStringLiteral("日期")},
                   {1, QStringLiteral("名称及内容提要")},
                   {2, QStringLiteral("出版、登载情况")}},
                  0},
        SheetForm{QStringLiteral("考试成绩"),
                  QStringLiteral("t_ksdb"),
                  {QStringLiteral("f_date"), QStringLiteral("f_kszl"), QStringLiteral("f_kskm"),
                   QStringLiteral("f_kscj"), QStringLiteral("f_zzdw")},
                  {{0, QStringLiteral("日期")},
                   {1, QStringLiteral("考试种类")},
                   {2, QStringLiteral("考试科目")}},
                  ExaminationRows},
    };
    // at() throws std::out_of_range for a kind above SheetKinds::Last.
    return forms.at(kind);
}

QString trimmedCell(const QStringList& row, int position) {
    // value() yields an empty string past the row's end, so a short row counts as blank at that
    // position.
    return row.value(position).trimmed();
}

// A row blank in every cell, or with no cells at all, is skipped by checkSheet without a message,
// unlike a partly filled one.
bool blankRow(const QStringList& row) {
    for (const QString& text : row) {
        if (!text.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Lines the stacked block needs: each entry as many as its longest text, plus one blank
// line between entries.
int blockLines(int kind, const QList<QStringList>& rows) {
    const std::array<int, 4>& widths = kind == SheetKinds::Papers ? PaperWidths : AchievementWidths;
    int lines = 0;
    int entries = 0;
    for (const QStringList& row : rows) {
        if (!Printable(kind, row))
            continue;
        const std::array<QString, 4> texts = BlockEntry(kind, row);
        int entryLines = 1;
        for (int k = 0; k < 4; ++k)
            entryLines = std::max(entryLines, LineCount(texts.at(k), widths.at(k)));
        // The separating line is added from the second entry on, as in the fill routine's column
        // block: entries of 3 and 2 lines need 3 + (2 + 1) = 6.
        lines += entryLines + (entries++ > 0 ? 1 : 0);
    }
    return lines;
}

// Reports each partly filled row with the captions of its missing required cells, and passes along
// the position of the first of them. Only complete rows count toward a fixed table's rows, so an
// incomplete row never pushes a later one off. Example: with StudyRows at 18, the 19th complete
// study row is reported, whatever incomplete rows lie between.
void checkSheet(QList<UnprintedItem>& items, int kind, const QList<QStringList>& rows) {
    const SheetForm& form = sheetForm(kind);
    int printed = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (blankRow(row))
            continue;
        QStringList lacking;
        int firstLacking = 0;
        for (const auto& [position, caption] : form.required) {
            if (!trimmedCell(row, position).isEmpty())
                continue;
            if (lacking.isEmpty())
                firstLacking = position;
            lacking << caption;
        }
        // Rows are counted from 1 in the messages, while the item carries the zero-based index.
        const auto where = [&] { return QStringLiteral("%1第%2行").arg(form.caption).arg(r + 1); };
        if (!lacking.isEmpty()) {
            items.append({where() + QStringLiteral("的") + lacking.join(QStringLiteral("、")) +
                              QStringLiteral("未填，这一行不会印出"),
                          kind,
                          int(r),
                          {},
                          firstLacking});
        } else if (form.rows > 0 && ++printed > form.rows) {
            // Reached only for fixed tables: the && leaves printed at 0 for stacked blocks.
            items.append({where() + QStringLiteral("：表中只有%1行，印不下").arg(form.rows),
                          kind,
                          int(r),
                          {}});
        }
    }
    // A stacked block is checked once as a whole, against the lines one page of its cell prints,
    // with -1 in the row's place.
    if (form.rows == 0) {
        const int lines = blockLines(kind, rows);
        if (lines > PrintedCell::PageLines)
            items.append({QStringLiteral("%1：各项共需%2行，超出表格一页能印的%3行")
                              .arg(form.caption)
                              .arg(lines)
                              .arg(PrintedCell::PageLines),
                          kind,
                          -1,
                          {}});
    }
}

} // namespace

const QList<TextBox>& TextBoxes() {
    // Cells of 15 and 20 columns of the form's 24-column grid.
    constexpr int Memo = 27, Opinion = 36;
    // This order is the column order of the t_grzlother read in StoredReads, and ValuesFrom hands
    // the b-th stored value to the b-th box, so a change here moves both together. Page 0 marks
    // the memo boxes of the first page.
    static const QList<TextBox> boxes = {
        {"edtrd", "f_rd", "何时加入中国共产党（共青团）", 0, Memo},
        {"edtmzd", "f_rmzd", "何时何地参加何种民主党派", 0, Memo},
        {"edtjz", "f_jz", "参加何种学术团体", 0, Memo},
        {"edtwy", "f_wy", "懂何种外语", 0, Memo},
        {"rdtdbqk", "f_dbyj", "答辩情况", 7, Opinion},
        {"rdtndkh", "f_khyj", "年度及任职期满考核结果", 8, Opinion},
        {"rdtjcyj", "f_tjjcyj", "基层单位意见", 9, Opinion},
        {"rdtcbyj", "f_tjcbyj", "呈报单位意见", 9, Opinion},
    };
    return boxes;
}

std::array<QString, 4> BlockEntry(int kind, const QStringList& row) {
    // Papers print their four cells as they are. The other stacked sheets join start and end with
    // 到 into one period cell, e.g. 2001-03-01到2004-07-01, and then print positions 2 to 4.
    if (kind == SheetKinds::Papers)
        return {trimmedCell(row, 0), trimmedCell(row, 1), trimmedCell(row, 2), trimmedCell(row, 3)};
    return {trimmedCell(row, 0) + QStringLiteral("到") + trimmedCell(row, 1), trimmedCell(row, 2),
            trimmedCell(row, 3), trimmedCell(row, 4)};
}

bool Printable(int kind, const QStringList& row) {
    // Kind 0 has no required cells, so any row of it counts as printable.
    for (const auto& required : sheetForm(kind).required) {
        if (trimmedCell(row, required.first).isEmpty())
            return false;
    }
    return true;
}

QList<UnprintedItem> Unprinted(const Values& values) {
    QList<UnprintedItem> items;
    // Two passes over the boxes put the page-0 memos before the sheets and the opinion boxes after
    // them.
    for (const TextBox& box : TextBoxes()) {
        if (box.page == 0)
            PrintedCell::CheckLength(items, QString::fromUtf8(box.caption),
                                     values.texts.value(QLatin1String(box.name)), box.width,
                                     box.page, QLatin1String(box.name));
    }
    for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind)
        checkSheet(items, kind, values.sheets.at(kind));
    for (const TextBox& box : TextBoxes()) {
        if (box.page != 0)
            PrintedCell::CheckLength(items, QString::fromUtf8(box.caption),
                                     values.texts.value(QLatin1String(box.name)), box.width,
                                     box.page, QLatin1String(box.name));
    }
    return items;
}

const QList<StoredRead>& StoredReads() {
    // Built once: reads 0 to 6 are sheets 1 to 7, each ordered by f_index, and read 7 is the
    // single t_grzlother read with no order column.
    static const QList<StoredRead> reads = [] {
        QList<StoredRead> list;
        for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind)
            list.append({sheetForm(kind).table, sheetForm(kind).fields, QStringLiteral("f_index")});
        QStringList textColumns;
        for (const TextBox& box : TextBoxes())
            textColumns.append(QLatin1String(box.column));
        list.append({QStringLiteral("t_grzlother"), textColumns, {}});
        return list;
    }();
    return reads;
}

Values ValuesFrom(const ReadRows& rows) {
    Values values;
    for (int kind = SheetKinds::First; kind <= SheetKinds::Last; ++kind) {
        // The row is a copy so that its cells can be rewritten; read index kind - First takes
        // sheet 1 from read 0.
        for (QStringList row : rows.value(kind - SheetKinds::First)) {
            for (qsizetype f = 0; f < row.size(); ++f) {
                // The first two values of every sheet but the examinations are dates; the
                // examinations and the papers start with one.
                const bool date = f == 0 || (f == 1 && kind <= SheetKinds::AfterPostTwo);
                // Example: for kind 6, the papers, position 0 goes through ShownDate while
                // position 1 is only trimmed; kinds 1 to 5 convert both positions 0 and 1.
                row[f] = date ? ShownDate(row.at(f)) : row.at(f).trimmed();
            }
            values.sheets[kind].append(row);
        }
    }
    // Index Last (7) is the read after the seven sheet reads. Only its first row is used, with
    // value b going to box b.
    const QList<QStringList> texts = rows.value(SheetKinds::Last);
    if (!texts.isEmpty()) {
        for (qsizetype b = 0; b < TextBoxes().size(); ++b)
            values.texts.insert(QLatin1String(TextBoxes().at(b).name), texts.first().value(b));
    }
    return values;
}

} // namespace EvaluationForm
