/*
 * Exercises the summary window Tfrm_single against a fresh test database for each test: a test
 * opens a window over the applicant that init stores, drives its grids, text boxes, combo boxes
 * and tool buttons as a user would, then calls SaveSummary or reject and compares the window's
 * state and the rows read back through DirectDatabase with expected values. init creates the
 * database, sets LoginYear and CurrentId and stores the applicant before any window is opened;
 * cleanup drops the environment and clears CurrentId. Message boxes go to env->prompter, which
 * records each message and answers from a queue, so tests check both the texts shown and the
 * answers used.
 */
#include "DateBox.h"
#include "EditableListGrid.h"
#include "GridInput.h"
#include "ModalDriver.h"
#include "RefusedWrites.h"
#include "SummaryGrids.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmgrzl.h"
#include "frmsingle.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace SummaryGrids;

namespace {

// Other only puts rows of a second applicant into a table, so a test can tell numbering over the
// whole table from numbering per applicant.
const QString Applicant = QStringLiteral("00000000000000000000000000000A01");
const QString Other = QStringLiteral("00000000000000000000000000000B02");

// Returns every entry of the combo box in list order, so a test compares the whole list and not
// only the current text.
QStringList items(const QComboBox* combo) {
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

// Reads one column's text down all rows; paired with sequenceColumn or indexColumn it shows how
// rows were numbered after adds and deletes. An empty grid gives an empty list.
QStringList column(const EditableListGrid* grid, int column) {
    QStringList result;
    for (int row = 0; row < grid->rowCount(); ++row)
        result << grid->cellText(row, column);
    return result;
}

} // namespace

class SummaryWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The applicant of the login year as the dossier stored it.
    void storeApplicant(const QString& position = QStringLiteral("财务部经理")) {
        // The name is stored with spaces around it and f_officething as an empty string: the
        // personal sheet test expects the trimmed "张三", and the refused-save test expects the
        // duties column still empty.
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("insert into t_grzl(f_id,f_year,f_name,f_sex,f_nowbusiness,"
                           "f_officething) values(?,?,' 张三 ','男',?,'')"),
            {Applicant, LoginYear, position}));
    }
    // Each call builds a new window; the unique_ptr destroys it when the test function returns,
    // before cleanup drops the environment.
    std::unique_ptr<Tfrm_single> open() { return std::make_unique<Tfrm_single>(); }
    template <class T> T* find(Tfrm_single& window, const QString& name) {
        return Child<T>(&window, name);
    }
    // Button names are matched exactly as the window spells them, e.g. "tbutadd" but "Tbutdel".
    void click(Tfrm_single& window, const char* button) {
        find<QToolButton>(window, QLatin1String(button))->click();
    }
    void showSheet(Tfrm_single& window, int sheet) {
        find<QTabWidget>(window, QStringLiteral("rzpg"))->setCurrentIndex(sheet);
    }
    // Every statement passed here needs exactly one placeholder, which is bound to Applicant.
    QList<QVariantList> rows(const QString& statement) {
        return DirectDatabase().rows(statement, {Applicant});
    }

