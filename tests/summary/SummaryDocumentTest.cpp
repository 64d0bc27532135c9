/*
 * Fills the summary form of Tfrm_single into a RecordingDocument opened from the template in the
 * source tree. The tests check which template paragraphs are written, in what order, and with what
 * text. One test also saves a real .docx through the window's tool button. Each test starts from a
 * fresh TestEnvironment and test database holding one dossier row for 2008, adds list rows through
 * storeRows, then opens the window and fills the document. cleanup drops the environment and
 * CurrentId, so no state carries into the next test.
 */
#include "DocxDocument.h"
#include "EditableListGrid.h"
#include "GridInput.h"
#include "Helpers.h"
#include "ModalDriver.h"
#include "OptionalDateBox.h"
#include "RecordingDocument.h"
#include "SummaryGrids.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmsingle.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace SummaryGrids;

namespace {

// The dossier id of every stored row, also set as CurrentId in init.
const QString Applicant = QStringLiteral("00000000000000000000000000000A01");

// saveAsWordWritesTheFilledForm copies this file into ModeData under the program folder before
// saving through the window.
QString templatePath() {
    return TestEnvironment::sourceDir() + QStringLiteral("/runtime/ModeData/single.docx");
}

} // namespace

class SummaryDocumentTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The window is never shown here; filling the document needs only its widgets.
    std::unique_ptr<Tfrm_single> open() { return std::make_unique<Tfrm_single>(); }

    // Stores count rows for the applicant in the year 2008, with f_index running from 1 to count.
    // values(n) supplies the remaining columns in the order given in columns.
    void storeRows(const QString& table, const QString& columns, int count,
                   const std::function<QVariantList(int)>& values) {
        DirectDatabase db;
        for (int n = 1; n <= count; ++n) {
            QVariantList row = {Applicant, n};
            row << values(n);
            // row holds the id, the index and then the values. Two placeholders are already
            // written, so ",?" is repeated once per value. For t_art the six values give ",?" six
            // times.
            QVERIFY(db.exec(
                QStringLiteral("insert into %1(f_id,f_year,f_index,%2) values(?,'2008',"
                               "?%3)")
                    .arg(table, columns, QStringLiteral(",?").repeated(int(row.size()) - 2)),
                row));
        }
    }

    // f_pubtime is 2005, then n in two digits, then 01: n = 6 gives 20050601, printed as
    // 2005-06-01 in the overflow of worksOverflowAfterFiveRows.
    void storeWorks(int count) {
        storeRows(QStringLiteral("t_art"),
                  QStringLiteral("f_subject,f_publication,f_subcn,f_pubtime,f_place,f_bj"), count,
                  [](int n) {
                      return QVariantList{QStringLiteral("题%1").arg(n),
                                          QStringLiteral("<<刊%1>>").arg(n),
                                          QStringLiteral("CN%1").arg(n),
                                          QStringLiteral("2005%1").arg(n, 2, 10, QLatin1Char('0')) +
                                              QStringLiteral("01"),
                                          QStringLiteral("独著"),
                                          QStringLiteral("2")};
                  });
    }

    // The document is filled from the window as it stands, so edits that were never saved are
    // included.
    RecordingDocument fill(const Tfrm_single& window) {
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        FillSummaryDocument(window, document);
        return document;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase());
        LoginYear = QStringLiteral("2008");
        CurrentId = Applicant;
        // The row holds raw stored forms that the tests later expect in printed form. For example,
        // 19700315 is printed as 1970-03-15, f_pg '0' as 否, and 200405 to 200912 as a
        // year-and-month range.
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("insert into t_grzl(f_id,f_year,f_name,f_sex,f_borndate,f_pg,f_nowzc,"
                           "f_zcvalitime,f_nowbusiness,f_bustime,f_result,f_ksyxstarttime,"
                           "f_ksyxendtime,f_worktime,f_gsstarttime,f_gsendtime,f_gstime,f_gsdw) "
                           "values(?,'2008','张三','男','19700315','0','会计师','19990101',"
                           "'财务部经理','20020101','61.5','200405','200912','19900801',"
                           "'20080301','20080310','20080315','某某公司')"),
            {Applicant}));
    }
    // The environment is reset before CurrentId is cleared; the next init builds a new database
    // anyway.
    void cleanup() {
        env.reset();
        CurrentId.clear();
    }

    // The write order keeps every multi-line value behind the paragraphs above it; lists
    // showing only their design row count as one empty row.
    void writesInTheOrderThatKeepsOrdinals() {
        auto window = open();
        RecordingDocument document = fill(*window);
        // The whole list is compared, so any extra, missing or reordered write fails.
        QList<int> expected = {125, 129, 133, 137, 121, 115, 118};
        // Ordinals 75 to 79 are the five paragraphs of the first works line.
        for (int c = 0; c < 5; ++c)
            expected << 75 + c;
        expected << 40 << 41 << 42 << 32 << 29 << 5 << 7 << 9 << 11 << 14 << 17 << 19 << 22 << 24
                 << 26;
        QCOMPARE(document.writtenTemplateOrdinals(), expected);
        // The qualification and position paragraphs carry their date straight after the text, with
        // no separator. Paragraphs 29 and 121 stay empty because no history or appraisal rows
        // exist.
        const QList<std::pair<int, QString>> values = {
            {5, QStringLiteral("张三")},
            {7, QStringLiteral("男")},
            {9, QStringLiteral("1970-03-15")},
            {11, QStringLiteral("否")},
            {17, QStringLiteral("1990-08-01")},
            {19, QStringLiteral("会计师1999-01-01")},
            {22, QStringLiteral("财务部经理2002-01-01")},
            {24, QStringLiteral("61.5")},
            {26, QStringLiteral("2004年05月  至2009年12月")},
            {29, QString()},
            {121, QString()},
            {115, QStringLiteral("否")},
            {125, QStringLiteral("2008-03-01   至  2008-03-10")},
            {133, QStringLiteral("某某公司")},
            {137, QStringLiteral("2008-03-15")}};
        for (const auto& [ordinal, text] : values)
            QCOMPARE(document.templateParagraph(ordinal), text);
    }

    // Two work-history rows, one of them added and not saved, each on a line of its own; the
    // appraisals separated, a year without a grade alone; unsaved edits of both text boxes,
    // the rewards after their heading line; the notice's place.
    void writesWhatTheWindowShows() {
        storeRows(QStringLiteral("t_bursar"),
                  QStringLiteral("f_startdate,f_enddate,f_workdw,f_workzw"), 1, [](int) {
                      return QVariantList{QStringLiteral("20010301"), QStringLiteral("20050630"),
                                          QStringLiteral("unit A"), QStringLiteral("accountant")};
                  });
        auto window = open();
        auto* history = Child<EditableListGrid>(window.get(), QStringLiteral("dxbursar"));
        // AddRow returns the new row's index. The cells are typed into that row and never saved.
        const int added = history->AddRow();
        TypeIntoCell(*history, added, History::Start, QStringLiteral("2005-07-01"));
        TypeIntoCell(*history, added, History::End, QStringLiteral("2008-12-31"));
        TypeIntoCell(*history, added, History::Unit, QStringLiteral("unit B"));
        TypeIntoCell(*history, added, History::Position, QStringLiteral("manager"));
        // Only two appraisal grades are set, so the three later years print without one.
        Child<QComboBox>(window.get(), QStringLiteral("cmbdj1"))
            ->setEditText(QStringLiteral("优秀"));
        Child<QComboBox>(window.get(), QStringLiteral("cmbdj2"))
            ->setEditText(QStringLiteral("称职(合格)"));
        Child<QTextEdit>(window.get(), QStringLiteral("redtofficething"))
            ->setPlainText(QStringLiteral("第一段\n第二段"));
        Child<QTextEdit>(window.get(), QStringLiteral("redtrewandpun"))
            ->setPlainText(QStringLiteral("市级先进"));
        Child<QLineEdit>(window.get(), QStringLiteral("edtgsposition"))
            ->setText(QStringLiteral("公司公告栏"));

        RecordingDocument document = fill(*window);
        // Lines inside a paragraph are separated by \r, and the stored history row comes before
        // the added one.
        QCOMPARE(document.templateParagraph(29),
                 QStringLiteral("2001-03-01 至2005-06-30在unit A,accountant\r"
                                "2005-07-01 至2008-12-31在unit B,manager"));
        QCOMPARE(document.templateParagraph(121),
                 QStringLiteral("2004年度,等级优秀；2005年度,等级称职(合格)；2006年度；"
                                "2007年度；2008年度"));
        QCOMPARE(document.templateParagraph(129), QStringLiteral("公司公告栏"));
        QCOMPARE(document.templateParagraph(32), QStringLiteral("第一段\r第二段"));
        QCOMPARE(document.templateParagraph(118), QStringLiteral("其他非专业获奖：\r市级先进"));
    }

    // Five works fill their five lines and leave the overflow as the form has it; a sixth
    // goes into the overflow, its values run together and ending in ";". The journal is
    // printed in its brackets once, whatever the dossier stored around it.
    void worksOverflowAfterFiveRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("overflow");
        QTest::newRow("five") << 5 << QString();
        QTest::newRow("six") << 6 << QStringLiteral("题6《刊6》CN62005-06-01独著;");
    }
    void worksOverflowAfterFiveRows() {
        QFETCH(int, rows);
        QFETCH(QString, overflow);
        storeWorks(rows);
        auto window = open();
        RecordingDocument document = fill(*window);
        for (int k = 0; k < 5; ++k) {
            // Each works line lies 7 paragraphs below the previous one: k = 4 checks 103, 104 and
            // 107.
            QCOMPARE(document.templateParagraph(75 + 7 * k), QStringLiteral("题%1").arg(k + 1));
            QCOMPARE(document.templateParagraph(76 + 7 * k), QStringLiteral("《刊%1》").arg(k + 1));
            QCOMPARE(document.templateParagraph(79 + 7 * k), QStringLiteral("独著"));
        }
        // The overflow paragraph is written only when a sixth row exists. With five rows it keeps
        // the template's empty text, which the empty expectation checks.
        QCOMPARE(document.writtenTemplateOrdinals().contains(110), rows > 5);
        QCOMPARE(document.templateParagraph(110), overflow);
    }

    // Seven awards: rows six and seven run together, wrapped at 40 double-byte characters.
    void awardsOverflowIsWrapped() {
        // Each award's three values are long enough that rows six and seven together need more
        // than one 40-character line.
        storeRows(QStringLiteral("t_award"), QStringLiteral("f_xmm,f_hjtime,f_place"), 7,
                  [](int n) {
                      return QVariantList{QStringLiteral("全省会计知识大赛个人优胜奖第%1届").arg(n),
                                          QStringLiteral("2006年省财政厅颁发一等奖%1").arg(n),
                                          QStringLiteral("第%1名").arg(n)};
                  });
        auto window = open();
        RecordingDocument document = fill(*window);
        // Paragraph 60 holds the fifth award's first value, the last one with a line of its own.
        QCOMPARE(document.templateParagraph(60), QStringLiteral("全省会计知识大赛个人优胜奖第5届"));
        const QString overflow =
            QStringLiteral("全省会计知识大赛个人优胜奖第6届2006年省财政厅颁发一等奖6第6名"
                           "全省会计知识大赛个人优胜奖第7届2006年省财政厅颁发一等奖7第7名");
        int lines = 0;
        QString wrapped;
        // WrapText produces the expected wrapping and its line count; lines > 1 ensures the
        // overflow really wraps.
        WrapText(overflow, 40, lines, wrapped);
        QVERIFY(lines > 1);
        QString shown = wrapped;
        // The document separates lines with \r only, so the \r\n breaks from WrapText are reduced
        // before comparing.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        QCOMPARE(document.templateParagraph(65), shown);
    }

    // Notice dates nobody entered stay empty on screen, through a save and a reload, and on
    // the form; one typed date fills a box. The tool bar says when the save happened.
    void emptyNoticeDatesStayEmpty() {
        // Stores the three empty forms the dates can take: an empty string, all zeros, and null.
        QVERIFY(DirectDatabase().exec(
            QStringLiteral("update t_grzl set f_gsstarttime='',f_gsendtime='00000000',"
                           "f_gstime=null where f_id=?"),
            {Applicant}));
        const QStringList boxes = {QStringLiteral("dtpgsstart"), QStringLiteral("dtpgsend"),
                                   QStringLiteral("dtpgstime")};
        {
            auto window = open();
            for (const QString& box : boxes)
                QVERIFY(Child<OptionalDateBox>(window.get(), box)->isEmpty());
            window->show();
            // Activating the window and waiting for it makes sure the key clicks reach the focused
            // date box.
            QApplication::setActiveWindow(window.get());
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            auto* end = Child<OptionalDateBox>(window.get(), QStringLiteral("dtpgsend"));
            end->setFocus();
            QTest::keyClicks(end, QStringLiteral("2008/3/10"));
            // Ctrl+S in the date box saves the dossier, and labSaved then starts with 已保存 followed
            // by the time of the save.
            QTest::keyClick(end, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(Child<QLabel>(window.get(), QStringLiteral("labSaved"))
                        ->text()
                        .startsWith(QStringLiteral("已保存 ")));
            // No message was shown, so the save raised no complaint.
            QVERIFY(env->prompter.messages.isEmpty());
        }
        // The first window ended with the block. The row now holds the typed end date as 20080310,
        // and both other dates read back as empty strings, including the one stored as null.
        QCOMPARE(DirectDatabase().rows(QStringLiteral("select f_gsstarttime,f_gsendtime,f_gstime "
                                                      "from t_grzl where f_id=?"),
                                       {Applicant}),
                 QList<QVariantList>({{QString(), QStringLiteral("20080310"), QString()}}));
        auto window = open();
        QVERIFY(Child<OptionalDateBox>(window.get(), boxes[0])->isEmpty());
        QVERIFY(Child<OptionalDateBox>(window.get(), boxes[2])->isEmpty());
        RecordingDocument document = fill(*window);
        // With no start date, only the spacing around 至 is left before the end date.
        QCOMPARE(document.templateParagraph(125), QStringLiteral("   至  2008-03-10"));
        QCOMPARE(document.templateParagraph(137), QString());
    }

    // "存Word" writes a real document from the form: every value in its cell.
    void saveAsWordWritesTheFilledForm() {
        QDir(env->programFolder()).mkpath(QStringLiteral("ModeData"));
        QVERIFY(QFile::copy(templatePath(),
                            env->programFolder() + QStringLiteral("ModeData/single.docx")));
        storeWorks(2);
        auto window = open();
        const QString target = env->programFolder() + QStringLiteral("张三.docx");
        // The queued name answers the window's next save-file prompt.
        env->prompter.saveFileNames.enqueue(target);
        Child<QToolButton>(window.get(), QStringLiteral("tbutsaveas"))->click();
        QVERIFY(env->prompter.messages.isEmpty());
        // The saved file is handed to the viewer exactly once, and the window's Word application
        // keeps that file name.
        QCOMPARE(env->viewer.shown, QStringList{target});
        QCOMPARE(window->wordApp().fileName(), target);
        const auto document = DocxDocument::open(target);
        QCOMPARE(document->paragraphText(5), QStringLiteral("张三"));
        QCOMPARE(document->paragraphText(82), QStringLiteral("题2"));
        // The rewards' heading line put one paragraph above the notice date.
        QCOMPARE(document->paragraphText(138), QStringLiteral("2008-03-15"));
        // When this variable names a folder, the document is also copied there as summary.docx;
        // when it is unset, nothing is copied.
        const QString keep = qEnvironmentVariable("LEDGEREV_KEEP_DOCUMENTS");
        if (!keep.isEmpty())
            QFile::copy(target, QDir(keep).filePath(QStringLiteral("summary.docx")));
    }
};

QTEST_MAIN(SummaryDocumentTest)
#include "SummaryDocumentTest.moc"
