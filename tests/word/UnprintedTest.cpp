// What each printed form will not show, listed from the same capacities the fill routines
// use, on values as a window holds them. The completeness report's test covers the stored
// rows.

#include "EvaluationForm.h"
#include "SummaryForm.h"
#include "UnitIntroForm.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A text of that many lines, each short enough for any cell.
QString linesOf(int count) {
    // Lines are numbered from 1 and joined with '\n' with no trailing break, so linesOf(40) is
    // exactly 40 lines; a count of 0 gives an empty text.
    QStringList lines;
    for (int k = 1; k <= count; ++k)
        lines << u"第%1行"_s.arg(k);
    return lines.join(u'\n');
}

// The cases blank the fourth field to make a row unprintable, and they show that a single space
// counts as blank just as an empty string does.
QStringList work(const QString& unit = u"闽江公司"_s, const QString& job = u"成本核算"_s) {
    return {u"1992-08-01"_s, u"2005-12-31"_s, unit, job, u"会计"_s};
}

// Builds tables exactly at a form's row capacity or one past it, such as 19 or 20 work rows.
QList<QStringList> repeated(const QStringList& row, int count) {
    return QList<QStringList>(count, row);
}

// "text|page|row|box" for each item, so a table row states everything at once.
QStringList described(const QList<UnprintedItem>& items) {
    // No items give an empty list, which is what every "everything prints" case expects.
    QStringList result;
    for (const UnprintedItem& item : items)
        result << u"%1|%2|%3|%4"_s.arg(item.text).arg(item.page).arg(item.row).arg(item.box);
    return result;
}

} // namespace

class UnprintedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // kind picks the one sheet that receives rows; box names the text field set to text, and an
    // empty box sets no text at all.
    void evaluationForm_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList exam = {u"2006-04-01"_s, u"专业考试"_s, u"财务管理"_s, u"80"_s,
                                  u"省人事厅"_s};
        const QStringList study = {u"1995-09-01"_s, u"1996-07-01"_s, u"注册会计师培训"_s, u"北京"_s,
                                   u"李四"_s};
        // Both limits are met exactly: 19 work rows and a text of PageLines lines, so nothing is
        // listed.
        QTest::newRow("filled rows and short texts")
            << int(SheetKinds::WorkHistory) << repeated(work(), 19) << u"rdtjcyj"_s
            << linesOf(PrintedCell::PageLines) << QStringList();
        // A row whose five fields are all empty is not reported as having unfilled fields.
        QTest::newRow("the design row, blank")
            << int(SheetKinds::WorkHistory) << QList<QStringList>{QStringList(5)} << QString()
            << QString() << QStringList();
        // The item's row is zero-based (1) while the message counts from 1 (第2行); work rows report
        // page 2 and no box.
        QTest::newRow("work row without its technical work")
            << int(SheetKinds::WorkHistory)
            << QList<QStringList>{work(), work(u"榕城公司"_s, u" "_s)} << QString() << QString()
            << QStringList{u"工作经历第2行的从事何专业技术工作未填，这一行不会印出|2|1|"_s};
        // Only the empty fields among those checked are named, joined with 、; the empty
        // third-party field and start are both named here.
        QTest::newRow("study row without start and witness")
            << int(SheetKinds::Study)
            << QList<QStringList>{{QString(), QString(), u"培训"_s, u"福州"_s, QString()}}
            << QString() << QString()
            << QStringList{u"学习培训经历第1行的起始时间、证明人未填，这一行不会印出|1|0|"_s};
        // Row 19 (index 18) is still inside the table and is listed only for its blank job; row 20
        // fits; rows 21 and 22 are the ones past capacity.
        QTest::newRow("work rows beyond the table's 19")
            << int(SheetKinds::WorkHistory)
            << repeated(work(), 18) + QList<QStringList>{work(u"甲"_s, QString())} +
                   repeated(work(), 3)
            << QString() << QString()
            << QStringList{u"工作经历第19行的从事何专业技术工作未填，这一行不会印出|2|18|"_s,
                           u"工作经历第21行：表中只有19行，印不下|2|20|"_s,
                           u"工作经历第22行：表中只有19行，印不下|2|21|"_s};
        // The study table holds 18 rows, so only the 19th (index 18) is over.
        QTest::newRow("study rows beyond the table's 18")
            << int(SheetKinds::Study) << repeated(study, 19) << QString() << QString()
            << QStringList{u"学习培训经历第19行：表中只有18行，印不下|1|18|"_s};
        QTest::newRow("examinations beyond the table's 7")
            << int(SheetKinds::Examinations) << repeated(exam, 8) << QString() << QString()
            << QStringList{u"考试成绩第8行：表中只有7行，印不下|7|7|"_s};
        // When a sheet's rows together need more lines than a page, one item covers the whole
        // sheet, with row -1: here 14 rows need 41 lines against 40.
        QTest::newRow("achievements longer than a page")
            << int(SheetKinds::AfterPostOne)
            << repeated({u"2001-01-01"_s, u"2003-12-31"_s, u"项目"_s, u"主持"_s, u"好"_s}, 14)
            << QString() << QString()
            << QStringList{u"任现职后业绩（一）：各项共需41行，超出表格一页能印的40行|4|-1|"_s};
        // A text overflow names its box and uses row -1; one line past PageLines is enough to
        // report it.
        QTest::newRow("an opinion longer than a page")
            << int(SheetKinds::WorkHistory) << QList<QStringList>{work()} << u"rdtjcyj"_s
            << linesOf(PrintedCell::PageLines + 1)
            << QStringList{u"基层单位意见：文字需要41行，超出表格一页能印的40行|9|-1|rdtjcyj"_s};
        // 32768 wide characters in edtwy are counted as 1214 lines by the form's own measure, and
        // the item lands on page 0.
        QTest::newRow("a 64 KB memo on page 0")
            << int(SheetKinds::WorkHistory) << QList<QStringList>{work()} << u"edtwy"_s
            << QString(32768, u'英')
            << QStringList{u"懂何种外语：文字需要1214行，超出表格一页能印的40行|0|-1|edtwy"_s};
    }
    // Every other sheet and text stays at its default, so each expectation comes from the single
    // input the row sets.
    void evaluationForm() {
        QFETCH(int, kind);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, box);
        QFETCH(QString, text);
        EvaluationForm::Values values;
        values.sheets[kind] = rows;
        if (!box.isEmpty())
            values.texts.insert(box, text);
        QTEST(described(EvaluationForm::Unprinted(values)), "expected");
    }

    // The fill routine prints exactly the rows the list does not name.
    void printableRowsAreThoseNotListed() {
        // Required fields depend on the sheet: a work row with an empty job does not print, while
        // a Papers row with an empty fourth field still does.
        QVERIFY(EvaluationForm::Printable(SheetKinds::WorkHistory, work()));
        QVERIFY(!EvaluationForm::Printable(SheetKinds::WorkHistory, work(u"甲"_s, QString())));
        QVERIFY(EvaluationForm::Printable(
            SheetKinds::Papers, {u"2004-03-01"_s, u"论成本"_s, u"会计研究"_s, QString()}));
    }

    void summaryForm_data() {
        QTest::addColumn<QList<QStringList>>("history");
        QTest::addColumn<QString>("duties");
        QTest::addColumn<QList<QStringList>>("awards");
        QTest::addColumn<QStringList>("expected");
        const QStringList job = {u"2001-03-01"_s, u"2005-06-30"_s, u"闽江公司"_s, u"会计"_s};
        const QStringList award = {u"先进会计工作者"_s, u"2005年 省财政厅"_s, u"1"_s};
        // 40 history rows, 40 lines of duties and 9 awards all fit, so nothing is listed.
        QTest::newRow("everything fits")
            << repeated(job, 40) << linesOf(40) << repeated(award, 9) << QStringList();
        // Each history row takes one line, so 41 rows need 41 lines; the history is on page 1 and
        // has no box.
        QTest::newRow("work history of 41 rows")
            << repeated(job, 41) << QString() << QList<QStringList>()
            << QStringList{u"会计工作经历：文字需要41行，超出表格一页能印的40行|1|-1|"_s};
        QTest::newRow("duties longer than a page")
            << QList<QStringList>() << QString(36 * 2 * 40 + 1, u'a') << QList<QStringList>()
            << QStringList{
                   u"履行职责情况：文字需要41行，超出表格一页能印的40行|2|-1|redtofficething"_s};
        // Only awards from the sixth on are measured: the first five fill the table, and the 20
        // long ones after them need 81 lines.
        QTest::newRow("awards overflow longer than a page")
            << QList<QStringList>() << QString()
            << repeated(award, 5) + repeated({QString(40, u'奖'), QString(40, u'年'), u"一"_s}, 20)
            << QStringList{u"第6项以后的专业获奖：文字需要81行，超出表格一页能印的40行|3|-1|"_s};
    }
    void summaryForm() {
        QFETCH(QList<QStringList>, history);
        QFETCH(QString, duties);
        QFETCH(QList<QStringList>, awards);
        SummaryForm::Values values;
        values.history = history;
        values.duties = duties;
        values.awards = awards;
        QTEST(described(SummaryForm::Unprinted(values)), "expected");
    }

    // Two 40-line texts fit; a 65536-character first text needs 745 lines and is reported on page
    // 0 under rdtoffice, while the short second text is not listed.
    void unitIntroductionForm() {
        QCOMPARE(described(UnitIntroForm::Unprinted({linesOf(40), linesOf(40)})), QStringList());
        QCOMPARE(described(UnitIntroForm::Unprinted({QString(65536, u'x'), u"无"_s})),
                 QStringList{u"单位简介：文字需要745行，超出表格一页能印的40行|0|-1|rdtoffice"_s});
    }

    void summaryPrintedTexts() {
        // Any mix of surrounding spaces, << >>, the ‹ variant and existing 《》 reduces to the bare
        // name, which is then wrapped once in 《》.
        for (const QString& stored : {u"<<会计之友>>"_s, u"《会计之友》"_s, u"<<《会计之友》>>"_s,
                                      u" 会计之友 "_s, u"<‹会计之友>>"_s})
            QCOMPARE(SummaryForm::JournalText(stored), u"《会计之友》"_s);
        // A name that is empty inside the brackets gives an empty string, not 《》.
        QCOMPARE(SummaryForm::JournalText(u"<<>>"_s), QString());
        // Each row becomes "start 至end在unit,job" and rows are joined by '\r'; the all-empty row is
        // skipped, and an empty end leaves 至 followed directly by 在.
        QCOMPARE(SummaryForm::HistoryText({{u"2001-03-01"_s, u"2005-06-30"_s, u"A"_s, u"会计"_s},
                                           QStringList(4),
                                           {u"2005-07-01"_s, QString(), u"B"_s, u"经理"_s}}),
                 u"2001-03-01 至2005-06-30在A,会计\r2005-07-01 至在B,经理"_s);
    }
};

QTEST_MAIN(UnprintedTest)
#include "UnprintedTest.moc"
