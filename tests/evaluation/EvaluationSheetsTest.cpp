// The seven dated sheets of the evaluation window, driven by object names: their column
// tables, the load, numbering, adding, deleting, marking and storing of rows, and what a
// save reports when rows cannot be stored.

#include "EditableListGrid.h"
#include "GridInput.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmps.h"
#include "frmsingle.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Applicant = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString Other = u"FEDCBA9876543210FEDCBA9876543210"_s;
const QString Year = u"2026"_s;

EditableListGrid* grid(const Tfrm_ps& window, const QString& name) {
    auto* found = window.findChild<EditableListGrid*>(name);
    if (!found)
        qFatal("no grid %s", qPrintable(name));
    return found;
}

void showPage(Tfrm_ps& window, int page) {
    window.findChild<QTabWidget*>(u"rzpg"_s)->setCurrentIndex(page);
}

void click(Tfrm_ps& window, const QString& button) {
    window.findChild<QToolButton*>(button)->click();
}

QList<QVariantList> rows(const QString& statement) {
    return DirectDatabase().rows(statement, {Applicant});
}

QStringList sequence(const EditableListGrid& list) {
    QStringList numbers;
    for (int row = 0; row < list.rowCount(); ++row)
        numbers << list.cellText(row, list.sequenceColumn());
    return numbers;
}

} // namespace

class EvaluationSheetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
    void cleanup() { env.reset(); }

    // Every grid has every column of its table in its place, hidden ones included, and the
    // looks of its sheet.
    void columnTables_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("firstCaption");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<bool>("rowMenu");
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
    void columnTables() {
        QFETCH(QString, name);
        QFETCH(QStringList, columns);
        Tfrm_ps window;
        const EditableListGrid* list = grid(window, name);
        QCOMPARE(list->columnCount(), columns.size());
        for (int k = 0; k < columns.size(); ++k) {
            QCOMPARE(list->column(k).name, columns.at(k));
            QCOMPARE(list->isColumnHidden(k), k < list->sequenceColumn());
        }
        QTEST(list->column(list->valueColumn(0)).caption, "firstCaption");
        QTEST(list->verticalHeader()->defaultSectionSize(), "rowHeight");
        QTEST(list->contextMenuPolicy() == Qt::CustomContextMenu, "rowMenu");
        // The design row, numbered 1.
        QCOMPARE(sequence(*list), QStringList{u"1"_s});
        QVERIFY(list->marker(0).isEmpty() && list->storedIndex(0).isEmpty());
    }

    // The editors that are not plain text.
    void particularEditors() {
        Tfrm_ps window;
        const EditableListGrid* papers = grid(window, u"dxsubject"_s);
        QCOMPARE(papers->pickList(papers->columnIndex(u"dtsubplace"_s)),
                 (QStringList{u"合著"_s, u"独著"_s, u"合译"_s, u"独译"_s}));
        QCOMPARE(papers->column(papers->columnIndex(u"dtname"_s)).kind, GridColumn::Kind::Memo);
        const EditableListGrid* exams = grid(window, u"dtlks"_s);
        QCOMPARE(exams->column(exams->columnIndex(u"kscj"_s)).decimals, 2);
        QCOMPARE(exams->column(exams->columnIndex(u"kszl"_s)).maxLength, 20);
        QVERIFY(window.findChild<QWidget*>(u"panks"_s)->isAncestorOf(exams));
        QVERIFY(!window.findChild<QWidget*>(u"labSheetMissing"_s));
    }

    // Typing into the design row and saving inserts one row whose f_index is the larger of
    // 6 and one more than the table's highest (of every applicant); an apostrophe is
    // stored as "’", an empty end date as the empty text, and f_bursar as typed here.
    void designRowInsert_data() {
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty table") << 0 << 6;
        QTest::newRow("other applicant at 9") << 9 << 10;
    }
    void designRowInsert() {
        QFETCH(int, highest);
        if (highest > 0)
            QVERIFY(
                DirectDatabase().exec(u"insert into t_bursar(f_id,f_year,f_index) values(?,?,?)"_s,
                                      {Other, Year, highest}));
        Tfrm_ps window;
        EditableListGrid* list = grid(window, u"dxbursar"_s);
        QCOMPARE(window.Dirty, 0);
        TypeIntoCell(*list, 0, 8, u"2001-03-01"_s);
        TypeIntoCell(*list, 0, 10, u"O'Neil会计师事务所"_s);
        TypeIntoCell(*list, 0, 11, u"审计"_s);
        QCOMPARE(list->marker(0), EditableListGrid::Added);
        QCOMPARE(window.Dirty, 1);
        QVERIFY(window.SaveEvaluation());
        QFETCH(int, expected);
        QCOMPARE(rows(u"select f_year,f_index,f_startdate,f_enddate,f_workdw,f_bursar,f_workzw "
                      u"from t_bursar where f_id=?"_s),
                 (QList<QVariantList>{{Year, expected, u"20010301"_s, QString(),
                                       u"O’Neil会计师事务所"_s, u"审计"_s, QString()}}));
        QCOMPARE(list->storedIndex(0), QString::number(expected));
        QVERIFY(list->marker(0).isEmpty());
        // The grid keeps showing what was typed; the copies stay as loaded.
        QCOMPARE(list->cellText(0, 10), u"O'Neil会计师事务所"_s);
        QVERIFY(list->cellText(0, 4).isEmpty());
        QCOMPARE(window.Dirty, 0);
    }

    // A stored date shows dashed and goes back unchanged; after an insert, an edit of the
    // same row becomes an update with the recorded index; editing a cell back within one
    // edit leaves a row unmarked.
    void storedRowsRoundTrip() {
        QVERIFY(DirectDatabase().exec(u"insert into t_study values(?,?,7,'20050301','20060115',"
                                      u"' 会计 ','福州','李四')"_s,
                                      {Applicant, Year}));
        Tfrm_ps window;
        EditableListGrid* list = grid(window, u"dxStudy"_s);
        QCOMPARE(list->cellText(0, 8), u"2005-03-01"_s);
        QCOMPARE(list->cellText(0, 10), u"会计"_s);
        QCOMPARE(list->cellText(0, 2), u"2005-03-01"_s);
        TypeIntoCell(*list, 0, 11, u"福州"_s);
        QVERIFY(list->marker(0).isEmpty());
        QCOMPARE(window.Dirty, 0);

        TypeIntoCell(*list, 0, 11, u"厦门"_s);
        QCOMPARE(list->marker(0), EditableListGrid::Updated);
        showPage(window, 1);
        click(window, u"tbutadd"_s);
        TypeIntoCell(*list, 1, 10, u"税法"_s);
        QVERIFY(window.SaveEvaluation());
        QCOMPARE(list->storedIndex(1), u"8"_s);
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
        DirectDatabase db;
        for (int index : {6, 7, 8})
            QVERIFY(db.exec(u"insert into t_rzqyj(f_id,f_year,f_index,f_gz) values(?,?,?,?)"_s,
                            {Applicant, Year, index, u"项目%1"_s.arg(index)}));
        Tfrm_ps window;
        showPage(window, 3);
        EditableListGrid* list = grid(window, u"dtlRzq"_s);
        list->setCurrentCell(1, 10);
        click(window, u"Tbutdel"_s);
        QCOMPARE(rows(u"select f_index from t_rzqyj where f_id=? order by f_index"_s),
                 (QList<QVariantList>{{6}, {8}}));
        QCOMPARE(sequence(*list), (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(list->storedIndex(1), u"8"_s);

        showPage(window, 6);
        EditableListGrid* papers = grid(window, u"dxsubject"_s);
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
        Tfrm_ps window;
        EditableListGrid* study = grid(window, u"dxStudy"_s);
        TypeIntoCell(*study, 0, 10, u"会计"_s);
        study->setCellText(0, 8, u"2005-13-01"_s);
        EditableListGrid* after = grid(window, u"dtlRzhB"_s);
        TypeIntoCell(*after, 0, 10, u"课题"_s);
        EditableListGrid* exams = grid(window, u"dtlks"_s);
        TypeIntoCell(*exams, 0, 9, u"专业"_s);
        EditableListGrid* work = grid(window, u"dxbursar"_s);
        TypeIntoCell(*work, 0, 10, u"甲公司"_s);
        auto* nation = window.findChild<QLineEdit*>(u"edtmz"_s);
        nation->setText(u"汉"_s);
        Q_EMIT nation->textEdited(nation->text());

        QVERIFY(!window.SaveEvaluation());
        QCOMPARE(env->prompter.messages.size(), 1);
        const QString message = env->prompter.messages[0].text;
        for (const QString& part :
             {u"学习培训经历第1行"_s, u"2005-13-01"_s, u"考试成绩及答辩情况第1行"_s})
            QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY(!message.contains(u"工作经历第"_s));
        QVERIFY(!message.contains(u"（二）"_s));
        QCOMPARE(DirectDatabase().count(u"t_bursar"_s), 1);
        QCOMPARE(DirectDatabase().count(u"t_rzhyjb"_s), 1);
        QCOMPARE(DirectDatabase().value(u"select f_mz from t_grzlother"_s).toString(), u"汉"_s);
        QCOMPARE(DirectDatabase().count(u"t_study"_s) + DirectDatabase().count(u"t_ksdb"_s), 0);
        for (const EditableListGrid* list : {study, exams})
            QVERIFY(!list->marker(0).isEmpty());
        QVERIFY(work->marker(0).isEmpty() && after->marker(0).isEmpty());
        QVERIFY(window.Changed());

        // Mended, the rows go in at the next save.
        study->setCellText(0, 8, u"2005-12-01"_s);
        TypeIntoCell(*exams, 0, 11, u"90"_s);
        QVERIFY(window.SaveEvaluation());
        QCOMPARE(env->prompter.messages.size(), 1);
        QCOMPARE(DirectDatabase().count(u"t_study"_s), 1);
        QCOMPARE(DirectDatabase().count(u"t_ksdb"_s), 1);
    }

    // What this sheet stores under "从事何专业技术工作" survives a save of the summary window,
    // which shows the same work-history rows without that column.
    void summarySaveKeepsTheProfessionalWork() {
        {
            Tfrm_ps window;
            EditableListGrid* work = grid(window, u"dxbursar"_s);
            TypeIntoCell(*work, 0, 8, u"2001-03-01"_s);
            TypeIntoCell(*work, 0, 10, u"甲公司"_s);
            TypeIntoCell(*work, 0, 11, u"成本核算"_s);
            QVERIFY(window.SaveEvaluation());
        }
        WindowMode = WindowModes::Summary;
        Tfrm_single summary;
        auto* history = summary.findChild<EditableListGrid*>(u"dxbursar"_s);
        TypeIntoCell(*history, 0, history->columnIndex(u"dtbursar"_s), u"乙公司"_s);
        QCOMPARE(history->marker(0), EditableListGrid::Updated);
        QVERIFY(summary.SaveSummary());
        QCOMPARE(rows(u"select f_workdw,f_bursar from t_bursar where f_id=?"_s),
                 (QList<QVariantList>{{u"乙公司"_s, u"成本核算"_s}}));
    }

private:
    std::unique_ptr<TestEnvironment> env;
};

QTEST_MAIN(EvaluationSheetsTest)
#include "EvaluationSheetsTest.moc"
