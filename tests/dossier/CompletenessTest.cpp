// The completeness report of stored dossiers: a complete applicant has nothing missing, and
// spoiling one page at a time shows exactly that page's item and where it is entered.

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "DossierCompleteness.h"
#include "OperationProgress.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace DossierCompleteness;

namespace {

// Every row stored by storeCompleteApplicant carries this year, and every check asks for it. A row
// moved to another year is not seen, as the "case of another year" row shows.
const QString Year = QStringLiteral("2026");
const QString Id = QStringLiteral("0000000000000000000000000000000A");

// Stores an applicant with every page filled.
void storeCompleteApplicant(DirectDatabase& db, const QString& id) {
    const QVariantList key = {id, Year};
    const QString html =
        QStringLiteral("<html><body><p>本人政治坚定，业务过硬。</p></body></html>");
    // f_pgtj names two conditions. The "exceptional admission" row cuts it to one and expects the
    // complaint that two are required. f_ksyxendtime is filled here, and the "examination
    // validity" row sets it to null.
    QVERIFY(db.exec(
        QStringLiteral(
            "insert into t_grzl(f_id,f_year,f_name,f_bm,f_cardid,f_workdw,f_postalcode,f_area,"
            "f_address,f_dwlb,f_telephone,f_handset,f_zclettercode,f_nowbusiness,f_result,"
            "f_hgzhao,f_kjzhao,f_pg,f_pgtj,f_ksyxstarttime,f_ksyxendtime,f_commend,"
            "f_officething,f_worktime,f_bustime,F_kjztime) values(?,?,'张三','省财政厅',"
            "'350102197001011234','闽江公司','350001','福州市','福州市五一路1号','企业',"
            "'0591-1234567','13800000000','Z-1','财务处长','65.00','000510001','K-9','2',"
            "'01,03','200501','200712',?,'主持全面财务工作','19920801','20100101','19920801')"),
        key + QVariantList{html.toUtf8()}));
    // A single education row is enough. The "education" row blanks its specialty and date and
    // expects the complaint that at least one row is needed.
    QVERIFY(db.exec(QStringLiteral("insert into t_edu(f_id,f_year,f_index,f_eduschool,"
                                   "f_specialty,f_edutime) values(?,?,3,'厦门大学','会计',"
                                   "'19920701')"),
                    key));
    // This single representative work is the only works row. Blanking its f_place gives one
    // complaint, and deleting it gives two.
    QVERIFY(db.exec(QStringLiteral("insert into t_art(f_id,f_year,f_index,f_bj,f_subject,"
                                   "f_publication,f_subcn,f_pubtime,f_place) values(?,?,1,'1',"
                                   "'论成本','会计研究','CN11-1078','20040301','独著')"),
                    key));
    QVERIFY(db.exec(QStringLiteral("insert into t_kjal(f_id,f_year,f_title,f_content) "
                                   "values(?,?,'并购案例',?)"),
                    key + QVariantList{QByteArray("<p>案例正文</p>")}));
    // The single work-history row has every cell filled, so both the summary and the evaluation
    // table print it. The spoil rows blank cells here to reach the "not printed" messages.
    QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_startdate,"
                                   "f_enddate,f_workdw,f_workzw,f_bursar) values(?,?,1,"
                                   "'19920801','20051231','闽江公司','会计','成本核算')"),
                    key));
    // There are five appraisal rows, indexed 1 to 5 with years 2021 to 2025. The "appraisal year"
    // row blanks the grades of indexes 2 and 5, and both numbers appear in one message.
    for (int k = 1; k <= 5; ++k)
        QVERIFY(db.exec(QStringLiteral("insert into t_checkyear(f_id,f_year,f_index,f_checkyear,"
                                       "f_checkdj) values(?,?,?,?,'优秀')"),
                        key + QVariantList{k, QString::number(2020 + k)}));
    // The optional boxes stay empty: standard salary, former name, party and side posts,
    // the defense (held later by the evaluating side) and the persons in charge, who sign
    // the paper by hand.
    QVERIFY(db.exec(
        QStringLiteral(
            "insert into t_grzlother(f_id,f_year,f_mz,f_csd,f_bzgz,f_stzk,f_xzzw,f_rzzg,f_img,"
            "f_khyj,f_khdate,f_tjjcyj,f_tjjcdate,f_tjcbyj,f_tjcbdate) values(?,?,'汉','福州',0,"
            "'健康','会计师 2000','2000年 省人事厅',?,'称职','20050602','同意','20050603',"
            "'同意','20050604')"),
        key + QVariantList{QByteArray("\xff\xd8\xff\xe0 photo")}));
    // Every sheet row holds the cells its printed row needs. The continuation sheet of the
    // work after taking up the post stays empty.
    for (const char* table : {"t_rzqyj", "t_rzhyja"})
        QVERIFY(db.exec(QStringLiteral("insert into %1(f_id,f_year,f_index,f_sdate,f_edate,f_gz,"
                                       "f_gznr) values(?,?,1,'20010101','20031231','预算改革',"
                                       "'主持')")
                            .arg(QLatin1String(table)),
                        key));
    // This is the only study row. The "rows beyond the table" row copies it 18 times to overflow
    // the printed table.
    QVERIFY(db.exec(QStringLiteral("insert into t_study(f_id,f_year,f_index,f_sdate,f_nr,f_dd,"
                                   "f_zmr) values(?,?,1,'20020301','继续教育','福州','李四')"),
                    key));
    QVERIFY(db.exec(QStringLiteral("insert into t_lwjl(f_id,f_year,f_index,f_date,f_nrty,"
                                   "f_jlqk) values(?,?,1,'20040301','论成本','会计研究')"),
                    key));
    QVERIFY(db.exec(QStringLiteral("insert into t_ksdb(f_id,f_year,f_index,f_date,f_kszl,f_kskm) "
                                   "values(?,?,1,'20050501','高师考试','会计实务')"),
                    key));
    // The unit introduction is short here. Spoil rows replace it with 3000 repeated characters,
    // rich text with nothing visible, or nothing at all.
    QVERIFY(db.exec(QStringLiteral("insert into t_cointrod(f_id,f_year,f_cointrod) "
                                   "values(?,?,'省属国有企业')"),
                    key));
}

