// The seven dated sheets of the evaluation window, driven by object names: their column
// tables, the load, numbering, adding, deleting, marking and storing of rows, and what a
// save reports when rows cannot be stored.

#include "EditableListGrid.h"
#include "GridInput.h"
#include "ModalDriver.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmps.h"
#include "frmsingle.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The applicant every test loads. Init inserts its t_grzl row, and rows() binds it as the only
// parameter of each query.
const QString Applicant = u"0123456789ABCDEF0123456789ABCDEF"_s;
// A second applicant. It is used only to put a row with a high f_index into t_bursar, so the next
// index has to be taken over all applicants.
const QString Other = u"FEDCBA9876543210FEDCBA9876543210"_s;
// The login year. Init copies it into LoginYear, and the stored rows carry it in f_year.
const QString Year = u"2026"_s;

// Looks a grid up by object name and stops the whole run with qFatal when it is missing, so
// callers use the result without a null check.
EditableListGrid* grid(const Tfrm_ps& window, const QString& name) {
    auto* found = window.findChild<EditableListGrid*>(name);
    if (!found)
        qFatal("no grid %s", qPrintable(name));
    return found;
}

// Switches the page tab widget "rzpg". The tool buttons tbutadd, Tbutdel and tbutprefill act on
// the sheet of the current page, so tests call this before clicking them.
void showPage(Tfrm_ps& window, int page) {
    window.findChild<QTabWidget*>(u"rzpg"_s)->setCurrentIndex(page);
}

// Clicks a tool button found by object name. No null check is made, so a wrong name crashes the
// test instead of failing it.
void click(Tfrm_ps& window, const QString& button) {
    window.findChild<QToolButton*>(button)->click();
}

// Runs a query with Applicant bound, so each statement passed here must hold exactly one
// placeholder.
QList<QVariantList> rows(const QString& statement) {
    return DirectDatabase().rows(statement, {Applicant});
}

// Collects the visible numbering column of every row, top to bottom. Tests use it to see
// renumbering after rows are added or deleted.
QStringList sequence(const EditableListGrid& list) {
    QStringList numbers;
    for (int row = 0; row < list.rowCount(); ++row)
        numbers << list.cellText(row, list.sequenceColumn());
    return numbers;
}

// The proposals the "从已填资料导入" window lists: origin and value cells of each row.
QList<QStringList> proposalRows(QDialog* chooser) {
    // Every cell of the chooser's list is read, so each row must have an item in each column.
    auto* list = Child<QTableWidget>(chooser, u"lstproposal"_s);
    QList<QStringList> shown;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->item(row, column)->text();
        shown << cells;
    }
    return shown;
}

// Opens "从已填资料导入" on the page, records what it proposes, ticks the rows given and
// presses "导入" (or "取消" when none are given).
QList<QStringList> prefill(Tfrm_ps& window, int page, const QList<int>& tick) {
    // The page is shown first because the prefill button works on the sheet of the current page.
    showPage(window, page);
    QList<QStringList> shown;
    // The handler is registered before the click because the chooser is modal and the click
    // returns only after it closes. It records the proposals before ticking, so the result shows
    // what was offered and not what was chosen. Each tick index is a row of the proposal list, and
    // column 0 holds its check box.
    WhenModalShown([&](QDialog* chooser) {
        shown = proposalRows(chooser);
        auto* list = Child<QTableWidget>(chooser, u"lstproposal"_s);
        for (int row : tick)
            list->item(row, 0)->setCheckState(Qt::Checked);
        Child<QPushButton>(chooser, tick.isEmpty() ? u"butcancel"_s : u"butok"_s)->click();
    });
    click(window, u"tbutprefill"_s);
    return shown;
}

} // namespace

