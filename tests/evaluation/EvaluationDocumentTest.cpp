// The evaluation form filled from the window on a recording document built from the real
// template, and once through "存Word" into a real file.

#include "EvaluationDocument.h"
#include "DocxDocument.h"
#include "EditableListGrid.h"
#include "GridInput.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmps.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Applicant id: init makes it the window's CurrentId, and fullFormInWriteOrder uses it as f_id for
// the appraisal rows it inserts, so the form can find those rows.
const QString Applicant = u"0123456789ABCDEF0123456789ABCDEF"_s;

QString templatePath() {
    // The template is read from the source tree, so every test fills the same file the program
    // ships in runtime/ModeData.
    return TestEnvironment::sourceDir() + u"/runtime/ModeData/zyps.docx"_s;
}

EditableListGrid& sheetGrid(const Tfrm_ps& window, int kind) {
    // The sheet's widget is cast straight to the grid and dereferenced, so each sheet kind the
    // tests use must hold an EditableListGrid.
    return *qobject_cast<EditableListGrid*>(window.sheet(kind)->widget());
}

// Puts rows into a sheet as if typed: each row's texts from the first value column on.
void setRows(const Tfrm_ps& window, int kind, const QList<QStringList>& rows) {
    // Rows are added only while the grid is too short. A grid with one row given three rows gets
    // two AddRow calls, and rows beyond the list keep what they held.
    EditableListGrid& grid = sheetGrid(window, kind);
    while (grid.rowCount() < rows.size())
        grid.AddRow();
    // Value k goes to valueColumn(k), not column k, so callers list only the values and leave out
    // any leading columns the grid keeps.
    for (int row = 0; row < rows.size(); ++row) {
        for (int k = 0; k < rows.at(row).size(); ++k)
            grid.setCellText(row, grid.valueColumn(k), rows.at(row).at(k));
    }
}

void setText(const Tfrm_ps& window, const QString& name, const QString& text) {
    // The name is tried as a QLineEdit, then a QPlainTextEdit, then a QTextEdit, and the last
    // lookup is used without a check.
    if (auto* line = window.findChild<QLineEdit*>(name))
        line->setText(text);
    else if (auto* memo = window.findChild<QPlainTextEdit*>(name))
        memo->setPlainText(text);
    else
        window.findChild<QTextEdit*>(name)->setPlainText(text);
}

QByteArray samplePhoto() {
    // A 90×120 single-colour JPEG at quality 90. photoLeavesTheClipboardAlone compares the placed
    // picture's size and bytes against this, and it is called again there to get the same bytes.
    QImage image(90, 120, QImage::Format_RGB32);
    image.fill(QColor(70, 110, 160));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return buffer.data();
}