// Expressions the two engines write differently, for the statements that spoil a dossier.
QString blobOf(const QString& literal) {
    // TestOnServer picks the expression the engine under test accepts for turning a text literal
    // into bytes: convert_to on the server, and a cast to blob on the file engine.
    return TestOnServer() ? QStringLiteral("convert_to(%1,'UTF8')").arg(literal)
                          : QStringLiteral("cast(%1 as blob)").arg(literal);
}
QString emptyBlob() {
    return TestOnServer() ? QStringLiteral("''::bytea") : QStringLiteral("x''");
}
QString repeated(const QString& literal, int times) {
    // On the file engine, printf with a precision on %c repeats the character. The first arg fills
    // %1 and the second fills %2, so the literal '字' with 3000 gives printf('%.3000c','字').
    return TestOnServer() ? QStringLiteral("repeat(%1,%2)").arg(literal).arg(times)
                          : QStringLiteral("printf('%.%2c',%1)").arg(literal).arg(times);
}
// The numbers 1 to last as rows with one column "value".
QString numbersUpTo(int last) {
    // On the server, generate_series gives the rows, aliased so that the column is named value.
    if (TestOnServer())
        return QStringLiteral("generate_series(1,%1) value").arg(last);
    // On the file engine, json_each over the array "[1,2,...,last]" yields one row per element,
    // and its value column holds the number.
    QStringList numbers;
    for (int n = 1; n <= last; ++n)
        numbers << QString::number(n);
    return QStringLiteral("json_each('[%1]')").arg(numbers.join(u','));
}

// This reduces a report to "page|text" strings so that whole lists compare with QCOMPARE. The
// places are left out and are checked separately.
QStringList lines(const ApplicantReport& report) {
    QStringList result;
    for (const Item& item : report.missing)
        result << item.page + QLatin1Char('|') + item.text;
    return result;
}

} // namespace