// Each slot opens its own evaluation window on a fresh database prepared by init.
class EvaluationSheetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The database gets its code tables and one applicant row with an f_nowbusiness. LoginYear,
    // CurrentId and WindowMode are read when a window is built, so they must be set before any
    // Tfrm_ps is constructed.
    void init() {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
        QVERIFY(DirectDatabase().exec(
            u"insert into t_grzl(f_id,f_year,f_name,f_nowbusiness) values(?,?,'张三','处长')"_s,
            {Applicant, Year}));
        LoginYear = Year;
        CurrentId = Applicant;
        WindowMode = WindowModes::Evaluation;
    }
    // Dropping the environment after each slot makes the next init start from nothing.
    void cleanup() { env.reset(); }

    // Every grid has every column of its table in its place, hidden ones included, and the
    // looks of its sheet.
    void columnTables_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("firstCaption");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<bool>("rowMenu");
        // The three achievement sheets share one layout and differ only by prefix. For example,
        // "rzq" yields "rzqmodi" through "rzqwcqk", 13 names in all.
        const auto achievement = [](const QString& p) {
            return QStringList{p + u"modi"_s,     p + u"Indexold"_s, p + u"sDateold"_s,
                               p + u"eDateold"_s, p + u"gzold"_s,    p + u"gznrold"_s,
                               p + u"wcqkold"_s,  p + u"Index"_s,    p + u"sDate"_s,
                               p + u"eDate"_s,    p + u"gz"_s,       p + u"gznr"_s,
                               p + u"wcqk"_s};
        };
        QTest::newRow("study") << u"dxStudy"_s
                               << QStringList{u"dxxxbj"_s,     u"dxxxOIndex"_s, u"dxxxOsDate"_s,
                                              u"dxxxOeDate"_s, u"dxxxOnr"_s,    u"dxxxOdd"_s,
                                              u"dxxxOzmr"_s,   u"dxxxIndex"_s,  u"dxxxsDate"_s,
                                              u"dxxxeDate"_s,  u"dxxxNr"_s,     u"dxxxDd"_s,
                                              u"dxxxZmr"_s}
                               << u"起始时间"_s << 28 << true;
        QTest::newRow("work history")
            << u"dxbursar"_s
            << QStringList{u"dxburmodi"_s,       u"dtindex"_s,     u"dxburstarttimeold"_s,
                           u"dxburendtimeold"_s, u"dxburold"_s,    u"dxburjsgzold"_s,
                           u"dxburworkzwold"_s,  u"dtshowindex"_s, u"dxburstarttime"_s,
                           u"dxburendtime"_s,    u"dtbursar"_s,    u"dxburjsgz"_s,
                           u"dxburworkzw"_s}
            << u"工作开始时间"_s << 28 << true;
        QTest::newRow("before post")
            << u"dtlRzq"_s << achievement(u"rzq"_s) << u"开始时间"_s << 26 << true;
        QTest::newRow("after post one")
            << u"dtlRzhA"_s << achievement(u"rzhA"_s) << u"开始时间"_s << 34 << false;
        QTest::newRow("after post two")
            << u"dtlRzhB"_s << achievement(u"rzhB"_s) << u"开始时间"_s << 30 << false;
        QTest::newRow("papers") << u"dxsubject"_s
                                << QStringList{u"dxsubmodi"_s,      u"dtsubindex"_s,
                                               u"dxsubtimeold"_s,   u"dtnameold"_s,
                                               u"dtqkold"_s,        u"dxsubplaceold"_s,
                                               u"dtsubshowindex"_s, u"dtsubtime"_s,
                                               u"dtname"_s,         u"dtqk"_s,
                                               u"dtsubplace"_s}
                                << u"日期"_s << 27 << false;
        QTest::newRow("examinations")
            << u"dtlks"_s
            << QStringList{u"ksmodi"_s,  u"ksIndexold"_s, u"ksDateold"_s, u"kszlold"_s,
                           u"kskmold"_s, u"kscjold"_s,    u"kszzdwold"_s, u"ksIndex"_s,
                           u"ksDate"_s,  u"kszl"_s,       u"kskm"_s,      u"kscj"_s,
                           u"kszzdw"_s}
            << u"日期"_s << 22 << false;
    }
    // The column count and every name must match the data row exactly, so adding, removing or
    // reordering a grid column fails here.
    void columnTables() {
        QFETCH(QString, name);
        QFETCH(QStringList, columns);
        Tfrm_ps window;
        const EditableListGrid* list = grid(window, name);
        QCOMPARE(list->columnCount(), columns.size());
        for (int k = 0; k < columns.size(); ++k) {
            QCOMPARE(list->column(k).name, columns.at(k));
            // Every column before the sequence column must be hidden and every column from it
            // onward shown, which pins the split between bookkeeping columns and visible ones.
            QCOMPARE(list->isColumnHidden(k), k < list->sequenceColumn());
        }
        QTEST(list->column(list->valueColumn(0)).caption, "firstCaption");
        QTEST(list->verticalHeader()->defaultSectionSize(), "rowHeight");
        QTEST(list->contextMenuPolicy() == Qt::CustomContextMenu, "rowMenu");
        // The design row, numbered 1.
        QCOMPARE(sequence(*list), QStringList{u"1"_s});
        // A new window with no stored rows shows only the design row, with no marker and no stored
        // index.
        QVERIFY(list->marker(0).isEmpty() && list->storedIndex(0).isEmpty());
    }

    // The editors that are not plain text.
    void particularEditors() {
        // Checks the pick list of the papers' placement column and its order, the memo kind of the
        // title column, the two decimals of the examination score, the 20-character limit of the
        // examination kind, and that the examination grid sits inside the panel "panks".
        Tfrm_ps window;
        const EditableListGrid* papers = grid(window, u"dxsubject"_s);
        QCOMPARE(papers->pickList(papers->columnIndex(u"dtsubplace"_s)),
                 (QStringList{u"合著"_s, u"独著"_s, u"合译"_s, u"独译"_s}));
        QCOMPARE(papers->column(papers->columnIndex(u"dtname"_s)).kind, GridColumn::Kind::Memo);
        const EditableListGrid* exams = grid(window, u"dtlks"_s);
        QCOMPARE(exams->column(exams->columnIndex(u"kscj"_s)).decimals, 2);
        QCOMPARE(exams->column(exams->columnIndex(u"kszl"_s)).maxLength, 20);
        QVERIFY(window.findChild<QWidget*>(u"panks"_s)->isAncestorOf(exams));
        // No "labSheetMissing" label may exist, so every sheet must have been built.
        QVERIFY(!window.findChild<QWidget*>(u"labSheetMissing"_s));
    }

    // Typing into the design row and saving inserts one row whose f_index is the larger of
    // 6 and one more than the table's highest (of every applicant); an apostrophe is
    // stored as "’", an empty end date as the empty text, and f_bursar as typed here.
    void designRowInsert_data() {
        // highest is the f_index of a row stored for Other before the window opens, and 0 stores
        // nothing. expected is the larger of 6 and highest+1: 0 gives 6 and 9 gives 10.
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty table") << 0 << 6;
        QTest::newRow("other applicant at 9") << 9 << 10;
    }
    // The row for Other has only an id, year and index, so Applicant's window shows none of it,
    // yet its index still raises the one chosen.
    void designRowInsert() {
        QFETCH(int, highest);
        if (highest > 0)
            QVERIFY(
                DirectDatabase().exec(u"insert into t_bursar(f_id,f_year,f_index) values(?,?,?)"_s,
                                      {Other, Year, highest}));
        Tfrm_ps window;
        EditableListGrid* list = grid(window, u"dxbursar"_s);
        QCOMPARE(window.Dirty, 0);
        // Columns 8, 10 and 11 are dxburstarttime, dtbursar and dxburjsgz. The query below shows
        // that they land in f_startdate, f_workdw and f_bursar.
        TypeIntoCell(*list, 0, 8, u"2001-03-01"_s);
        TypeIntoCell(*list, 0, 10, u"O'Neil会计师事务所"_s);
        TypeIntoCell(*list, 0, 11, u"审计"_s);
        // Typing into the untouched design row marks it Added and raises Dirty from 0 to 1.
        QCOMPARE(list->marker(0), EditableListGrid::Added);
        QCOMPARE(window.Dirty, 1);
        QVERIFY(window.SaveEvaluation());
        QFETCH(int, expected);
        // The dashed date is stored as eight digits ("2001-03-01" becomes "20010301"). The untyped
        // end date and f_workzw are stored as empty text, and the apostrophe is stored as "’".
        QCOMPARE(rows(u"select f_year,f_index,f_startdate,f_enddate,f_workdw,f_bursar,f_workzw "
                      u"from t_bursar where f_id=?"_s),
                 (QList<QVariantList>{{Year, expected, u"20010301"_s, QString(),
                                       u"O’Neil会计师事务所"_s, u"审计"_s, QString()}}));
        // After the insert the grid holds the new f_index as the row's stored index and clears the
        // marker, so a later edit becomes an update.
        QCOMPARE(list->storedIndex(0), QString::number(expected));
        QVERIFY(list->marker(0).isEmpty());
        // The grid keeps showing what was typed; the copies stay as loaded.
        QCOMPARE(list->cellText(0, 10), u"O'Neil会计师事务所"_s);
        // Column 4 is dxburold, the hidden copy of column 10, and the save does not refresh it.
        QVERIFY(list->cellText(0, 4).isEmpty());
        QCOMPARE(window.Dirty, 0);
    }

    // A stored date shows dashed and goes back unchanged; after an insert, an edit of the
    // same row becomes an update with the recorded index; editing a cell back within one
    // edit leaves a row unmarked.
    void storedRowsRoundTrip() {
        // The values follow t_study's column order: id, year, index 7, the two dates, a subject
        // padded with spaces, place and witness.
        QVERIFY(DirectDatabase().exec(u"insert into t_study values(?,?,7,'20050301','20060115',"
                                      u"' 会计 ','福州','李四')"_s,
                                      {Applicant, Year}));
        Tfrm_ps window;
        EditableListGrid* list = grid(window, u"dxStudy"_s);
        // Column 8 is dxxxsDate and column 2 its hidden copy dxxxOsDate. Both show the stored
        // "20050301" as "2005-03-01", and column 10 shows the subject trimmed.
        QCOMPARE(list->cellText(0, 8), u"2005-03-01"_s);
        QCOMPARE(list->cellText(0, 10), u"会计"_s);
        QCOMPARE(list->cellText(0, 2), u"2005-03-01"_s);
        // Typing the loaded place again leaves the row unmarked and Dirty at 0.
        TypeIntoCell(*list, 0, 11, u"福州"_s);
        QVERIFY(list->marker(0).isEmpty());
        QCOMPARE(window.Dirty, 0);

        TypeIntoCell(*list, 0, 11, u"厦门"_s);
        QCOMPARE(list->marker(0), EditableListGrid::Updated);
        // Page 1 is the study sheet, so tbutadd appends row 1 to dxStudy.
        showPage(window, 1);
        click(window, u"tbutadd"_s);
        TypeIntoCell(*list, 1, 10, u"税法"_s);
        QVERIFY(window.SaveEvaluation());
        // The highest stored index is 7 and 7+1 beats 6, so the added row is stored as 8.
        QCOMPARE(list->storedIndex(1), u"8"_s);
        // Because the row now has a stored index, the edit marks it Updated. The second save then
        // updates index 8 instead of inserting a third row, and the query finds two rows, the new
        // one with empty dates.
        TypeIntoCell(*list, 1, 12, u"王五"_s);
        QCOMPARE(list->marker(1), EditableListGrid::Updated);
        QVERIFY(window.SaveEvaluation());
        QCOMPARE(
            rows(u"select f_index,f_sdate,f_edate,f_nr,f_dd,f_zmr from t_study "
                 u"where f_id=? order by f_index"_s),
            (QList<QVariantList>{{7, u"20050301"_s, u"20060115"_s, u"会计"_s, u"厦门"_s, u"李四"_s},
                                 {8, QString(), QString(), u"税法"_s, QString(), u"王五"_s}}));
    }

    // Deleting the second of three rows removes its stored row at once and renumbers the
    // rest; a row added and deleted before a save writes nothing.
    void deleteRows() {
        // Three stored rows with indexes 6, 7 and 8 on the before-post sheet, which is page 3.
        DirectDatabase db;
        for (int index : {6, 7, 8})
            QVERIFY(db.exec(u"insert into t_rzqyj(f_id,f_year,f_index,f_gz) values(?,?,?,?)"_s,
                            {Applicant, Year, index, u"项目%1"_s.arg(index)}));
        Tfrm_ps window;
        showPage(window, 3);
        EditableListGrid* list = grid(window, u"dtlRzq"_s);
        // Row 1 holds index 7. Tbutdel deletes the current row of the shown sheet and removes its
        // stored row without waiting for a save.
        list->setCurrentCell(1, 10);
        click(window, u"Tbutdel"_s);
        QCOMPARE(rows(u"select f_index from t_rzqyj where f_id=? order by f_index"_s),
                 (QList<QVariantList>{{6}, {8}}));
        QCOMPARE(sequence(*list), (QStringList{u"1"_s, u"2"_s}));
        // Only the visible numbering closes up. The former third row keeps its stored index 8, so
        // later updates still reach the right row.
        QCOMPARE(list->storedIndex(1), u"8"_s);

        showPage(window, 6);
        EditableListGrid* papers = grid(window, u"dxsubject"_s);
        // On the papers page, column 8 is the dtname memo. A row added and typed into but deleted
        // before any save leaves only the design row, and the save that follows writes nothing to
        // t_lwjl.
        click(window, u"tbutadd"_s);
        TypeIntoCell(*papers, 1, 8, u"论文"_s);
        papers->setCurrentCell(1, 8);
        click(window, u"Tbutdel"_s);
        QCOMPARE(sequence(*papers), QStringList{u"1"_s});
        QVERIFY(window.SaveEvaluation());
        QCOMPARE(DirectDatabase().count(u"t_lwjl"_s), 0);
    }

    // The examination score is written bare, as a number.
    void examinationScoreIsANumber() {
        // Columns 8, 9 and 11 are ksDate, kszl and kscj. The score "85.5" is compared with the
        // number 85.5, so a score stored as text would fail.
        Tfrm_ps window;
        EditableListGrid* exams = grid(window, u"dtlks"_s);
        TypeIntoCell(*exams, 0, 8, u"2006-04-01"_s);
        TypeIntoCell(*exams, 0, 9, u"专业"_s);
        TypeIntoCell(*exams, 0, 11, u"85.5"_s);
        QVERIFY(window.SaveEvaluation());
        QCOMPARE(rows(u"select f_date,f_kszl,f_kscj from t_ksdb where f_id=?"_s),
                 (QList<QVariantList>{{u"20060401"_s, u"专业"_s, 85.5}}));
    }

    // Rows that cannot be stored for a reason of their own (a date that is no date, an empty
    // score) are named in one message with their sheet and row; they stay marked and
    // everything else, later sheets and page 0 included, is stored.
    void unstoredRowsAreNamedAndEverythingElseStored() {
        // The study date is set with setCellText, so the typed subject is what marks the row,
        // while the date goes unchecked until the save. Month 13 makes it no date.
        Tfrm_ps window;
        EditableListGrid* study = grid(window, u"dxStudy"_s);
        TypeIntoCell(*study, 0, 10, u"会计"_s);
        study->setCellText(0, 8, u"2005-13-01"_s);
        EditableListGrid* after = grid(window, u"dtlRzhB"_s);
        TypeIntoCell(*after, 0, 10, u"课题"_s);
        // The examination row gets a kind but no score, which makes it a row that cannot be
        // stored.
        EditableListGrid* exams = grid(window, u"dtlks"_s);
        TypeIntoCell(*exams, 0, 9, u"专业"_s);
        EditableListGrid* work = grid(window, u"dxbursar"_s);
        TypeIntoCell(*work, 0, 10, u"甲公司"_s);
        // setText does not emit textEdited, so the signal is sent by hand to mark page 0 as
        // changed.
        auto* nation = window.findChild<QLineEdit*>(u"edtmz"_s);
        nation->setText(u"汉"_s);
        Q_EMIT nation->textEdited(nation->text());

        // The save reports failure through one message. That message names study row 1 with its
        // bad date and examination row 1, and it names neither the work-history sheet nor the
        // second after-post sheet, whose rows were stored.
        QVERIFY(!window.SaveEvaluation());
        QCOMPARE(env->prompter.messages.size(), 1);
        const QString message = env->prompter.messages[0].text;
        for (const QString& part :
             {u"学习培训经历第1行"_s, u"2005-13-01"_s, u"考试成绩及答辩情况第1行"_s})
            QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY(!message.contains(u"工作经历第"_s));
        QVERIFY(!message.contains(u"（二）"_s));
        // The valid work and after-post rows and the nationality reach the database even though an
        // earlier sheet failed and a later one failed too.
        QCOMPARE(DirectDatabase().count(u"t_bursar"_s), 1);
        QCOMPARE(DirectDatabase().count(u"t_rzhyjb"_s), 1);
        QCOMPARE(DirectDatabase().value(u"select f_mz from t_grzlother"_s).toString(), u"汉"_s);
        QCOMPARE(DirectDatabase().count(u"t_study"_s) + DirectDatabase().count(u"t_ksdb"_s), 0);
        // Failed rows keep their markers and stored rows lose theirs, so the next save retries
        // exactly the failed ones and the window still counts as changed.
        for (const EditableListGrid* list : {study, exams})
            QVERIFY(!list->marker(0).isEmpty());
        QVERIFY(work->marker(0).isEmpty() && after->marker(0).isEmpty());
        QVERIFY(window.Changed());

        // Mended, the rows go in at the next save.
        study->setCellText(0, 8, u"2005-12-01"_s);
        TypeIntoCell(*exams, 0, 11, u"90"_s);
        QVERIFY(window.SaveEvaluation());
        // The second save succeeds without adding a message, and it inserts the two mended rows.
        QCOMPARE(env->prompter.messages.size(), 1);
        QCOMPARE(DirectDatabase().count(u"t_study"_s), 1);
        QCOMPARE(DirectDatabase().count(u"t_ksdb"_s), 1);
    }

    // What this sheet stores under "从事何专业技术工作" survives a save of the summary window,
    // which shows the same work-history rows without that column.
    void summarySaveKeepsTheProfessionalWork() {
        {
            // The inner scope destroys the evaluation window before the summary window opens on
            // the same database.
            Tfrm_ps window;
            EditableListGrid* work = grid(window, u"dxbursar"_s);
            TypeIntoCell(*work, 0, 8, u"2001-03-01"_s);
            TypeIntoCell(*work, 0, 10, u"甲公司"_s);
            // Column 11 of this grid is stored in f_bursar, the column that the summary grid
            // lacks.
            TypeIntoCell(*work, 0, 11, u"成本核算"_s);
            QVERIFY(window.SaveEvaluation());
        }
        // WindowMode must be Summary before Tfrm_single is built. The column is then found by
        // name, since the summary grid's indexes differ from this sheet's.
        WindowMode = WindowModes::Summary;
        Tfrm_single summary;
        auto* history = summary.findChild<EditableListGrid*>(u"dxbursar"_s);
        TypeIntoCell(*history, 0, history->columnIndex(u"dtbursar"_s), u"乙公司"_s);
        QCOMPARE(history->marker(0), EditableListGrid::Updated);
        QVERIFY(summary.SaveSummary());
        // The summary save changes f_workdw and leaves f_bursar as the evaluation sheet stored it.
        QCOMPARE(rows(u"select f_workdw,f_bursar from t_bursar where f_id=?"_s),
                 (QList<QVariantList>{{u"乙公司"_s, u"成本核算"_s}}));
    }

    // Tab from the cell before a memo cell opens the memo's editor, and what is typed next
    // is the cell's text once Tab leaves it again.
    void tabIntoMemoCellsKeepsTheText_data() {
        // One row for each memo column: gz, gznr and wcqk of each achievement sheet with its page,
        // and dtname and dtqk of the papers sheet. Rows are named like "dtlRzq gz".
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("column");
        const QList<std::tuple<QString, int, QString>> sheets = {
            {u"dtlRzq"_s, SheetKinds::BeforePost, u"rzq"_s},
            {u"dtlRzhA"_s, SheetKinds::AfterPostOne, u"rzhA"_s},
            {u"dtlRzhB"_s, SheetKinds::AfterPostTwo, u"rzhB"_s}};
        for (const auto& [name, page, prefix] : sheets) {
            for (const char* suffix : {"gz", "gznr", "wcqk"})
                QTest::addRow("%s %s", qPrintable(name), suffix)
                    << name << page << prefix + QLatin1String(suffix);
        }
        for (const char* memo : {"dtname", "dtqk"})
            QTest::addRow("dxsubject %s", memo)
                << u"dxsubject"_s << int(SheetKinds::Papers) << QString::fromLatin1(memo);
    }
    // The window must be shown and active for the focus and Tab keys to reach the grid's editors.
    void tabIntoMemoCellsKeepsTheText() {
        QFETCH(QString, gridName);
        QFETCH(int, page);
        QFETCH(QString, column);
        Tfrm_ps window;
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        showPage(window, page);
        EditableListGrid* list = grid(window, gridName);
        const int memo = list->columnIndex(column);
        // The loop steps left past hidden columns to reach the visible cell just before the memo.
        // For rzqgz at column 10, that cell is rzqeDate at 9.
        int before = memo - 1;
        while (list->isColumnHidden(before))
            --before;
        list->setFocus();
        // Making a cell current must open an editor, which then has the focus. The Tab is sent to
        // that editor and not to the grid.
        list->setCurrentCell(0, before);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && list->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(list->currentColumn(), memo);
        editor = QApplication::focusWidget();
        // After Tab the memo cell is current and its own editor, not the grid's viewport, holds
        // the focus, so the typed keys go into the memo.
        QVERIFY(editor && list->isAncestorOf(editor) && editor != list->viewport());
        QTest::keyClicks(editor, u"Led the project"_s);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(list->cellText(0, memo), u"Led the project"_s);
        // The second Tab commits the text, and since this is the design row it becomes Added.
        QCOMPARE(list->marker(0), EditableListGrid::Added);
    }

    // The papers sheet proposes the dossier's works that it does not hold yet; the ticked
    // ones become rows marked "A", stored by the next save and not proposed again.
    void prefillPapersFromTheDossier() {
        // Each call stores one dossier work with the same publication, CN number and date, varying
        // only index, kind (f_bj), title and place.
        DirectDatabase db;
        const auto work = [&db](int index, const char* kind, const QString& title,
                                const QString& place) {
            QVERIFY(db.exec(
                u"insert into t_art(f_id,f_year,f_index,f_bj,f_subject,"
                u"f_publication,f_subcn,f_pubtime,f_place) "
                u"values(?,?,?,?,?,'<<福建财会研究>>','CN35-1001',?,?)"_s,
                {Applicant, Year, index, QString::fromLatin1(kind), title, u"20230415"_s, place}));
        };
        work(6, "1", u"代表作论文"_s, u"第一作者"_s);
        work(7, "2", u"已登记的文章"_s, u"独著"_s);
        work(8, "3", u"一本专著"_s, u"独著"_s);
        // Index 9 repeats index 6's title padded with spaces, so the chooser must compare titles
        // trimmed.
        work(9, "2", u" 代表作论文 "_s, u"独著"_s); // the same work entered twice
        // The papers sheet already holds the work of index 7, so that work must not be proposed.
        QVERIFY(db.exec(u"insert into t_lwjl(f_id,f_year,f_index,f_date,f_nrty,f_jlqk,f_place) "
                        u"values(?,?,6,'20220101','已登记的文章','某刊','独著')"_s,
                        {Applicant, Year}));

        Tfrm_ps window;
        EditableListGrid* papers = grid(window, u"dxsubject"_s);
        const QList<QStringList> shown = prefill(window, SheetKinds::Papers, {0});
        // Two proposals remain. Kind 1 is shown as "代表作" and its place "第一作者" as "合著"; kind 3 is
        // shown as "专著". The date is shown dashed, and publication and CN number are joined by a
        // space. The held work and the duplicate are left out.
        QCOMPARE(shown, (QList<QStringList>{{u"代表作"_s, u"2023-04-15"_s, u"代表作论文"_s,
                                             u"<<福建财会研究>> CN35-1001"_s, u"合著"_s},
                                            {u"专著"_s, u"2023-04-15"_s, u"一本专著"_s,
                                             u"<<福建财会研究>> CN35-1001"_s, u"独著"_s}}));
        // The stored paper loads as row 0, so the ticked proposal is appended as row 1, marked
        // "A". Its cells equal the proposal without the origin column.
        QCOMPARE(papers->rowCount(), 2);
        QCOMPARE(papers->marker(1), u"A"_s);
        QCOMPARE(papers->RowValues(1), shown.at(0).mid(1));
        QCOMPARE(sequence(*papers), (QStringList{u"1"_s, u"2"_s}));
        // Importing fills the grid only, so t_lwjl still holds its one row.
        QCOMPARE(db.count(u"t_lwjl"_s), 1); // stored only by the save

        // The c_save tool button saves. The last row by f_index is the imported one, stored with
        // the undashed date.
        click(window, u"c_save"_s);
        QCOMPARE(rows(u"select f_date,f_nrty,f_jlqk,f_place from t_lwjl where f_id=? "
                      u"order by f_index"_s)
                     .last(),
                 (QVariantList{u"20230415"_s, u"代表作论文"_s, u"<<福建财会研究>> CN35-1001"_s,
                               u"合著"_s}));
        QVERIFY(papers->marker(1).isEmpty());

        // Only the book is left; cancelling adds nothing.
        QCOMPARE(prefill(window, SheetKinds::Papers, {}).size(), 1);
        QCOMPARE(papers->rowCount(), 2);
        QVERIFY(!window.Changed());
    }

    // The other sheets with a source, and the one empty design row taking the first row.
    void prefillOtherSheets_data() {
        // Each proposal lists the origin, then one cell per visible value column of the target
        // sheet. The award's trimmed title lands in the work column, and its time and place are
        // joined. The education's finishing date is dashed, and its specialty and level are
        // joined.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("proposal");
        QTest::newRow("awards into achievements")
            << SheetKinds::AfterPostOne
            << QStringList{u"专业获奖"_s,         u""_s, u""_s,
                           u"省先进会计工作者"_s, u""_s, u"2021年 省财政厅 一等"_s};
        QTest::newRow("education into study")
            << SheetKinds::Study
            << QStringList{u"学历"_s, u""_s, u"1998-07-01"_s, u"会计 本科"_s, u"某大学"_s, u""_s};
    }
    // Both sources are stored in every row. Each case expects exactly one proposal, so a sheet
    // must draw only on its own source.
    void prefillOtherSheets() {
        QFETCH(int, page);
        QFETCH(QStringList, proposal);
        DirectDatabase db;
        QVERIFY(db.exec(u"insert into t_award(f_id,f_year,f_index,f_xmm,f_hjtime,f_place) "
                        u"values(?,?,6,' 省先进会计工作者','2021年 省财政厅','一等')"_s,
                        {Applicant, Year}));
        QVERIFY(
            db.exec(u"insert into t_edu(f_id,f_year,f_index,f_edutime,f_eduschool,"
                    u"f_specialty,f_edulevel) values(?,?,1,'19980701','某大学','会计','本科')"_s,
                    {Applicant, Year}));
        Tfrm_ps window;
        const QList<QStringList> shown = prefill(window, page, {0});
        QCOMPARE(shown, QList<QStringList>{proposal});
        // The page's sheet widget is the grid itself, hence the cast.
        const auto* sheet = window.sheet(page)->widget();
        const auto* list = static_cast<const EditableListGrid*>(sheet);
        // The empty design row is replaced rather than kept: one row remains, and it holds the
        // import.
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->marker(0), u"A"_s);
        QCOMPARE(list->RowValues(0), proposal.mid(1));
        QVERIFY(window.Changed());
    }

    // A sheet without a source has no command; nothing new to propose is said in words.
    void prefillWithoutProposals() {
        // Examinations have no source, so the prefill button is disabled on that page.
        Tfrm_ps window;
        showPage(window, SheetKinds::Examinations);
        QVERIFY(!window.findChild<QToolButton*>(u"tbutprefill"_s)->isEnabled());
        showPage(window, SheetKinds::Papers);
        QVERIFY(window.findChild<QToolButton*>(u"tbutprefill"_s)->isEnabled());
        // Papers have a source, but with no dossier works stored the click only says so in one
        // message containing "没有". It adds no row and leaves the window unchanged.
        click(window, u"tbutprefill"_s);
        QCOMPARE(env->prompter.messages.size(), 1);
        QVERIFY(env->prompter.messages.first().text.contains(u"没有"_s));
        QCOMPARE(grid(window, u"dxsubject"_s)->rowCount(), 1);
        QVERIFY(!window.Changed());
    }

private:
    // Held by pointer so init can build a fresh environment and cleanup can destroy it. Its
    // prompter records each message box and supplies queued answers.
    std::unique_ptr<TestEnvironment> env;
};

// Creates the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(EvaluationSheetsTest)
#include "EvaluationSheetsTest.moc"
