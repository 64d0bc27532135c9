/*
 * Tests EditableListGrid against a fresh test database: how a ListLayout and ListStore become grid
 * columns, how an applicant's rows load, how edits mark rows, how marked rows are written in one
 * transaction, and how rows are deleted. Each test gets a new TestEnvironment and database from
 * init, so no test sees another's rows. Writes go through storeRows, which hands the grid its
 * results only after the commit. Stored rows are then read back with DirectDatabase, and SQLite
 * triggers that raise an abort stand in for an engine that refuses a statement.
 */
#include "EditableListGrid.h"
#include "GridInput.h"
#include "Helpers.h"
#include "RecordSetCustom.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every row the grid writes, loads or deletes is keyed by this applicant, and each one is written
// under Year, which init also puts into LoginYear.
const QString Applicant = QStringLiteral("0000000000000000000000000000000A");
const QString Year = QStringLiteral("2008");

// The hidden copy column is named after the cell with "old" added, so "start" becomes "startold",
// the name columnsAreNumberedAsTheListsAre looks up. trimOnLoad makes a stored " 甲公司 " load as
// "甲公司". compareAsDate is set only for Date columns.
ListColumn value(const char* name, const QString& caption, const char* field,
                 GridColumn::Kind kind = GridColumn::Kind::Text) {
    ListColumn column;
    column.cell.name = QLatin1String(name);
    column.cell.caption = caption;
    column.cell.kind = kind;
    column.copyName = column.cell.name + QStringLiteral("old");
    column.field = QLatin1String(field);
    column.trimOnLoad = true;
    column.compareAsDate = kind == GridColumn::Kind::Date;
    return column;
}

// A work-history list like the evaluation table's: start, end, unit, work done, position;
// the insert writes every value, the update leaves f_bursar out.
struct HistoryList {
    // Grid column numbers of the five visible values. 0 is the marker, 1 the index, 2 to 6 the
    // five copies and 7 the sequence, so the values take 8 to 12.
    static constexpr int Start = 8, End = 9, Unit = 10, Work = 11, Position = 12;

    static ListLayout layout() {
        ListLayout layout;
        layout.markerName = QStringLiteral("mark");
        layout.indexName = QStringLiteral("index");
        layout.sequenceName = QStringLiteral("sequence");
        layout.values = {
            value("start", QStringLiteral("工作开始时间"), "f_startdate", GridColumn::Kind::Date),
            value("end", QStringLiteral("工作结束时间"), "f_enddate", GridColumn::Kind::Date),
            value("unit", QStringLiteral("单位"), "f_workdw"),
            value("work", QStringLiteral("从事何专业技术工作"), "f_bursar"),
            value("position", QStringLiteral("工作职务"), "f_workzw")};
        // values[3] is the work column (f_bursar). Only this column turns a typed "it's" into
        // "it’s". The unit column keeps the straight quote, as quotesAreStoredAsTheColumnSays
        // checks.
        layout.values[3].fullWidthApostrophe = true;
        return layout;
    }
    // The first field list maps all five values for the insert. The second maps only four for the
    // update and leaves out f_bursar. That is why loadedRowIsUpdatedByItsIndex still finds "审计"
    // stored after "税务" was typed.
    static ListStore store() {
        return {QStringLiteral("T_bursar"),
                QStringLiteral("f_index"),
                QStringLiteral("t_bursar"),
                {{QStringLiteral("F_startdate"), Start},
                 {QStringLiteral("f_enddate"), End},
                 {QStringLiteral("F_workdw"), Unit},
                 {QStringLiteral("f_bursar"), Work},
                 {QStringLiteral("F_workzw"), Position}},
                {{QStringLiteral("f_startdate"), Start},
                 {QStringLiteral("f_enddate"), End},
                 {QStringLiteral("f_workdw"), Unit},
                 {QStringLiteral("f_workzw"), Position}}};
    }
};

// Ordered by f_index, so the rows come back in the same order as the grid's stored indexes. The
// default columns are the table's eight, in the order the tests' own inserts give them.
QList<QVariantList> storedRows(
    const QString& columns = QStringLiteral("f_id,f_year,f_index,f_startdate,f_enddate,f_workdw,"
                                            "f_bursar,f_workzw")) {
    return DirectDatabase().rows(
        QStringLiteral("select %1 from t_bursar order by f_index").arg(columns));
}