// init runs before every test function and before every data row, so each case starts from a new
// TestEnvironment and a new database holding one complete applicant. cleanup drops the environment
// afterwards.
class CompletenessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        env_ = std::make_unique<TestEnvironment>();
        QVERIFY(CreateTestDatabase());
        DirectDatabase db;
        storeCompleteApplicant(db, Id);
    }
    void cleanup() { env_.reset(); }

    void completeApplicantLacksNothing() {
        const QList<ApplicantReport> reports = CheckApplicants({Id}, Year);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(lines(reports[0]), QStringList());
        QCOMPARE(reports[0].name, QStringLiteral("张三"));
        QCOMPARE(reports[0].card, QStringLiteral("350102197001011234"));
    }

    // Spoil may hold several statements separated by newlines. Window, page and control give the
    // place of the first missing item only. Page defaults to 0 and control to empty, which is what
    // the rows without a control expect.
    void eachPageMissingInTurn_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        // Window is stored as an int, so the column needs no registered enum type. QAnyStringView
        // lets spoil be a plain literal or a QString built with the engine helpers.
        const auto row = [](const char* name, QAnyStringView spoil, QStringList expected,
                            Window window, int page = 0, const char* control = "") {
            QTest::newRow(name) << spoil.toString() << expected << int(window) << page
                                << QString::fromLatin1(control);
        };
        const auto one = [](const char* page, const char* text) {
            return QStringList{QString::fromUtf8(page) + QLatin1Char('|') +
                               QString::fromUtf8(text)};
        };
        // A postal code of two blanks counts as empty.
        row("required field", "update t_grzl set f_postalcode='  '",
            one("个人资料", "邮政编码不能为空"), Window::Dossier, 0, "edtpostalcode");
        row("education", "update t_edu set f_specialty='', f_edutime=''",
            one("个人资料", "学历最少要有一行不能为空"), Window::Dossier, 0, "dtlXL1");
        row("exceptional admission", "update t_grzl set f_pgtj='01'",
            one("个人资料", "年限破格，破格条件至少要两项！！！"), Window::Dossier, 0, "dpePGTJ");
        row("representative work", "update t_art set f_place=''",
            one("个人资料", "代表作著作方式不能为空！"), Window::Dossier, 0, "dtlDBZ");
        // Deleting every work gives two items, and both point at the same control.
        row("works of any kind", "delete from t_art",
            {QStringLiteral("个人资料|代表作、文章、专著中最少要有一行不能为空"),
             QStringLiteral("个人资料|代表作没有填，不能保存！")},
            Window::Dossier, 0, "dtlDBZ");
        row("examination validity", "update t_grzl set f_ksyxendtime=null",
            one("个人资料", "没有高师考试合格证有效期，请核对合格证号后重新保存"), Window::Dossier,
            0, "edtKSHGZH");
        // The editor stores an emptied text as a document with no visible text.
        row("recommendation",
            QStringLiteral("update t_grzl set f_commend=") +
                blobOf(QStringLiteral("'<html><body><p></p></body></html>'")),
            one("推荐意见表", "推荐意见未填"), Window::Recommendation);
        // A missing case title points at a control on the dossier window. Missing case text points
        // at the case window itself, with page 0 and no control.
        row("case title", "update t_kjal set f_title=''", one("会计案例", "会计案例标题未填"),
            Window::Dossier, 0, "edt_Kjal");
        row("case text", "update t_kjal set f_content=null", one("会计案例", "会计案例内容未填"),
            Window::AccountingCase);
        // Moving the case to another year loses both its title and its text. The first item's
        // place is the dossier window.
        row("case of another year", "update t_kjal set f_year='2025'",
            {QStringLiteral("会计案例|会计案例标题未填"),
             QStringLiteral("会计案例|会计案例内容未填")},
            Window::Dossier, 0, "edt_Kjal");
        // The summary prints the row broken; the evaluation table leaves it off.
        row("work-history row", "update t_bursar set f_startdate='00000000', f_workdw=' '",
            {QStringLiteral("个人情况表·会计工作经历|会计工作经历第1行的开始时间、工作单位未填"),
             QStringLiteral("个人评审表·工作经历|工作经历第1行的工作开始时间、单位未填，"
                            "这一行不会印出")},
            Window::Summary, 1);
        row("unprinted work-history row", "update t_bursar set f_bursar=''",
            one("个人评审表·工作经历", "工作经历第1行的从事何专业技术工作未填，这一行不会印出"),
            Window::Evaluation, 2);
        // What will not print stands among the missing items of its window in page order.
        row("unprinted row among missing pages",
            "delete from t_study\ndelete from t_ksdb\nupdate t_bursar set f_bursar=''",
            {QStringLiteral("个人评审表·学习培训经历|没有学习培训经历"),
             QStringLiteral("个人评审表·工作经历|工作经历第1行的从事何专业技术工作未填，"
                            "这一行不会印出"),
             QStringLiteral("个人评审表·考试成绩|没有考试成绩")},
            Window::Evaluation, 1);
        // Each copy takes f_index plus 1 to 18, so the indexes run from 2 to 19 beside the
        // original 1. That makes 19 rows against 18 printed rows, and only row 19 is reported.
        row("rows beyond the table",
            QStringLiteral(
                "insert into t_study(f_id,f_year,f_index,f_sdate,f_nr,f_dd,f_zmr) "
                "select f_id,f_year,f_index+value,f_sdate,f_nr,f_dd,f_zmr from t_study, ") +
                numbersUpTo(18),
            one("个人评审表·学习培训经历", "学习培训经历第19行：表中只有18行，印不下"),
            Window::Evaluation, 1);
        // Repeating one character 3000 times needs 69 lines against the 40 lines one page prints.
        row("text too long for its cell",
            QStringLiteral("update t_cointrod set f_cointrod=") +
                repeated(QStringLiteral("'字'"), 3000),
            one("单位简介", "单位简介：文字需要69行，超出表格一页能印的40行"), Window::UnitIntro, 0,
            "rdtoffice");
        // Without any row the summary's and the evaluation table's work history both lack it.
        row("no work history", "delete from t_bursar",
            {QStringLiteral("个人情况表·会计工作经历|没有会计工作经历"),
             QStringLiteral("个人评审表·工作经历|没有工作经历")},
            Window::Summary, 1);
        row("duties", "update t_grzl set f_officething=null",
            one("个人情况表·履行职责情况", "履行职责情况未填"), Window::Summary, 2);
        // The two blanked grades are reported together in one message, not as two items.
        row("appraisal year", "update t_checkyear set f_checkdj='' where f_index in (2,5)",
            one("个人情况表·近5年度考核情况", "近5年度考核情况第2、5项未填"), Window::Summary, 6);
        // Both blanked boxes appear in one message, and that message names them in its own order
        // rather than the order of the update.
        row("page 0 boxes", "update t_grzlother set f_stzk='', f_mz=''",
            one("个人评审表·基本情况", "基本情况的民族、身体状况未填"), Window::Evaluation, 0);
        row("photograph", QStringLiteral("update t_grzlother set f_img=") + emptyBlob(),
            one("个人评审表·基本情况", "没有照片"), Window::Evaluation, 0);
        row("study", "delete from t_study", one("个人评审表·学习培训经历", "没有学习培训经历"),
            Window::Evaluation, 1);
        // A blank work name on the only row gives two items: the section has no work, and the row
        // will not print.
        row("before the post", "update t_rzqyj set f_gz=''",
            {QStringLiteral("个人评审表·任现职前业绩|没有任现职前的工作业绩"),
             QStringLiteral("个人评审表·任现职前业绩|任现职前业绩第1行的专业技术工作名称未填，"
                            "这一行不会印出")},
            Window::Evaluation, 3);
        row("after the post", "delete from t_rzhyja",
            one("个人评审表·任现职后业绩（一）", "没有任现职后的工作业绩"), Window::Evaluation, 4);
        row("papers", "delete from t_lwjl",
            one("个人评审表·著作论文", "没有著作、论文及重要技术报告"), Window::Evaluation, 6);
        row("examinations", "delete from t_ksdb", one("个人评审表·考试成绩", "没有考试成绩"),
            Window::Evaluation, 7);
        row("assessment", "update t_grzlother set f_khyj=''",
            one("个人评审表·考核结果", "年度及任职期满考核结果的意见未填"), Window::Evaluation, 8);
        // The all-zero date counts as no date, just like an empty one.
        row("grass-roots opinion", "update t_grzlother set f_tjjcdate='00000000'",
            one("个人评审表·单位推荐意见", "基层单位意见的日期未填"), Window::Evaluation, 9);
        // A single blank opinion together with an empty date gives only the one "not filled"
        // message.
        row("submitting opinion", "update t_grzlother set f_tjcbyj=' ', f_tjcbdate=''",
            one("个人评审表·单位推荐意见", "呈报单位意见未填"), Window::Evaluation, 9);
        row("unit introduction", "delete from t_cointrod", one("单位简介", "单位简介未填"),
            Window::UnitIntro);
        // Markup, a style sheet and non-breaking blanks show nothing.
        row("blank rich text",
            "update t_cointrod set f_cointrod='<html><head><style>p { margin: 0 }</style></head>"
            "<body><p>&nbsp; <br /></p><!-- x --></body></html>'",
            one("单位简介", "单位简介未填"), Window::UnitIntro);
    }
    // The inner block ends db's lifetime before CheckApplicants reads. reports.value(0) gives an
    // empty report when none comes back, so the list comparison fails instead of reading out of
    // range.
    void eachPageMissingInTurn() {
        QFETCH(QString, spoil);
        QFETCH(QStringList, expected);
        QFETCH(int, window);
        QFETCH(int, page);
        QFETCH(QString, control);
        {
            DirectDatabase db;
            for (const QString& statement : spoil.split(u'\n'))
                QVERIFY(db.exec(statement));
        }
        const QList<ApplicantReport> reports = CheckApplicants({Id}, Year);
        QCOMPARE(lines(reports.value(0)), expected);
        // Only the first missing item's place is compared. In the rows with several items, the
        // columns hold the first item's place.
        const Place place = reports[0].missing.first().place;
        QCOMPARE(int(place.window), window);
        QCOMPARE(place.page, page);
        QCOMPARE(place.control, control);
    }

    // Several applicants come back in the order asked for; one without a dossier row is
    // reported, not skipped or taken as complete.
    // From another applicant's stored rows, what the forms will not print, as the windows
    // warn: rows in their numbered order, rich text as its visible text, the opinion and the
    // introduction by their lines.
    void unprintedFromStoredRows() {
        // This applicant has only the rows below, so many other items are missing too. The loop
        // further down keeps just the lines about text that will not print or does not fit.
        const QString other = QStringLiteral("0000000000000000000000000000000B");
        {
            DirectDatabase db;
            const QVariantList key = {other, Year};
            // 3000 characters in the duties cell need 84 lines, while 3000 in the unit
            // introduction need 69. The line count therefore depends on the cell the text goes in.
            QVERIFY(db.exec(QStringLiteral("insert into t_grzl(f_id,f_year,f_name,f_officething) "
                                           "values(?,?,'李四',?)"),
                            key + QVariantList{QStringLiteral("<html><body><p>") +
                                               QString(3000, u'职') +
                                               QStringLiteral("</p></body></html>")}));
            // The rows are stored with indexes 7 and 6, out of order. Sorted by index, the row
            // with index 7 is the second row, which is why the message names row 2.
            QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_startdate,"
                                           "f_enddate,f_workdw,f_workzw,f_bursar) values(?,?,7,"
                                           "'19920801','20051231','闽江公司','会计','')"),
                            key));
            QVERIFY(db.exec(QStringLiteral("insert into t_bursar(f_id,f_year,f_index,f_startdate,"
                                           "f_enddate,f_workdw,f_workzw,f_bursar) values(?,?,6,"
                                           "'19900801','19920731','榕城公司','出纳','出纳工作')"),
                            key));
            // The fifty texts joined by newlines are counted as 50 lines, one per line of the
            // opinion.
            QStringList fifty;
            for (int k = 1; k <= 50; ++k)
                fifty << QStringLiteral("第%1行").arg(k);
            QVERIFY(db.exec(QStringLiteral("insert into t_grzlother(f_id,f_year,f_tjcbyj) "
                                           "values(?,?,?)"),
                            key + QVariantList{fifty.join(u'\n')}));
            // 4000 characters in the unit introduction need 91 lines.
            QVERIFY(db.exec(QStringLiteral("insert into t_cointrod(f_id,f_year,f_cointrod,f_other) "
                                           "values(?,?,?,'')"),
                            key + QVariantList{QString(4000, u'企')}));
        }
        QStringList unprinted;
        for (const QString& line : lines(CheckApplicants({other}, Year).value(0))) {
            if (line.contains(QStringLiteral("不会印出")) || line.contains(QStringLiteral("超出")))
                unprinted << line;
        }
        QCOMPARE(
            unprinted,
            (QStringList{
                QStringLiteral("个人情况表·履行职责情况|履行职责情况：文字需要84行，超出表格一页"
                               "能印的40行"),
                QStringLiteral("个人评审表·工作经历|工作经历第2行的从事何专业技术工作未填，"
                               "这一行不会印出"),
                QStringLiteral("个人评审表·单位推荐意见|呈报单位意见：文字需要50行，超出表格"
                               "一页能印的40行"),
                QStringLiteral("单位简介|单位简介：文字需要91行，超出表格一页能印的40行")}));
    }

    // The reports come back in the order the ids were given, not sorted. The unknown id gets one
    // item saying there is no dossier, rather than being skipped or counted as complete.
    void severalApplicantsInOrder() {
        const QString second = QStringLiteral("0000000000000000000000000000000B");
        {
            DirectDatabase db;
            storeCompleteApplicant(db, second);
            // The where clause limits the delete to the second applicant, so Id keeps its unit
            // introduction.
            QVERIFY(db.exec(QStringLiteral("delete from t_cointrod where f_id=?"), {second}));
        }
        const QString unknown = QStringLiteral("0000000000000000000000000000000C");
        const QList<ApplicantReport> reports = CheckApplicants({second, unknown, Id}, Year);
        QCOMPARE(reports.size(), 3);
        QCOMPARE(lines(reports[0]), QStringList{QStringLiteral("单位简介|单位简介未填")});
        QCOMPARE(lines(reports[1]), QStringList{QStringLiteral("个人资料|没有个人资料")});
        QVERIFY(reports[2].complete());
    }

    // The progress counts every step up to its total, and the user's "取消" stops the check
    // with no reports at all.
    void progressCountsAndCancels() {
        // Giving the same id twice yields two reports, so duplicate ids are not merged.
        QVERIFY(CheckApplicants({Id, Id}, Year).size() == 2);
        // steps is a reference to the prompter's list, so after the clear it shows the steps
        // recorded by the cancelled call.
        const auto& steps = env_->prompter.progressSteps;
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.first().caption, QStringLiteral("完整性检查"));
        QCOMPARE(steps.first().done, 0);
        QCOMPARE(steps.last().done, steps.last().total);
        QCOMPARE(steps.last().text, QStringLiteral("已检查2人，共2人"));

        env_->prompter.progressSteps.clear();
        // With cancelAfterSteps at 3, the test prompter cancels at the third step. CheckApplicants
        // then throws OperationCancelled and returns no reports, and exactly three steps are
        // recorded.
        env_->prompter.cancelAfterSteps = 3;
        QVERIFY_THROWS_EXCEPTION(OperationCancelled, CheckApplicants({Id}, Year));
        QCOMPARE(steps.size(), 3);
    }

    // A read that fails is an error, never a report of a complete applicant.
    void failingReadIsAnError() {
        {
            DirectDatabase db;
            // Dropping a table the check reads makes its read fail.
            QVERIFY(db.exec(QStringLiteral("drop table t_ksdb")));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, CheckApplicants({Id}, Year));
    }

private:
    // env_ is held in a unique_ptr so that init can build a new environment for each case and
    // cleanup can destroy it.
    std::unique_ptr<TestEnvironment> env_;
};

QTEST_MAIN(CompletenessTest)
#include "CompletenessTest.moc"