private Q_SLOTS:
    // Order matters: the database must exist before the applicant row is inserted, and LoginYear
    // and CurrentId must be set before a test opens a window.
    void init() {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase());
        LoginYear = QStringLiteral("2008");
        CurrentId = Applicant;
        storeApplicant();
    }
    // LoginYear is left as it is because init sets it again before the next test.
    void cleanup() {
        env.reset();
        CurrentId.clear();
    }

    // No stored rows: the design row numbered 1; typing marks it "A" and the save inserts it
    // with f_index 6, or one above the table's highest number of any applicant. A single
    // quote typed into a cell is stored as typed.
    void designRowIsInsertedAboveTheTablesHighestIndex_data() {
        // Worked cases: with t_bursar empty the insert gets 6; with another applicant's row at 11
        // it gets 12, so the number is one above the highest index of any applicant, not only this
        // one.
        QTest::addColumn<int>("otherIndex");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty table") << 0 << 6;
        QTest::newRow("other applicant at 11") << 11 << 12;
    }
    void designRowIsInsertedAboveTheTablesHighestIndex() {
        QFETCH(int, otherIndex);
        QFETCH(int, expected);
        // Only a positive otherIndex inserts the other applicant's row, so the "empty table" case
        // really starts with no t_bursar rows.
        if (otherIndex > 0)
            QVERIFY(DirectDatabase().exec(
                QStringLiteral("insert into t_bursar(f_id,f_year,f_index) values(?,'2008',?)"),
                {Other, otherIndex}));
        auto window = open();
        auto* grid = find<EditableListGrid>(*window, QStringLiteral("dxbursar"));
        // Before any typing the grid already shows one design row numbered 1, although nothing is
        // stored.
        QCOMPARE(column(grid, grid->sequenceColumn()), QStringList{QStringLiteral("1")});
        TypeIntoCell(*grid, 0, History::Start, QStringLiteral("2001-03-01"));
        // The apostrophe checks that a grid cell stores a single quote unchanged, unlike the
        // duties box in dutiesApostropheBecomesFullWidth.
        TypeIntoCell(*grid, 0, History::Unit, QStringLiteral("O'Brien会计师事务所"));
        QCOMPARE(grid->marker(0), EditableListGrid::Added);
        QVERIFY(window->isDirty());
        QVERIFY(window->SaveSummary());
        QVERIFY(!window->isDirty());
        // The date typed as "2001-03-01" is expected back as "20010301"; columns never typed into
        // are expected as QString().
        QCOMPARE(rows(QStringLiteral("select f_index,f_bursar,f_startdate,f_enddate,f_workdw,"
                                     "f_workzw from t_bursar where f_id=?")),
                 (QList<QVariantList>{{expected, QString(), QStringLiteral("20010301"), QString(),
                                       QStringLiteral("O'Brien会计师事务所"), QString()}}));
        // After the save the row holds the index it was inserted with, so the next save of that
        // row is an update and not a second insert.
        QCOMPARE(grid->storedIndex(0), QString::number(expected));
        QVERIFY(env->prompter.messages.isEmpty());
    }

    // "插入" on sheet 1 puts the current position into the new row; a row never edited is
    // never stored, and nothing is marked.
    void addedRowCarriesThePositionAndStoresNothingUntilEdited() {
        auto window = open();
        showSheet(*window, Tfrm_single::WorkHistory);
        // The new row takes f_nowbusiness stored by storeApplicant as its position and is numbered
        // 2, after the design row.
        click(*window, "tbutadd");
        auto* grid = find<EditableListGrid>(*window, QStringLiteral("dxbursar"));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->cellText(1, History::Position), QStringLiteral("财务部经理"));
        QCOMPARE(grid->cellText(1, grid->sequenceColumn()), QStringLiteral("2"));
        // The grid's pop-up menu adds in the same way.
        Child<QAction>(window.get(), QStringLiteral("Naddnew"))->trigger();
        QCOMPARE(grid->rowCount(), 3);
        // Neither added row was edited, so the window is not dirty and the save writes no t_bursar
        // row.
        QVERIFY(!window->isDirty());
        QVERIFY(window->SaveSummary());
        QCOMPARE(DirectDatabase().count(QStringLiteral("t_bursar")), 0);
        // On a sheet without a list the command does nothing.
        showSheet(*window, Tfrm_single::Duties);
        // Called directly because the tool button is disabled on Duties (see
        // toolButtonsFollowTheSheet), and a disabled QToolButton ignores click().
        window->tbutaddClick();
        QCOMPARE(grid->rowCount(), 3);
    }

    // Deleting a stored row removes it from the table at once, even when the window then
    // closes without saving; both lists renumber their rows.
    void deleteIsImmediateAndRenumbersBothLists() {
        DirectDatabase db;
        // Both tables get indexes 6, 7 and 8, so deleting the middle row leaves a gap in the
        // stored indexes while the shown sequence closes up.
        for (int index : {6, 7, 8}) {
            QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_workdw) "
                                           "values(?,'2008',?,'单位')"),
                            {Applicant, index}));
            QVERIFY(db.exec(QStringLiteral("insert into t_award(f_id,f_year,f_index,f_xmm) "
                                           "values(?,'2008',?,'奖')"),
                            {Applicant, index}));
        }
        auto window = open();
        for (auto [sheet, name, table] :
             {std::tuple{Tfrm_single::WorkHistory, "dxbursar", "t_bursar"},
              std::tuple{Tfrm_single::Awards, "dxrew", "t_award"}}) {
            showSheet(*window, sheet);
            auto* grid = find<EditableListGrid>(*window, QLatin1String(name));
            // Row 1 is the row stored with index 7.
            grid->setCurrentCell(1, grid->valueColumn(0));
            // Work history deletes through the tool button and awards through the pop-up menu
            // action, so both routes are covered.
            if (sheet == Tfrm_single::WorkHistory)
                click(*window, "Tbutdel");
            else
                Child<QAction>(window.get(), QStringLiteral("Ndel"))->trigger();
            QCOMPARE(column(grid, grid->sequenceColumn()),
                     (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
            QCOMPARE(column(grid, grid->indexColumn()),
                     (QStringList{QStringLiteral("6"), QStringLiteral("8")}));
            // Read straight from the table before any save: the delete has already been written.
            QCOMPARE(db.rows(QStringLiteral("select f_index from %1 order by f_index")
                                 .arg(QLatin1String(table))),
                     (QList<QVariantList>{{6}, {8}}));
        }
        // Closing without saving raises no question and brings no row back, as the count of 2
        // shows.
        window->reject();
        QVERIFY(env->prompter.messages.isEmpty());
        QCOMPARE(db.count(QStringLiteral("t_bursar")), 2);
    }

    // With LoginYear 2008 the year lists run 2004..2008 and the pairs default to them in
    // order; without stored rows a save inserts all five.
    void appraisalDefaultsAreInsertedWhenNoneAreStored() {
        auto window = open();
        const QStringList years = {QStringLiteral("2004"), QStringLiteral("2005"),
                                   QStringLiteral("2006"), QStringLiteral("2007"),
                                   QStringLiteral("2008")};
        for (int k = 1; k <= 5; ++k) {
            auto* year = find<QComboBox>(*window, QStringLiteral("cmbyear%1").arg(k));
            QCOMPARE(items(year), years);
            QCOMPARE(year->currentText(), years[k - 1]);
            // Only the first year box is fixed; boxes 2 to 5 accept typed years.
            QCOMPARE(year->isEditable(), k > 1);
            // Tag 0 means the pair is not yet stored; after the save cmbyear5 holds 1.
            QCOMPARE(year->property("Tag").toInt(), 0);
        }
        // The spaces around " 优秀 " are trimmed away in the stored f_checkdj of pair 2.
        find<QComboBox>(*window, QStringLiteral("cmbdj2"))->setEditText(QStringLiteral(" 优秀 "));
        QVERIFY(window->SaveSummary());
        QCOMPARE(rows(QStringLiteral("select f_index,f_checkyear,f_checkdj from t_checkyear "
                                     "where f_id=? order by f_index")),
                 (QList<QVariantList>{{1, years[0], QString()},
                                      {2, years[1], QStringLiteral("优秀")},
                                      {3, years[2], QString()},
                                      {4, years[3], QString()},
                                      {5, years[4], QString()}}));
        QCOMPARE(find<QComboBox>(*window, QStringLiteral("cmbyear5"))->property("Tag").toInt(), 1);
    }

    // A stored year outside the five listed ones stays selected and is written back
    // unchanged; stored pairs are updated, not inserted again.
    void storedYearOutsideTheListIsKept() {
        DirectDatabase db;
        // Pair 1 is stored with 2001, outside the listed 2004..2008, and pair 3 with 2006; pairs
        // 2, 4 and 5 have no rows.
        QVERIFY(db.exec(QStringLiteral("insert into t_checkyear values(?,'2008',1,'2001','优秀')"),
                        {Applicant}));
        QVERIFY(db.exec(
            QStringLiteral("insert into t_checkyear values(?,'2008',3,'2006','称职(合格)')"),
            {Applicant}));
        auto window = open();
        auto* first = find<QComboBox>(*window, QStringLiteral("cmbyear1"));
        QCOMPARE(first->currentText(), QStringLiteral("2001"));
        QCOMPARE(find<QComboBox>(*window, QStringLiteral("cmbdj3"))->currentText(),
                 QStringLiteral("称职(合格)"));
        QVERIFY(window->SaveSummary());
        // Pair 1 keeps 2001 instead of its default 2004, and the missing pairs 2, 4 and 5 are
        // written with their default years 2005, 2007 and 2008, giving five rows.
        QCOMPARE(rows(QStringLiteral("select f_index,f_checkyear,f_checkdj from t_checkyear "
                                     "where f_id=? order by f_index")),
                 (QList<QVariantList>{{1, QStringLiteral("2001"), QStringLiteral("优秀")},
                                      {2, QStringLiteral("2005"), QString()},
                                      {3, QStringLiteral("2006"), QStringLiteral("称职(合格)")},
                                      {4, QStringLiteral("2007"), QString()},
                                      {5, QStringLiteral("2008"), QString()}}));
    }

    // The duties keep their full-width quote: a typed apostrophe is stored and shown as "’".
    void dutiesApostropheBecomesFullWidth() {
        auto window = open();
        auto* duties = find<QTextEdit>(*window, QStringLiteral("redtofficething"));
        // Inserting through the cursor changes the document as typing would, so the box counts as
        // edited without calling setModified.
        duties->textCursor().insertText(QStringLiteral("主持'年度决算'工作"));
        QVERIFY(window->SaveSummary());
        // The replacement shows in the box as well as in the stored column.
        QCOMPARE(duties->toPlainText(), QStringLiteral("主持’年度决算’工作"));
        QCOMPARE(rows(QStringLiteral("select f_officething from t_grzl where f_id=?")),
                 (QList<QVariantList>{{QStringLiteral("主持’年度决算’工作")}}));
        // No question on close means the save left the window clean.
        window->reject();
        QVERIFY(env->prompter.messages.isEmpty());
    }

    // Three t_edu rows build the education label: "19900701" becomes "1990年07月", " 财经学校 " is
    // trimmed, "中专" stays, "大学专科" is shown as "专科", the third row (index 6, "本科") is shown as
    // "双本科", and every entry ends with "；".
    void educationLine() {
        DirectDatabase db;
        const QString insert = QStringLiteral("insert into t_edu(f_id,f_year,f_index,f_edutime,"
                                              "f_eduschool,f_specialty,f_edulevel) "
                                              "values(?,'2008',?,?,?,?,?)");
        QVERIFY(
            db.exec(insert, {Applicant, 1, QStringLiteral("19900701"), QStringLiteral(" 财经学校 "),
                             QStringLiteral("会计"), QStringLiteral("中专")}));
        QVERIFY(db.exec(insert, {Applicant, 2, QStringLiteral("19980701"), QStringLiteral("A"),
                                 QStringLiteral("B"), QStringLiteral("大学专科")}));
        QVERIFY(db.exec(insert, {Applicant, 6, QStringLiteral("20030701"), QStringLiteral("C"),
                                 QStringLiteral("D"), QStringLiteral("本科")}));
        auto window = open();
        QCOMPARE(find<QLabel>(*window, QStringLiteral("labedu"))->text(),
                 QStringLiteral("1990年07月毕业于财经学校,会计,中专毕业；"
                                "1998年07月毕业于A,B,专科毕业；2003年07月毕业于C,D,双本科；"));
    }

    // The personal data sheet shows the dossier's values read-only.
    void personalSheetShowsTheDossier() {
        // f_pg '2' is expected as "是(年限破格)", "19700315" as "1970-03-15", and the spaced ' 200912 '
        // splits into year "2009" and month "12".
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("update t_grzl set f_pg='2',f_borndate='19700315',"
                           "f_ksyxstarttime='200405',f_ksyxendtime=' 200912 ' where f_id=?"),
            {Applicant}));
        auto window = open();
        const QList<std::pair<const char*, QString>> expected = {
            {"edtname", QStringLiteral("张三")},
            {"edtsex", QStringLiteral("男")},
            {"edtborntime", QStringLiteral("1970-03-15")},
            {"edtpg", QStringLiteral("是(年限破格)")},
            {"edtnowbus", QStringLiteral("财务部经理")},
            {"edtyear1", QStringLiteral("2004")},
            {"edtmonth1", QStringLiteral("05")},
            {"edtyear2", QStringLiteral("2009")},
            {"edtmonth2", QStringLiteral("12")}};
        for (const auto& [name, text] : expected) {
            auto* edit = find<QLineEdit>(*window, QLatin1String(name));
            QCOMPARE(edit->text(), text);
            QVERIFY(edit->isReadOnly());
        }
        // The notice's place has a box the user sees.
        QVERIFY(!find<QLineEdit>(*window, QStringLiteral("edtgsposition"))->isHidden());
    }

    // Tool buttons follow the sheet: rows on the lists, clipboard on the text sheets, cut and
    // copy only while text is selected.
    void toolButtonsFollowTheSheet_data() {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("paste");
        // Worked table over sheets 0 to 7: add and delete are enabled only on sheets 1 and 3,
        // paste only on sheets 2 and 5.
        for (int sheet = 0; sheet < 8; ++sheet)
            QTest::addRow("sheet %d", sheet)
                << sheet << (sheet == 1 || sheet == 3) << (sheet == 2 || sheet == 5);
    }
    void toolButtonsFollowTheSheet() {
        QFETCH(int, sheet);
        QFETCH(bool, rows);
        QFETCH(bool, paste);
        auto window = open();
        showSheet(*window, sheet);
        QCOMPARE(find<QToolButton>(*window, QStringLiteral("tbutadd"))->isEnabled(), rows);
        QCOMPARE(find<QToolButton>(*window, QStringLiteral("Tbutdel"))->isEnabled(), rows);
        QCOMPARE(find<QToolButton>(*window, QStringLiteral("tbutpaste"))->isEnabled(), paste);
        // Cut stays disabled on every sheet while nothing is selected.
        QVERIFY(!find<QToolButton>(*window, QStringLiteral("tbutcut"))->isEnabled());
        if (paste) {
            // Sheet 2 holds the duties box and sheet 5 the rewards box.
            auto* box = find<QTextEdit>(*window, sheet == 2 ? QStringLiteral("redtofficething")
                                                            : QStringLiteral("redtrewandpun"));
            box->setPlainText(QStringLiteral("文字"));
            box->selectAll();
            QVERIFY(find<QToolButton>(*window, QStringLiteral("tbutcut"))->isEnabled());
            QVERIFY(find<QToolButton>(*window, QStringLiteral("tbutcopy"))->isEnabled());
        }
    }

    // The work-history update leaves f_bursar, which the evaluation table fills, as it is.
    void updateLeavesTheEvaluationsWorkColumn() {
        // The positional insert puts "成本核算" in f_bursar, which the final check expects to find
        // unchanged.
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("insert into t_bursar values(?,'2008',7,'成本核算','20010301',"
                           "'20050630','甲公司','会计')"),
            {Applicant}));
        auto window = open();
        auto* grid = find<EditableListGrid>(*window, QStringLiteral("dxbursar"));
        // The stored "20010301" is shown as "2001-03-01".
        QCOMPARE(grid->cellText(0, History::Start), QStringLiteral("2001-03-01"));
        TypeIntoCell(*grid, 0, History::Position, QStringLiteral("主管会计"));
        // Editing a stored row marks it Updated, not Added.
        QCOMPARE(grid->marker(0), EditableListGrid::Updated);
        QVERIFY(window->SaveSummary());
        QCOMPARE(rows(QStringLiteral("select f_bursar,f_startdate,f_workzw from t_bursar "
                                     "where f_id=?")),
                 (QList<QVariantList>{{QStringLiteral("成本核算"), QStringLiteral("20010301"),
                                       QStringLiteral("主管会计")}}));
    }

    // A grid date that is no date: one clear message naming sheet and row, nothing of that
    // row stored, the row stays marked and the close question offers the save again.
    void badDateIsNamedAndTheRowStaysMarked() {
        // The stored start date "20051301" has month 13, so the row cannot be saved once it is
        // edited.
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("insert into t_bursar values(?,'2008',6,'','20051301','','甲','会计')"),
            {Applicant}));
        auto window = open();
        auto* grid = find<EditableListGrid>(*window, QStringLiteral("dxbursar"));
        TypeIntoCell(*grid, 0, History::Unit, QStringLiteral("乙"));
        QVERIFY(!window->SaveSummary());
        QCOMPARE(env->prompter.texts(),
                 QStringList{QStringLiteral("以下内容没有保存，请修改后重新保存：\n"
                                            "会计工作经历第1行：工作开始时间“2005-13-01”"
                                            "不是有效的日期")});
        // The unit typed as "乙" is not stored; the row keeps "甲".
        QCOMPARE(rows(QStringLiteral("select f_workdw from t_bursar where f_id=?")),
                 (QList<QVariantList>{{QStringLiteral("甲")}}));
        QCOMPARE(grid->marker(0), EditableListGrid::Updated);
        QVERIFY(window->isDirty());
        // The later sheets were stored all the same.
        QCOMPARE(DirectDatabase().count(QStringLiteral("t_checkyear")), 5);

        // Answering No closes and drops the change; Yes with the same fault keeps it open.
        env->prompter.answers.enqueue(BoxAnswer::Yes);
        window->show();
        window->reject();
        QVERIFY(window->isVisible());
        QCOMPARE(env->prompter.messages.size(), 3);
        QCOMPARE(env->prompter.messages[1].text, QStringLiteral("是否保存"));
        QCOMPARE(env->prompter.messages[1].flags, BoxFlags::YesNo);
        // No closes the window without another save.
        env->prompter.answers.enqueue(BoxAnswer::No);
        window->reject();
        QVERIFY(!window->isVisible());
    }

    // A save the engine refuses (on the public notice, the last part written; on a database
    // another program holds; on a read-only file) stores nothing of any sheet, keeps every
    // mark and the changed state, and says why in one message that asks for no change. The
    // same save succeeds once the cause is gone.
    void refusedSaveStoresNothing_data() {
        QTest::addColumn<int>("refusal");
        QTest::newRow("trigger on the notice") << int(Refusal::Trigger);
        QTest::newRow("locked by another program") << int(Refusal::Locked);
        QTest::newRow("read-only file") << int(Refusal::ReadOnly);
    }
    void refusedSaveStoresNothing() {
        QFETCH(int, refusal);
        auto window = open();
        auto* history = find<EditableListGrid>(*window, QStringLiteral("dxbursar"));
        TypeIntoCell(*history, 0, History::Unit, QStringLiteral("甲公司"));
        auto* awards = find<EditableListGrid>(*window, QStringLiteral("dxrew"));
        TypeIntoCell(*awards, 0, Awards::Name, QStringLiteral("先进会计工作者"));
        auto* duties = find<QTextEdit>(*window, QStringLiteral("redtofficething"));
        duties->textCursor().insertText(QStringLiteral("主持决算"));
        // Four parts are edited; a save would also insert the five appraisal defaults.
        find<QLineEdit>(*window, QStringLiteral("edtgsdw"))->setText(QStringLiteral("本单位"));

        // The refusal hits the update of f_gsdw, the last part written, so every part written
        // before it must be undone for the check below to hold.
        RefusedWrite refused(Refusal(refusal), QStringLiteral("update of f_gsdw on t_grzl"));
        if (!refused.active())
            QSKIP("the database file cannot be made read-only here");
        QVERIFY(!window->SaveSummary());
        QCOMPARE(env->prompter.messages.size(), 1);
        const QString message = env->prompter.messages[0].text;
        QVERIFY2(message.contains(refused.cause()), qPrintable(message));
        // Unlike the bad-date message, this one must not ask the user to change anything.
        QVERIFY2(!message.contains(QStringLiteral("修改")), qPrintable(message));
        // Nothing stored means all three list tables are empty and the applicant row still has
        // empty duties and no notice.
        const auto nothingStored = [this] {
            DirectDatabase db;
            return db.count(QStringLiteral("t_bursar")) + db.count(QStringLiteral("t_award")) +
                           db.count(QStringLiteral("t_checkyear")) ==
                       0 &&
                   rows(QStringLiteral("select f_officething,coalesce(f_gsdw,'') from t_grzl "
                                       "where f_id=?")) ==
                       QList<QVariantList>{{QString(), QString()}};
        };
        QVERIFY(nothingStored());
        QCOMPARE(history->marker(0), EditableListGrid::Added);
        // No index is kept from an insert that was undone.
        QCOMPARE(history->storedIndex(0), QString());
        QCOMPARE(awards->marker(0), EditableListGrid::Added);
        QVERIFY(duties->document()->isModified());
        // The appraisal pairs still count as not stored, so the next save inserts them.
        QCOMPARE(find<QComboBox>(*window, QStringLiteral("cmbyear1"))->property("Tag").toInt(), 0);
        QVERIFY(window->isDirty());

        // Once the cause is gone the same window saves with no new message and stores every part,
        // the five appraisal rows included.
        refused.release();
        QVERIFY(window->SaveSummary());
        QCOMPARE(env->prompter.messages.size(), 1);
        QVERIFY(!window->isDirty());
        QVERIFY(!history->hasMarkedRows() && !awards->hasMarkedRows());
        QCOMPARE(rows(QStringLiteral("select f_workdw from t_bursar where f_id=?")),
                 (QList<QVariantList>{{QStringLiteral("甲公司")}}));
        QCOMPARE(rows(QStringLiteral("select f_officething,f_gsdw from t_grzl where f_id=?")),
                 (QList<QVariantList>{{QStringLiteral("主持决算"), QStringLiteral("本单位")}}));
        QCOMPARE(DirectDatabase().count(QStringLiteral("t_checkyear")), 5);
    }

    // Stored duties and rewards are loaded, yet closing asks nothing: loading does not count as a
    // change.
    void closingWithoutChangesAsksNothing() {
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("update t_grzl set f_officething='职责',f_rewandpun='奖' where f_id=?"),
            {Applicant}));
        auto window = open();
        window->show();
        window->reject();
        QVERIFY(env->prompter.messages.isEmpty());
        QVERIFY(!window->isVisible());
    }

    // The dossier's "个人情况表" opens this window in mode 2 for its applicant and resets the
    // mode afterwards.
    void dossierOpensTheSummaryInModeTwo() {
        // Registering lets the dossier's button open Tfrm_single modally; the callback reads
        // WindowMode and the shown name while the dialog is up, then rejects it so click()
        // returns.
        RegisterWorkWindow(QStringLiteral("Tfrm_single"), &OpenModal<Tfrm_single>);
        Tfrm_grzl dossier;
        // The dossier leaves CurrentId on the applicant that init set, which the summary then
        // shows.
        QCOMPARE(CurrentId, Applicant);
        QString shownName;
        int modeSeen = -1;
        WhenModalShown([&](QDialog* dialog) {
            modeSeen = WindowMode;
            shownName = Child<QLineEdit>(dialog, QStringLiteral("edtname"))->text();
            dialog->reject();
        });
        Child<QPushButton>(&dossier, QStringLiteral("sbut1"))->click();
        // Unregistered before the checks, since a failing QCOMPARE returns at once and would leave
        // the registration for later tests.
        UnregisterWorkWindows();
        QCOMPARE(modeSeen, int(WindowModes::Summary));
        QCOMPARE(shownName, QStringLiteral("张三"));
        // WindowMode is back at 0 once the modal window has closed.
        QCOMPARE(int(WindowMode), 0);
    }
};

// Runs every slot in order, with init before and cleanup after each one.
QTEST_MAIN(SummaryWindowTest)
#include "SummaryWindowTest.moc"