// The grid's marked rows saved on their own: written in one transaction and taken over by
// the grid after the commit. Returns the rows left out.
QList<RowFailure> storeRows(EditableListGrid& grid) {
    // written is only filled inside the transaction. If WriteInTransaction throws, AcceptWritten
    // is never reached, so markers and unaccepted indexes stay on the grid for the next save.
    // failedStatementKeepsTheMarker and refusedRowUndoesTheRowsBeforeIt rely on this.
    RowsWritten written;
    WriteInTransaction(
        [&](TDbConnect& connection) { written = grid.WriteRows(connection, Applicant, Year); });
    grid.AcceptWritten(written);
    return written.leftOut;
}

} // namespace

class EditableListGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    // A new database for each test. LoginYear gets the same Year that storeRows passes to
    // WriteRows.
    void init() {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase());
        LoginYear = Year;
    }
    void cleanup() { env.reset(); }

    void columnsAreNumberedAsTheListsAre() {
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        // 13 = marker + index + five copies + sequence + five values.
        QCOMPARE(grid.columnCount(), 13);
        QCOMPARE(grid.columnIndex(QStringLiteral("mark")), 0);
        QCOMPARE(grid.columnIndex(QStringLiteral("index")), 1);
        QCOMPARE(grid.columnIndex(QStringLiteral("startold")), 2);
        QCOMPARE(grid.columnIndex(QStringLiteral("positionold")), 6);
        QCOMPARE(grid.columnIndex(QStringLiteral("sequence")), 7);
        QCOMPARE(grid.columnIndex(QStringLiteral("start")), HistoryList::Start);
        QCOMPARE(grid.columnIndex(QStringLiteral("position")), HistoryList::Position);
        // Marker, index and copies are hidden. Only the sequence column of that group shows, and
        // it cannot be edited.
        for (int column = 0; column < 7; ++column)
            QVERIFY(grid.isColumnHidden(column));
        QVERIFY(!grid.isColumnHidden(7));
        QVERIFY(grid.column(7).readOnly);
    }

    // The empty design row is numbered 1 and an edit makes it "A"; the insert allocates the
    // larger of 6 and one above the highest f_index of the whole table.
    void designRowIsInsertedWithAnAllocatedIndex_data() {
        QTest::addColumn<int>("highestIndex");
        QTest::addColumn<int>("expected");
        // expected is max(6, highestIndex + 1). An empty table gives 6, and a row of applicant B
        // at 9 gives 10, because the highest index is looked for across all applicants.
        QTest::newRow("empty table") << 0 << 6;
        QTest::newRow("other applicant at 9") << 9 << 10;
    }
    void designRowIsInsertedWithAnAllocatedIndex() {
        QFETCH(int, highestIndex);
        QFETCH(int, expected);
        if (highestIndex > 0)
            QVERIFY(DirectDatabase().exec(
                QStringLiteral("insert into t_bursar(f_id,f_year,f_index) values('B','2008',?)"),
                {highestIndex}));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        QSignalSpy marked(&grid, &EditableListGrid::rowMarked);
        QCOMPARE(grid.rowCount(), 1);
        // Even a new grid with nothing loaded shows one empty row, numbered 1 in the sequence
        // column.
        QCOMPARE(grid.cellText(0, grid.sequenceColumn()), QStringLiteral("1"));

        // The quote and ampersand are part of an ordinary value here. The first edit marks the row
        // Added and emits rowMarked exactly once.
        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("O'Neil & Co"));
        QCOMPARE(grid.marker(0), EditableListGrid::Added);
        QCOMPARE(marked.size(), 1);
        QVERIFY(storeRows(grid).isEmpty());

        // After the commit, AcceptWritten clears the marker and keeps the allocated index as the
        // row's stored index.
        QCOMPARE(grid.marker(0), QString());
        QCOMPARE(grid.storedIndex(0), QString::number(expected));
        const QList<QVariantList> rows = DirectDatabase().rows(
            QStringLiteral("select f_year,f_index,f_startdate,f_workdw,f_bursar from t_bursar "
                           "where f_id=?"),
            {Applicant});
        QCOMPARE(rows.size(), 1);
        // Date and work cells that were never typed into are stored as empty text, not as null.
        QCOMPARE(rows[0], (QVariantList{Year, expected, QString(), QStringLiteral("O'Neil & Co"),
                                        QString()}));
    }

    // A loaded row shows dashed dates and trimmed texts; editing it back to the loaded value
    // keeps it "U"; the update writes its values by index and leaves unlisted columns alone.
    void loadedRowIsUpdatedByItsIndex() {
        DirectDatabase db;
        // The leading space in ' 20010301' and the spaces around ' 甲公司 ' show trimming on load.
        // The start date then shows dashed, and its copy column shows the same dashed text.
        QVERIFY(db.exec(QStringLiteral("insert into t_bursar values(?,'2008',7,'审计',' "
                                       "20010301','20050630',' 甲公司 ','会计')"),
                        {Applicant}));
        QVERIFY(
            db.exec(QStringLiteral(
                        "insert into t_bursar values(?,'2008',8,'','20050701','','乙公司','经理')"),
                    {Applicant}));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        QVERIFY(grid.LoadApplicant(Applicant));
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cellText(0, HistoryList::Start), QStringLiteral("2001-03-01"));
        QCOMPARE(grid.cellText(0, grid.copyColumn(0)), QStringLiteral("2001-03-01"));
        QCOMPARE(grid.cellText(0, HistoryList::Unit), QStringLiteral("甲公司"));
        QCOMPARE(grid.cellText(1, grid.sequenceColumn()), QStringLiteral("2"));
        QCOMPARE(grid.storedIndex(1), QStringLiteral("8"));

        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("丙公司"));
        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("甲公司"));
        QCOMPARE(grid.marker(0), EditableListGrid::Updated);
        // The second row is never edited, so it stays unmarked and the store leaves it alone.
        QCOMPARE(grid.marker(1), QString());
        TypeIntoCell(grid, 0, HistoryList::Work, QStringLiteral("税务"));
        TypeIntoCell(grid, 0, HistoryList::End, QStringLiteral("2006-01-31"));
        QVERIFY(storeRows(grid).isEmpty());

        // f_bursar is not among the update's values: what was stored there stays.
        const QList<QVariantList> rows = storedRows();
        QCOMPARE(rows.size(), 2);
        // The typed end date "2006-01-31" is stored without dashes. f_workdw holds the unchanged
        // unit, and f_bursar keeps "审计".
        QCOMPARE(rows[0], (QVariantList{Applicant, Year, 7, QStringLiteral("20010301"),
                                        QStringLiteral("20060131"), QStringLiteral("甲公司"),
                                        QStringLiteral("审计"), QStringLiteral("会计")}));
        QCOMPARE(grid.marker(0), QString());
    }

    // Texts go into statements as typed, or with the full-width apostrophe where the column
    // asks for it; no text changes what a statement does.
    void quotesAreStoredAsTheColumnSays() {
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        // This text contains a quote, a comma and what looks like an assignment to f_year. It must
        // be stored whole, and f_year must stay Year.
        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("x', f_year='1999"));
        TypeIntoCell(grid, 0, HistoryList::Work, QStringLiteral("it's"));
        QVERIFY(storeRows(grid).isEmpty());
        const QList<QVariantList> rows = storedRows(QStringLiteral("f_year,f_workdw,f_bursar"));
        // One row holds the unit text exactly as typed, the work column with the full-width
        // apostrophe, and an unchanged year.
        QCOMPARE(rows, (QList<QVariantList>{
                           {Year, QStringLiteral("x', f_year='1999"), QStringLiteral("it’s")}}));
    }

    // A date that is not a date stops only its own row: nothing of it is stored, it keeps
    // its marker and the failure names the column and the text; later rows are stored.
    void badDateStopsOnlyItsRow() {
        // Month 13 is loaded as "2005-13-01" without any check. It only fails when the edited row
        // is converted for writing.
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("insert into t_bursar values(?,'2008',6,'','20051301','','甲','会计')"),
            {Applicant}));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        QVERIFY(grid.LoadApplicant(Applicant));
        QCOMPARE(grid.cellText(0, HistoryList::Start), QStringLiteral("2005-13-01"));
        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("乙"));
        TypeIntoCell(grid, grid.AddRow(), HistoryList::Unit, QStringLiteral("丙"));

        // Only row 0 fails. The added row 1 is still stored, and the stored unit stays "甲" rather
        // than the typed "乙".
        const QList<RowFailure> failures = storeRows(grid);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].row, 0);
        // DescribeFailures numbers rows from 1 and quotes the failing text after the column
        // caption.
        QCOMPARE(
            DescribeFailures(QStringLiteral("工作经历"), failures),
            QStringList{QStringLiteral("工作经历第1行：工作开始时间“2005-13-01”不是有效的日期")});
        QCOMPARE(grid.marker(0), EditableListGrid::Updated);
        QCOMPARE(grid.marker(1), QString());
        QCOMPARE(storedRows(QStringLiteral("f_workdw")),
                 (QList<QVariantList>{{QStringLiteral("甲")}, {QStringLiteral("丙")}}));
    }

    // A store first ends a cell edit in progress, so that the typed text is stored.
    void editInProgressIsStored() {
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        const QModelIndex cell = grid.model()->index(0, HistoryList::Unit);
        grid.setCurrentIndex(cell);
        // The editor is left open with text set but not committed. storeRows has to end the edit
        // itself for "甲" to reach the table.
        grid.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("甲"));
        QVERIFY(storeRows(grid).isEmpty());
        QCOMPARE(storedRows(QStringLiteral("f_workdw")),
                 (QList<QVariantList>{{QStringLiteral("甲")}}));
    }

    // A statement the database refuses leaves the row marked for the next save.
    void failedStatementKeepsTheMarker() {
        // With the table gone, the insert throws DatabaseError out of storeRows, so AcceptWritten
        // never runs.
        QVERIFY(DirectDatabase().exec(QStringLiteral("drop table t_bursar")));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("甲"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, storeRows(grid));
        QCOMPARE(grid.marker(0), EditableListGrid::Added);
        // No index is kept for the added row, because the index it was given was never accepted.
        QCOMPARE(grid.storedIndex(0), QString());
        QVERIFY(grid.hasMarkedRows());
    }

    // The engine refusing a later row undoes the rows written before it in the same
    // transaction, and the grid keeps every marker and index for the next save.
    void refusedRowUndoesTheRowsBeforeIt() {
        DirectDatabase db;
        QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_workdw) "
                                       "values(?,'2008',6,'甲')"),
                        {Applicant}));
        // The trigger refuses inserts only. The update of row 0 succeeds at first, and is then
        // undone with the transaction when the insert of row 1 aborts.
        QVERIFY(db.exec(QStringLiteral("create trigger refuse before insert on t_bursar "
                                       "begin select raise(abort,'不接受新行'); end")));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        QVERIFY(grid.LoadApplicant(Applicant));
        TypeIntoCell(grid, 0, HistoryList::Unit, QStringLiteral("乙"));
        TypeIntoCell(grid, grid.AddRow(), HistoryList::Unit, QStringLiteral("丙"));
        try {
            storeRows(grid);
            QFAIL("the refused insert was not reported");
        } catch (const DatabaseError& error) {
            // The failing SQLite statement's abort text comes back as the error message.
            QCOMPARE(error.message(), QStringLiteral("不接受新行"));
        }
        QCOMPARE(storedRows(QStringLiteral("f_workdw")),
                 (QList<QVariantList>{{QStringLiteral("甲")}}));
        QCOMPARE(grid.marker(0), EditableListGrid::Updated);
        QCOMPARE(grid.marker(1), EditableListGrid::Added);
        QCOMPARE(grid.storedIndex(1), QString());

        QVERIFY(db.exec(QStringLiteral("drop trigger refuse")));
        QVERIFY(storeRows(grid).isEmpty());
        QVERIFY(!grid.hasMarkedRows());
        // Once the trigger is dropped, the added row gets 7: one above the stored 6.
        QCOMPARE(grid.storedIndex(1), QStringLiteral("7"));
        QCOMPARE(storedRows(QStringLiteral("f_workdw")),
                 (QList<QVariantList>{{QStringLiteral("乙")}, {QStringLiteral("丙")}}));
    }

    // A score is written bare and must be a number.
    void bareNumberMustBeANumber() {
        ListLayout layout = HistoryList::layout();
        // values[4] is the position column, which now takes only a number written without quotes.
        layout.values[4].bareNumber = true;
        EditableListGrid grid(layout, HistoryList::store());
        grid.setCellText(0, HistoryList::Position, QStringLiteral("85.5"));
        QCOMPARE(grid.StatementValue(0, HistoryList::Position), QStringLiteral("85.5"));
        // Both an empty text and a text that is not a number make StatementValue throw
        // ConversionError instead of returning a value.
        for (const QString& text : {QString(), QStringLiteral("1;drop table t_grzl")}) {
            grid.setCellText(0, HistoryList::Position, text);
            QVERIFY_THROWS_EXCEPTION(ConversionError,
                                     grid.StatementValue(0, HistoryList::Position));
        }
    }

    // An added row that is never edited stores nothing; deleting a stored row deletes it at
    // once and the rest are renumbered; deleting an unstored row touches no table.
    void addAndDeleteRows() {
        DirectDatabase db;
        for (int index : {6, 7, 8})
            QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_workdw) "
                                           "values(?,'2008',?,?)"),
                            {Applicant, index, QStringLiteral("单位%1").arg(index)}));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        QVERIFY(grid.LoadApplicant(Applicant));
        const int added = grid.AddRow();
        // Three loaded rows sit at 0 to 2, so the new row is row 3 and shows sequence 4.
        QCOMPARE(added, 3);
        QCOMPARE(grid.cellText(added, grid.sequenceColumn()), QStringLiteral("4"));
        // The added row was never edited, so it carries no marker and nothing is inserted. The
        // count stays 3.
        QVERIFY(storeRows(grid).isEmpty());
        QCOMPARE(db.count(QStringLiteral("t_bursar")), 3);
        grid.setCurrentCell(1, HistoryList::Unit);
        // Row 1 holds stored index 7. It is deleted from the table at once, without a store. The
        // sequence numbers close up, while stored indexes keep their values, and the unstored row
        // has none.
        QVERIFY(grid.DeleteFocusedRow(Applicant));
        QCOMPARE(grid.rowCount(), 3);
        QStringList sequence, indexes;
        for (int row = 0; row < grid.rowCount(); ++row) {
            sequence << grid.cellText(row, grid.sequenceColumn());
            indexes << grid.storedIndex(row);
        }
        QCOMPARE(sequence,
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(indexes, (QStringList{QStringLiteral("6"), QStringLiteral("8"), QString()}));
        QCOMPARE(storedRows(QStringLiteral("f_index")), (QList<QVariantList>{{6}, {8}}));

        grid.setCurrentCell(2, HistoryList::Unit);
        // The unstored row is removed from the grid only. The later store writes nothing, and no
        // message is shown.
        QVERIFY(grid.DeleteFocusedRow(Applicant));
        QVERIFY(storeRows(grid).isEmpty());
        QCOMPARE(db.count(QStringLiteral("t_bursar")), 2);
        QVERIFY(env->prompter.messages.isEmpty());
    }

    // A stored row the database will not delete stays in the grid, and one message says why.
    void refusedDeleteKeepsTheRow() {
        DirectDatabase db;
        QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_workdw) "
                                       "values(?,'2008',6,'甲')"),
                        {Applicant}));
        QVERIFY(db.exec(QStringLiteral("create trigger keep before delete on t_bursar "
                                       "begin select raise(abort,'经历不能删除'); end")));
        EditableListGrid grid(HistoryList::layout(), HistoryList::store());
        QVERIFY(grid.LoadApplicant(Applicant));
        grid.setCurrentCell(0, HistoryList::Unit);
        // The delete trigger makes DeleteFocusedRow return false. The row and its index stay, and
        // the prompter shows a fixed prefix followed by the engine's message.
        QVERIFY(!grid.DeleteFocusedRow(Applicant));
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.storedIndex(0), QStringLiteral("6"));
        QCOMPARE(env->prompter.texts(),
                 QStringList{QStringLiteral("这一行没有删除：经历不能删除")});
        QCOMPARE(db.count(QStringLiteral("t_bursar")), 1);
    }
};

QTEST_MAIN(EditableListGridTest)
#include "EditableListGridTest.moc"