// An applicant with every part of the form filled.
void fillSample(const Tfrm_ps& window) {
    // Names and texts are UTF-8 literals turned into QString below. The name " 张三 " keeps its
    // outer blanks, so the expected texts at 42 and 12 show they are trimmed.
    const struct {
        const char* name;
        const char* text;
    } boxes[] = {{"edtname", " 张三 "},
                 {"edtsex", "男"},
                 {"edtmz", "汉"},
                 {"edtcym", "张小三"},
                 {"edtborntime", "1965-03-08"},
                 {"edtcsd", "福建福州"},
                 {"edtbzgz", "3250.50"},
                 {"edtworktime", "1985-07-01"},
                 {"edtstzk", "健康"},
                 {"edtBYSJ", "1985年07月"},
                 {"edtBYXX", "厦门大学"},
                 {"edtZY", "会计学"},
                 {"edtXZ", "四年"},
                 {"edtXW", "学士"},
                 {"edtnowbus", "会计师 1995-12"},
                 {"edtnowzc", "会计师"},
                 {"edtrzzg", "1995年 省人事厅"},
                 {"edtXzzw", "于2001-03-01任职财务处长"},
                 {"edtrd", "1990年入党"},
                 {"edtmzd", "无"},
                 {"edtjz", "省会计学会会员"},
                 {"edtwy", "英语 熟练"},
                 {"rdtdbqk", "答辩通过，回答正确。"},
                 {"rdtndkh", "历年考核均为称职。"},
                 {"rdtjcyj", "同意推荐。"},
                 {"rdtcbyj", "同意上报。"},
                 {"edtdbtfzr", "李四"},
                 {"edtkhfzr", "王五"},
                 {"edtjcfzr", "赵六"},
                 {"edtcbfzr", "钱七"},
                 {"edtjg", "福建福州"},
                 {"edthf", "已婚"},
                 {"edthj", "福州市"},
                 {"edtjszw", "财务处长"},
                 {"edtworkdw", "福建某集团"}};
    // Each box goes through setText, so a name must match a line edit, plain-text edit or
    // rich-text edit in the window.
    for (const auto& box : boxes)
        setText(window, QString::fromUtf8(box.name), QString::fromUtf8(box.text));
    // All four opinion dates get the same day, which comes back as 2006年05月04日 after each 负责人 line
    // in fullFormInWriteOrder.
    for (const char* date : {"dbDate", "ndkhDate", "JcDate", "cbDate"})
        window.findChild<OptionalDateBox*>(QLatin1String(date))->setDate(QDate(2006, 5, 4));
    // With photo bytes set, paragraph 47 gets a picture instead of its template text.
    window.findChild<PhotoBox*>(u"img_zp"_s)->setJpegData(samplePhoto());

    // The second study row ends in 1998 but starts in 1998 too, so both rows have a start and both
    // print as "start到end".
    setRows(window, SheetKinds::Study,
            {{u"1981-09-01"_s, u"1985-07-01"_s, u"会计学本科"_s, u"厦门大学"_s, u"王老师"_s},
             {u"1998-03-01"_s, u"1998-06-30"_s, u"注册会计师后续教育"_s, u"福州"_s, u"李处长"_s}});
    // The second work row has no end date, which fullFormInWriteOrder expects to print at 217 as
    // the start alone.
    setRows(window, SheetKinds::WorkHistory,
            {{u"1985-07-01"_s, u"1995-12-31"_s, u"福州某公司"_s, u"成本核算"_s, u"会计"_s},
             {u"1996-01-01"_s, QString(), u"福建某集团"_s, u"财务管理"_s, u"财务处长"_s}});
    // One achievement row is shared by the three post sheets, so their blocks carry the same
    // entries.
    const QStringList achievement = {u"2001-01-01"_s, u"2003-12-31"_s,
                                     u"集团资金集中管理系统的设计与实施"_s,
                                     u"主持方案设计，组织各子公司上线运行"_s, u"节约财务费用"_s};
    for (int kind : {SheetKinds::BeforePost, SheetKinds::AfterPostOne, SheetKinds::AfterPostTwo})
        setRows(
            window, kind,
            {achievement,
             {u"2004-01-01"_s, u"2004-12-31"_s, u"预算编制"_s, u"参加"_s, u"获省优秀成果奖"_s}});
    setRows(window, SheetKinds::Papers,
            {{u"2005-01-01"_s, u"论企业集团资金集中管理的模式选择与风险控制"_s,
              u"《财务与会计》2005年第1期"_s, u"独著"_s},
             {u"2006-01-01"_s, u"预算管理"_s, u"省会计学会年会交流"_s, u"合著"_s}});
    setRows(window, SheetKinds::Examinations,
            {{u"2006-04-01"_s, u"专业考试"_s, u"高级会计实务"_s, u"85.5"_s, u"省人事厅"_s},
             {u"2005-10-15"_s, u"外语"_s, u"英语（综合类）B级"_s, u"72"_s, u"人事部"_s}});
}

} // namespace

class EvaluationDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Each test starts with a new environment and a database holding the code tables, so rows
        // written by one test are never seen by the next.
        env = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
        // LoginYear, CurrentId and WindowMode are set before the window is constructed.
        LoginYear = u"2026"_s;
        CurrentId = Applicant;
        WindowMode = WindowModes::Evaluation;
        window = std::make_unique<Tfrm_ps>();
    }
    void cleanup() {
        // The window is destroyed before the environment it was built in, in reverse order of
        // creation.
        window.reset();
        env.reset();
    }

    // A full form: written from the highest paragraph down, each value in its place, the
    // cover page last; the persons in charge on their lines, the date where it was.
    void fullFormInWriteOrder() {
        fillSample(*window);
        // The summary's appraisals of three years fill the assessment block's rows.
        DirectDatabase db;
        // Three appraisal years, 2021 to 2023, for Applicant in LoginYear. The second carries " 称职
        // " with blanks, so 444 reading "称职" shows the grade is trimmed.
        for (int k = 1; k <= 3; ++k)
            QVERIFY(db.exec(u"insert into t_checkyear(f_id,f_year,f_index,f_checkyear,f_checkdj) "
                            "values(?,?,?,?,?)"_s,
                            {Applicant, LoginYear, k, QString::number(2020 + k),
                             k == 2 ? u" 称职 "_s : u"优秀"_s}));
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        // An empty result means nothing in the sample is left out of the form.
        QVERIFY(FillEvaluationDocument(*window, document).isEmpty());
        // Part by part from the end of the form; within a table row, cell by cell.
        QList<int> order = {478, 470, 466, 457, 451, 445, 444, 443, 437, 436, 435, 431, 428, 416};
        // cells appends count consecutive ordinals from first; for example cells(373, 5) adds 373
        // to 377, one examination row cell by cell.
        const auto cells = [&order](int first, int count) {
            for (int k = 0; k < count; ++k)
                order << first + k;
        };
        // Two examination rows six ordinals apart, 373 and 379, matching the 375 + 6 * k subject
        // paragraphs in examinationRows.
        cells(373, 5);
        cells(379, 5);
        // Each column block is four cells written right to left: for 360 this appends 363, 362,
        // 361, 360.
        for (int block : {360, 346, 330, 314})
            order << block + 3 << block + 2 << block + 1 << block;
        // Two work rows at 212 and 217, then two study rows at 117 and 122. Each row is four cells
        // five ordinals apart because its period takes a single cell.
        for (int row : {212, 217, 117, 122})
            cells(row, 4);
        // The remaining single paragraphs, highest first, end with the cover page at 24 down to
        // 12.
        order << 105 << 102 << 99 << 96 << 93 << 90 << 87 << 85 << 82 << 81 << 80 << 79 << 78 << 67
              << 65 << 61 << 59 << 58 << 54 << 52 << 51 << 49 << 47 << 46 << 44 << 42 << 24 << 21
              << 18 << 15 << 12;
        // The recording document keeps the ordinals in the order they were written, so this checks
        // both which paragraphs are filled and their sequence.
        QCOMPARE(document.writtenTemplateOrdinals(), order);
        // The blanks between 负责人 and the date differ per line (31, 29, 31, 26), so each line's
        // template spacing is kept, less the width the name takes.
        const struct {
            int ordinal;
            QString text;
        } expected[] = {{478, u"负责人：钱七"_s + QString(31, u' ') + u"2006年05月04日"_s},
                        {466, u"负责人：赵六"_s + QString(29, u' ') + u"2006年05月04日"_s},
                        {451, u"负责人：王五"_s + QString(31, u' ') + u"2006年05月04日"_s},
                        {435, u"2021"_s},
                        {437, u"2023"_s},
                        {443, u"优秀"_s},
                        {444, u"称职"_s},
                        {428, u"负责人：李四"_s + QString(26, u' ') + u"2006年05月04日"_s},
                        {416, u"答辩通过，回答正确。\r"_s},
                        {373, u"2006-04-01"_s},
                        {376, u"85.5"_s},
                        {383, u"人事部"_s},
                        {212, u"1985-07-01到1995-12-31"_s},
                        {217, u"1996-01-01"_s},
                        {220, u"财务处长"_s},
                        {117, u"1981-09-01到1985-07-01"_s},
                        {125, u"李处长"_s},
                        {105, u"英语 熟练"_s},
                        {93, u"于2001-03-01任职财务处长"_s},
                        {61, u"3250.50"_s},
                        {59, u"户籍：福州市"_s},
                        {58, u"福建福州"_s},
                        {54, u"1965-03-08"_s},
                        {52, u"婚否：已婚"_s},
                        {51, u"张小三"_s},
                        {49, u"籍贯：福建福州"_s},
                        {46, u"汉"_s},
                        {44, u"男"_s},
                        {42, u"张三"_s},
                        {24, QDate::currentDate().toString(u"yyyy年MM月dd日"_s)},
                        {21, u"高级会计师"_s},
                        {18, u"财务处长"_s},
                        {15, u"福建某集团"_s},
                        {12, u"张三"_s}};
        // 416 ends in "\r", so the defense opinion keeps a paragraph break. 24 is today's date in
        // the form's yyyy年MM月dd日 style, not an input.
        for (const auto& value : expected)
            QCOMPARE(document.templateParagraph(value.ordinal), value.text);
        // Paragraph 47 holds the sample photo rather than text.
        QVERIFY(!document.templatePicture(47).isNull());
    }

    // At most seven examinations; a row without date, kind or subject is passed over and
    // the next takes its place; what does not fit is reported, the defense opinion below
    // the table stays whole.
    void examinationRows_data() {
        // withoutSubject is the zero-based row given a blank subject, and -1 leaves every row
        // complete. printedSubjects is read from paragraph 375 + 6 * k.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("withoutSubject");
        QTest::addColumn<QStringList>("printedSubjects");
        QTest::addColumn<QStringList>("leftOut");
        // Eight complete rows: seven print and the report counts one row as not filled in.
        QTest::newRow("eight") << 8 << -1
                               << QStringList{u"科目1"_s, u"科目2"_s, u"科目3"_s, u"科目4"_s,
                                              u"科目5"_s, u"科目6"_s, u"科目7"_s}
                               << QStringList{u"考试成绩：1行没有填入（表中最多7行）"_s};
        // Row 1's subject is a single blank, so it is passed over: row 3's subject moves up to 381
        // and the third slot at 387 stays empty.
        QTest::newRow("second without subject")
            << 3 << 1 << QStringList{u"科目1"_s, u"科目3"_s, QString()} << QStringList{};
    }
    void examinationRows() {
        QFETCH(int, rows);
        QFETCH(int, withoutSubject);
        setText(*window, u"rdtdbqk"_s, u"答辩通过"_s);
        QList<QStringList> exams;
        for (int k = 1; k <= rows; ++k)
            exams.append({u"2006-04-01"_s, u"专业"_s,
                          k - 1 == withoutSubject ? u" "_s : u"科目%1"_s.arg(k), u"80"_s, u"厅"_s});
        setRows(*window, SheetKinds::Examinations, exams);
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        // QTEST compares the returned list of left-out notes with the leftOut column.
        QTEST(FillEvaluationDocument(*window, document), "leftOut");
        QFETCH(QStringList, printedSubjects);
        for (int k = 0; k < printedSubjects.size(); ++k)
            QCOMPARE(document.templateParagraph(375 + 6 * k), printedSubjects.at(k));
        // However many rows there are, the defense opinion at 416 is written whole with its
        // trailing break.
        QCOMPARE(document.templateParagraph(416), u"答辩通过\r"_s);
    }

    // A work row prints its start alone without an end date; a study row without a start
    // is not printed; rows beyond the nineteen of the work-history table are reported.
    void periodTables() {
        QList<QStringList> work;
        // The first work row has no end date, and 20 more follow, 21 in all.
        work.append({u"1996-01-01"_s, QString(), u"集团"_s, u"管理"_s, u"处长"_s});
        for (int k = 0; k < 20; ++k)
            work.append(
                {u"2000-01-01"_s, u"2000-12-31"_s, u"单位%1"_s.arg(k), u"核算"_s, u"会计"_s});
        setRows(*window, SheetKinds::WorkHistory, work);
        setRows(*window, SheetKinds::Study,
                {{QString(), u"1985-07-01"_s, u"会计学"_s, u"厦门"_s, u"王"_s},
                 {u"1990-01-01"_s, QString(), u"税法"_s, u"福州"_s, u"李"_s}});
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        // Nineteen of the 21 rows fit, so two are reported.
        QCOMPARE(FillEvaluationDocument(*window, document),
                 QStringList{u"工作经历：2行没有填入（表中最多19行）"_s});
        QCOMPARE(document.templateParagraph(212), u"1996-01-01"_s);
        QCOMPARE(document.templateParagraph(213), u"集团"_s);
        // Work rows start at 212 five ordinals apart, so the last printed row, index 18, begins at
        // 212 + 5 * 18 = 302 and its unit is at 303. Index 18 is 单位17 because the 集团 row came
        // first.
        QCOMPARE(document.templateParagraph(302 + 1), u"单位17"_s);
        // The study row without a start is not printed, so the 1990 row takes the first study line
        // at 117 and prints its start alone.
        QCOMPARE(document.templateParagraph(117), u"1990-01-01"_s);
        QCOMPARE(document.templateParagraph(118), u"税法"_s);
    }

    // A block's entries take the same lines in all four cells, with one blank line between
    // them: two papers whose titles need 3 and 1 lines, the second without authorship
    // kind; an achievement whose 22-byte period needs 2 lines at width 7.
    void columnBlocksStayInStep() {
        // The 42-byte title wraps over three lines in its cell without any break characters.
        const QString title = u"论企业集团资金集中管理的模式选择与风险控制"_s; // 42 bytes
        setRows(*window, SheetKinds::Papers,
                {{u"2005-01-01"_s, title, u"财务与会计"_s, QString()},
                 {u"2006-01-01"_s, u"预算管理"_s, u"年会交流"_s, u"合著"_s}});
        setRows(*window, SheetKinds::AfterPostOne,
                {{u"2001-01-01"_s, u"2003-12-31"_s, u"预算"_s, u"主持"_s, u"获奖"_s}});
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        FillEvaluationDocument(*window, document);
        // The first paper spans three lines, then one blank line, so other cells pad it with four
        // breaks: the date cell reads 2005-01-01, four "\r", then 2006-01-01. The title's own
        // wrapping needs only two breaks, and the empty authorship cell still carries the four.
        const QStringList papers = {u"2005-01-01\r\r\r\r2006-01-01"_s, title + u"\r\r预算管理"_s,
                                    u"财务与会计\r\r\r\r年会交流"_s, u"\r\r\r\r合著"_s};
        // The period needs two lines, so each one-line cell gets a single trailing break to stay
        // level with it.
        const QStringList achievements = {u"2001-01-01到2003-12-31"_s, u"预算\r"_s, u"主持\r"_s,
                                          u"获奖\r"_s};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(document.templateParagraph(360 + k), papers.at(k));
            QCOMPARE(document.templateParagraph(330 + k), achievements.at(k));
            // A sheet without printable rows writes four empty texts.
            QCOMPARE(document.templateParagraph(314 + k), QString());
        }
    }

    // The birth date is a table cell: printed as the window shows it.
    void birthDate_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        // Both lengths come back unchanged, so the birth cell is not reformatted.
        QTest::newRow("ten characters") << u"1965-03-08"_s << u"1965-03-08"_s;
        QTest::newRow("other length") << u"1965-3-8"_s << u"1965-3-8"_s;
    }
    void birthDate() {
        QFETCH(QString, shown);
        setText(*window, u"edtborntime"_s, shown);
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        FillEvaluationDocument(*window, document);
        QTEST(document.templateParagraph(54), "written");
    }

    // An empty opinion date and person leave the label, the blanks and room for a date
    // written by hand.
    void emptyOpinionDate() {
        RecordingDocument document = RecordingDocument::fromDocx(templatePath());
        FillEvaluationDocument(*window, document);
        // With no person and no date, the line keeps all 35 blanks and the spaced 年 月 日 for
        // writing by hand. Against 31 blanks after 钱七, this shows a two-character name takes the
        // place of four blanks.
        QCOMPARE(document.templateParagraph(478),
                 u"负责人："_s + QString(35, u' ') + u"    年  月  日"_s);
    }

    // The photo goes into paragraph 47 as stored, its JPEG bytes, without the clipboard;
    // without one, 47 keeps the template's text.
    void photoLeavesTheClipboardAlone() {
        // A user's clipboard text, checked at the end to show that filling the form did not touch
        // it.
        QApplication::clipboard()->setText(u"用户的剪贴板"_s);
        RecordingDocument without = RecordingDocument::fromDocx(templatePath());
        // Without photo bytes, paragraph 47 keeps its template text and gets no picture.
        const QString frame = without.templateParagraph(47);
        FillEvaluationDocument(*window, without);
        QCOMPARE(without.templateParagraph(47), frame);
        QVERIFY(without.templatePicture(47).isNull());

        window->findChild<PhotoBox*>(u"img_zp"_s)->setJpegData(samplePhoto());
        RecordingDocument with = RecordingDocument::fromDocx(templatePath());
        FillEvaluationDocument(*window, with);
        QCOMPARE(with.templatePicture(47).size(), QSize(90, 120));
        // Every recorded call is checked: none may paste, and exactly one may place a picture,
        // whose bytes must equal the stored JPEG.
        int pictures = 0;
        for (const RecordingDocument::Call& call : with.calls) {
            QVERIFY(call.kind != RecordingDocument::Call::Kind::Paste);
            if (call.kind == RecordingDocument::Call::Kind::Picture) {
                ++pictures;
                QCOMPARE(call.encoded, samplePhoto());
            }
        }
        QCOMPARE(pictures, 1);
        QCOMPARE(QApplication::clipboard()->text(), u"用户的剪贴板"_s);
    }

    // "存Word" first names the rows the form cannot hold: Yes writes the filled form under
    // the name + "_评审表", No writes nothing and shows the first such row, on the first cell
    // it lacks.
    void saveAsWordWarnsBeforeWriting_data() {
        QTest::addColumn<int>("answer");
        // lacking gives one row with no subject; otherwise nine complete rows are entered, two
        // more than the table holds.
        QTest::addColumn<bool>("lacking"); // a row without its 考试科目 instead of nine rows
        QTest::newRow("Yes") << BoxAnswer::Yes << false;
        QTest::newRow("No") << BoxAnswer::No << false;
        QTest::newRow("No, a row lacking a cell") << BoxAnswer::No << true;
    }
    void saveAsWordWarnsBeforeWriting() {
        QFETCH(int, answer);
        QFETCH(bool, lacking);
        // The save path reads the template from the program folder's ModeData, so it is copied
        // there first.
        QDir(env->programFolder()).mkpath(u"ModeData"_s);
        QVERIFY(QFile::copy(templatePath(), env->programFolder() + u"ModeData/zyps.docx"_s));
        fillSample(*window);
        QList<QStringList> exams;
        for (int k = 1; k <= (lacking ? 1 : 9); ++k)
            exams.append({u"2006-04-0%1"_s.arg(k), u"专业考试"_s,
                          lacking ? QString() : u"科目%1"_s.arg(k), u"8%1"_s.arg(k),
                          u"省人事厅"_s});
        setRows(*window, SheetKinds::Examinations, exams);
        const QString target = env->programFolder() + u"张三_评审表.docx"_s;
        // The prompter answers the warning from the queue and supplies the target as the
        // save-dialog file name.
        env->prompter.answers.enqueue(answer);
        env->prompter.saveFileNames.enqueue(target);
        window->findChild<QToolButton*>(u"tbutsaveas"_s)->click();
        QCOMPARE(env->prompter.messages.size(), 1);
        // Rows 8 and 9 are named one by one, and the question ends the text.
        QCOMPARE(env->prompter.messages[0].text,
                 lacking ? u"以下内容不会出现在表格中：\n考试成绩第1行的考试科目未填，"
                           "这一行不会印出，是否继续？"_s
                         : u"以下内容不会出现在表格中：\n考试成绩第8行：表中只有7行，印不下；\n"
                           "考试成绩第9行：表中只有7行，印不下，是否继续？"_s);
        QCOMPARE(env->prompter.messages[0].flags, BoxFlags::YesNo);
        // After No there is no save dialog and no file. The window switches to tab 7 and selects
        // the first offending cell: row 7 (the eighth row) at its date column, or row 0 at its
        // subject column.
        if (answer == BoxAnswer::No) {
            QCOMPARE(env->prompter.dialogCaptions.size(), 0);
            QVERIFY(!QFile::exists(target));
            QCOMPARE(window->findChild<QTabWidget*>(u"rzpg"_s)->currentIndex(), 7);
            auto& grid = sheetGrid(*window, SheetKinds::Examinations);
            QCOMPARE(grid.currentRow(), lacking ? 0 : 7);
            QCOMPARE(grid.currentColumn(), grid.valueColumn(lacking ? 2 : 0));
            return;
        }
        // After Yes, one save dialog is shown, and the written file is handed to the viewer and
        // read back with DocxDocument.
        QCOMPARE(env->prompter.dialogCaptions.size(), 1);
        QCOMPARE(env->viewer.shown, QStringList{target});
        const auto document = DocxDocument::open(target);
        QCOMPARE(document->paragraphText(42), u"张三"_s);
        QCOMPARE(document->paragraphText(54), u"1965-03-08"_s);
        // When LEDGEREV_KEEP_DOCUMENTS names a folder, the written form is copied there as
        // evaluation.docx for inspection.
        const QString keep = qEnvironmentVariable("LEDGEREV_KEEP_DOCUMENTS");
        if (!keep.isEmpty())
            QFile::copy(target, QDir(keep).filePath(u"evaluation.docx"_s));
    }

    // A cell still being typed when "存Word" is clicked (a tool button takes no focus, so its
    // editor stays open) counts for the warning and reaches the form.
    void saveAsWordTakesTheCellBeingTyped() {
        QDir(env->programFolder()).mkpath(u"ModeData"_s);
        QVERIFY(QFile::copy(templatePath(), env->programFolder() + u"ModeData/zyps.docx"_s));
        fillSample(*window);
        EditableListGrid& work = sheetGrid(*window, SheetKinds::WorkHistory);
        // The position cell of the second work row is emptied first, so only the typed text can
        // fill it.
        work.setCellText(1, work.valueColumn(4), QString());
        // The editor is left open, which the next check confirms through indexWidget.
        TypeIntoCell(work, 1, work.valueColumn(4), u"总会计师"_s, CellEditor::LeftOpen);
        QVERIFY(work.indexWidget(work.currentIndex()));
        const QString target = env->programFolder() + u"张三_评审表.docx"_s;
        env->prompter.saveFileNames.enqueue(target);
        window->findChild<QToolButton*>(u"tbutsaveas"_s)->click();
        // No warning may appear, so the cell still in its editor already counts as filled. Any
        // texts shown are joined for the failure message.
        QVERIFY2(env->prompter.messages.isEmpty(), qPrintable(env->prompter.texts().join(u'/')));
        // Paragraph 220 is the position cell of the work row at 217 and now holds the typed text,
        // not the sample's 财务处长.
        QCOMPARE(DocxDocument::open(target)->paragraphText(220), u"总会计师"_s);
    }

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Tfrm_ps> window;
};

QTEST_MAIN(EvaluationDocumentTest)
#include "EvaluationDocumentTest.moc"
