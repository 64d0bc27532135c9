/*
 * Tests drive the applicant dossier window Tfrm_grzl against a fresh test database per test, and
 * check both what the window shows and what reaches the tables. Each test builds a Fixture, seeds
 * rows through DirectDatabase with storeApplicant and storeEducation or fills the window's
 * controls with fillValidDossier, then saves, navigates, deletes or types. It then compares the
 * stored rows and the messages the environment's scripted prompter recorded. The window and the
 * tests share global state: LoginYear picks the year, CurrentId names the shown applicant,
 * WindowMode is set while a work window is open, and registered work windows replace real ones.
 * Tests that register work windows unregister them before they end.
 */
#include "AdoDbCustom.h"
#include "DossierFormTexts.h"
#include "DossierGrids.h"
#include "FlatGrid.h"
#include "GridInput.h"
#include "ModalDriver.h"
#include "PopupEdit.h"
#include "Prompter.h"
#include "RefusedWrites.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmgrzl.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

using namespace DossierGrids;

namespace {

// The year every seeded row uses; Fixture sets LoginYear to it, so seeded applicants are the ones
// the window loads.
const QString Year = QStringLiteral("2026");

// A temporary program folder with a fresh database holding the code tables, logged in
// for 2026.
struct Fixture {
    // Members are built before the constructor body runs, so the environment exists by the time
    // CreateTestDatabase is called.
    TestEnvironment env;
    Fixture(DatabaseContent content = DatabaseContent::WithCodeTables) {
        // A constructor cannot use QVERIFY, which only returns from a void function, so a missing
        // database aborts the whole run.
        if (!CreateTestDatabase(content))
            qFatal("no test database");
        LoginYear = Year;
    }
};

// Formats n as upper-case hex padded with zeros to 32 characters, the length of the ids the window
// creates; hexId(26) is thirty zeros followed by "1A".
QString hexId(int n) {
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

// Stores an applicant of the login year with the given name and card, every required
// field, a title, a pass certificate that agrees with the score, an education and a
// complete representative work, so that a save of the loaded dossier passes the admission
// rules. Extra columns override these.
void storeApplicant(int n, const QString& name, const QString& card,
                    const QString& extraColumns = {}, const QVariantList& extraValues = {}) {
    // QMap keeps its keys sorted, and keys() and values() come out in the same order, so the
    // column list and the bound values below line up.
    QMap<QString, QVariant> row = {{QStringLiteral("f_id"), hexId(n)},
                                   {QStringLiteral("f_year"), Year},
                                   {QStringLiteral("f_name"), name},
                                   {QStringLiteral("f_sex"), QStringLiteral("男")},
                                   {QStringLiteral("f_cardid"), card},
                                   {QStringLiteral("f_area"), QStringLiteral("省直")},
                                   {QStringLiteral("f_dwlb"), QStringLiteral("事业单位")},
                                   {QStringLiteral("f_bm"), QStringLiteral("省财政厅职改办")},
                                   {QStringLiteral("f_workdw"), QStringLiteral("财政厅")},
                                   {QStringLiteral("f_postalcode"), QStringLiteral("350001")},
                                   {QStringLiteral("f_address"), QStringLiteral("中山路1号")},
                                   {QStringLiteral("f_telephone"), QStringLiteral("0591-1234567")},
                                   {QStringLiteral("f_handset"), QStringLiteral("13900000000")},
                                   {QStringLiteral("f_zclettercode"), QStringLiteral("ZC-1")},
                                   {QStringLiteral("f_nowbusiness"), QStringLiteral("科长")},
                                   {QStringLiteral("F_kjzhao"), QStringLiteral("KJ-1")},
                                   {QStringLiteral("f_zcvalitime"), QStringLiteral("20000101")},
                                   {QStringLiteral("f_worktime"), QStringLiteral("19950701")},
                                   {QStringLiteral("f_bustime"), QStringLiteral("20080301")},
                                   {QStringLiteral("F_kjztime"), QStringLiteral("19950701")},
                                   {QStringLiteral("f_result"), QStringLiteral("61.50")},
                                   {QStringLiteral("f_hgzHao"), QStringLiteral("AB0512345")}};
    // Splitting an empty string would yield one empty column name, so no extras means an empty
    // list. A missing value in extraValues becomes an invalid QVariant.
    const QStringList extras =
        extraColumns.isEmpty() ? QStringList() : extraColumns.split(QLatin1Char(','));
    // insert replaces an existing key, which is how an extra column overrides the default above.
    for (qsizetype i = 0; i < extras.size(); ++i)
        row.insert(extras[i], extraValues.value(i));
    DirectDatabase db;
    // Builds as many "?" placeholders as there are columns, and binds the values instead of
    // writing them into the text.
    QVERIFY(db.exec(QStringLiteral("insert into t_grzl(%1) values(%2)")
                        .arg(row.keys().join(QLatin1Char(',')),
                             QStringList(row.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                    row.values()));
    // One row of the representative work (f_bj '1', index 1) with a title, journal, number, date
    // and authorship.
    QVERIFY(db.exec(
        QStringLiteral("insert into t_art(f_id,f_year,f_index,f_subject,f_subcn,"
                       "f_publication,f_pubtime,f_place,f_bj) "
                       "values(?,?,1,'代表作','CN11-1','<<会计研究>>','20200501','独著','1')"),
        {hexId(n), Year}));
}

// The level-3 education row that satisfies the education rule.
void storeEducation(int n) {
    DirectDatabase db;
    // f_issecondedu '0' places this row in the level grid, not the second-degree grid.
    QVERIFY(db.exec(QStringLiteral("insert into t_edu(f_id,f_year,f_index,f_edulevel,f_specialty,"
                                   "f_eduschool,f_edutime,f_issecondedu) "
                                   "values(?,?,3,'本科学历','会计专业','厦门大学','19920701','0')"),
                    {hexId(n), Year}));
}

QStringList entries(const QComboBox* combo) {
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

template <class T> T* find(Tfrm_grzl& window, const char* name) {
    return Child<T>(&window, QLatin1String(name));
}

// QVERIFY2 in a helper returns only from the helper, but the failure is still recorded.
// setCurrentIndex does not emit activated, which is the signal a user's pick sends, so it is
// emitted here by hand.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Fills a dossier that passes the admission rules: the required fields, a graduation
// date (which satisfies the education rule but is not stored), a pass certificate that
// agrees with the score, and a complete representative work. Without the employer, the
// work unit, address, postal code and office telephone shown are left as they are.
enum class Employer { Typed, Kept };
void fillValidDossier(Tfrm_grzl& window, const QString& name, const QString& card,
                      Employer employer = Employer::Typed) {
    // The four line edits that hold the employer's details; Employer::Kept skips them and leaves
    // what the window shows.
    const QStringList employerBoxes = {QStringLiteral("edtworkdw"), QStringLiteral("edtaddress"),
                                       QStringLiteral("edtpostalcode"),
                                       QStringLiteral("edttelephone")};
    for (const auto& [field, text] : ValidDossierTexts(name, card)) {
        if (employer == Employer::Typed || !employerBoxes.contains(QLatin1String(field)))
            find<QLineEdit>(window, field)->setText(text);
    }
    for (const auto& [field, date] : ValidDossierDates())
        find<QDateEdit>(window, field)->setDate(date);
    // Row 0 of the level grid gets only a graduation date.
    find<FlatGrid>(window, "dtlXL1")
        ->setCellText(0, Level::Graduated, QStringLiteral("1998-07-01"));
    // The representative work grid always has one row, so row 0 can be filled without appending.
    auto* work = find<FlatGrid>(window, "dtlDBZ");
    work->setCellText(0, Works::Title, QStringLiteral("代表作"));
    work->setCellText(0, Works::Publication, QStringLiteral("<<会计研究>>"));
    work->setCellText(0, Works::Number, QStringLiteral("CN11-1078"));
    work->setCellText(0, Works::Date, QStringLiteral("2020-05-01"));
    work->setCellText(0, Works::Authorship, QStringLiteral("独著"));
}

} // namespace

// Every slot builds its own Fixture, so no test sees another's rows. Each slot named with _data
// supplies the rows for the slot of the same name.
class DossierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yearWithoutApplicants();
    void firstSaveInsertsThenUpdates();
    void storedValuesAndDisplayRules();
    void failingBasicDataIsReported();
    void typedTextCannotChangeTheStatement_data();
    void typedTextCannotChangeTheStatement();
    void failingPartStoresNothing_data();
    void failingPartStoresNothing();
    void lockedDatabaseReportedOnce();
    void lostConnectionKeepsTheDossier();
    void secondWorkstationsSaveRefused();
    void cascades_data();
    void cascades();
    void exceptionalAdmissionConditions();
    void educationMappingAndEditing();
    void educationRewrittenInOneTransaction();
    void navigationStates();
    void nextAndLastOffOnTheLastApplicant();
    void findByNameAndCard_data();
    void findByNameAndCard();
    void deletingTheOnlyApplicant();
    void worksCellRules_data();
    void worksCellRules();
    void addWorksRowNumbering_data();
    void addWorksRowNumbering();
    void contentButtonStoresRowAndOpensEditor();
    void contentButtonChecks_data();
    void contentButtonChecks();
    void worksDateRuleStopsOneGrid();
    void deleteWorksRowAtOnce();
    void twoApplicantsCreatedWithNew();
    void cellBeingTypedIsSaved_data();
    void cellBeingTypedIsSaved();
    void newDossierKeepingTheEmployer();
    void leavingWithUnsavedChanges_data();
    void leavingWithUnsavedChanges();
    void movingToAnotherApplicantAsks();
    void carryForwardToTheNextYear();
    void datesAsTyped_data();
    void datesAsTyped();
    void enterLeavesADateBox();
    void typingOverTheSelectedScore();
    void storedExceptionAnswerOutsideTheList();
};

// An empty year: saveMode 0 means nothing is stored yet and navState 1 means there is no record to
// move to.
void DossierTest::yearWithoutApplicants() {
    Fixture fixture;
    int opened = 0;
    // The registered opener counts calls instead of showing Tfrm_cointrod, so a refused opening
    // shows as a count of 0.
    RegisterWorkWindow(QStringLiteral("Tfrm_cointrod"), [&opened](QWidget*) { ++opened; });
    Tfrm_grzl window;
    QCOMPARE(window.windowTitle(), QStringLiteral("个人资料"));
    QCOMPARE(window.size(), QSize(1003, 692));
    QCOMPARE(window.saveMode(), 0);
    QCOMPARE(window.navState(), 1);
    for (const char* sheet : {"sbut1", "sbut2", "sbut3", "sbut4"})
        QVERIFY(!find<QPushButton>(window, sheet)->isEnabled());
    // The slot is called directly, bypassing the disabled button, to show it opens nothing while
    // CurrentId is empty.
    window.sbut2Click();
    QCOMPARE(opened, 0);
    QVERIFY(CurrentId.isEmpty());
    // Five level rows and the second degree's "双".
    auto* levels = find<FlatGrid>(window, "dtlXL1");
    QCOMPARE(levels->rowCount(), 5);
    QCOMPARE(levels->cellText(4, Level::Name), QStringLiteral("博士"));
    QCOMPARE(find<FlatGrid>(window, "dtlXL2")->cellText(0, Second::Two), QStringLiteral("双"));
    QCOMPARE(find<FlatGrid>(window, "dtlDBZ")->rowCount(), 1);
    // Shown and hidden tool buttons: a personnel office keeps several applicants.
    for (const char* shown : {"c_tolnew", "c_save", "c_toldel", "c_tolfind", "c_tolML", "c_tolL",
                              "c_tolR", "c_tolMR", "c_toldataout", "c_tolexit"})
        QVERIFY2(!find<QToolButton>(window, shown)->isHidden(), shown);
    for (const char* hidden : {"c_tolprint", "c_tolpreview"})
        QVERIFY(find<QToolButton>(window, hidden)->isHidden());
    QVERIFY(find<QAction>(window, "actaddnew")->isEnabled());
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    // Registered work windows are global and would outlive this test's fixture.
    UnregisterWorkWindows();
}

void DossierTest::firstSaveInsertsThenUpdates() {
    Fixture fixture;
    QStringList opened;
    RegisterWorkWindow(QStringLiteral("Tfrm_cointrod"), [&opened](QWidget*) {
        opened << QStringLiteral("cointrod %1 %2").arg(WindowMode).arg(CurrentId.size());
    });
    Tfrm_grzl window;
    // A name with quotes, a semicolon and a comment marker has to come back from the database
    // character for character.
    fillValidDossier(window, QStringLiteral("O'Neil \"张\"; --"),
                     QStringLiteral("350102198001011233"));
    find<QLineEdit>(window, "edt_Kjal")->setText(QStringLiteral(" 成本核算案例 "));
    // SaveDossier takes the mode it is in; 0 inserts. A successful insert switches the window to
    // mode 1, so the next save updates.
    QVERIFY(window.SaveDossier(window.saveMode()));
    QCOMPARE(window.saveMode(), 1);
    const QString id = CurrentId;
    QCOMPARE(id.size(), 32);

    DirectDatabase db;
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 1);
    const QVariantList row =
        db.rows(QStringLiteral("select f_id,f_year,f_name,f_trade,f_zcengagetime,f_kjzwxz,"
                               "f_pg,f_area,f_dwxz from t_grzl"))
            .value(0);
    QCOMPARE(row.value(0).toString(), id);
    QCOMPARE(row.value(1).toString(), Year);
    QCOMPARE(row.value(2).toString(), QStringLiteral("O'Neil \"张\"; --"));
    // Fields nobody touched are stored as the window's defaults: an empty trade and engagement
    // time, "-1" for an unselected post type, "0" for no exception, the default area and
    // unit-nature code "01".
    QCOMPARE(row.value(3).toString(), QString());
    QCOMPARE(row.value(4).toString(), QString());
    QCOMPARE(row.value(5).toString(), QStringLiteral("-1"));
    QCOMPARE(row.value(6).toString(), QStringLiteral("0"));
    QCOMPARE(row.value(7).toString(), QStringLiteral("省直"));
    QCOMPARE(row.value(8).toString(), QStringLiteral("01"));
    QCOMPARE(
        db.value(QStringLiteral("select f_year from t_grzlother where f_id=?"), {id}).toString(),
        Year);
    QCOMPARE(
        db.value(QStringLiteral("select f_title from t_kjal where f_id=? and f_year=?"), {id, Year})
            .toString(),
        QStringLiteral("成本核算案例"));

    for (const char* sheet : {"sbut1", "sbut2", "sbut3", "sbut4"})
        QVERIFY(find<QPushButton>(window, sheet)->isEnabled());
    // While Tfrm_cointrod is open WindowMode is 3 and CurrentId carries the 32-character id; the
    // mode is back to 0 once it returns.
    find<QPushButton>(window, "sbut2")->click();
    QCOMPARE(opened, QStringList({QStringLiteral("cointrod 3 32")}));
    QCOMPARE(WindowMode, quint8(0));

    // The second save updates the same applicant, also through Ctrl+S.
    find<QLineEdit>(window, "edtname")->setText(QStringLiteral("李四"));
    // The save action is the one bound to Ctrl+S; this update must not add rows to any of the
    // three tables.
    find<QAction>(window, "actsave")->trigger();
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 1);
    QCOMPARE(db.count(QStringLiteral("t_grzlother")), 1);
    QCOMPARE(db.count(QStringLiteral("t_kjal")), 1);
    QCOMPARE(db.value(QStringLiteral("select f_name from t_grzl where f_id=?"), {id}).toString(),
             QStringLiteral("李四"));
    // The in-memory applicant list follows the save without a reload.
    QCOMPARE(window.applicantList().RecordCount(), 1);
    QCOMPARE(window.applicantList().FieldByName(QStringLiteral("f_name")).AsString(),
             QStringLiteral("李四"));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    UnregisterWorkWindows();
}

void DossierTest::storedValuesAndDisplayRules() {
    Fixture fixture;
    // Stored codes are shown through the window's display rules. An empty sex shows 女 and an empty
    // current title 审计师, "-1" shows no post type, unit-nature code "05" shows as 民营企业, and f_pg
    // "2" shows the 年限破格 entry.
    storeApplicant(
        1, QStringLiteral("王五"), QStringLiteral("350102198001011233"),
        QStringLiteral("f_sex,f_nowzc,f_kjzwxz,f_trade,f_zcengagetime,f_borndate,f_area,f_dwlb,"
                       "f_dwjb,f_dwxz,f_bm,f_pg,f_pgtj,F_oldzc,f_result,f_ksyxstarttime,"
                       "f_ksyxendtime,f_worktime"),
        {QString(), QString(), QStringLiteral("-1"), QStringLiteral("旧行业"),
         QStringLiteral("旧聘任"), QStringLiteral("19800101"), QStringLiteral("福州市"),
         QStringLiteral("企业单位"), QStringLiteral("小型企业"), QStringLiteral("05"),
         QStringLiteral("手填部门"), QStringLiteral("2"), QStringLiteral("01,03"),
         QStringLiteral("统计师"), QStringLiteral("66.5"), QStringLiteral("200605"),
         QStringLiteral("201105"), QStringLiteral("00000000")});
    storeEducation(1);
    Tfrm_grzl window;
    // Loading a stored applicant puts the window in update mode with that applicant's id.
    QCOMPARE(window.saveMode(), 1);
    QCOMPARE(CurrentId, hexId(1));
    QCOMPARE(find<QComboBox>(window, "cmbsex")->currentText(), QStringLiteral("女"));
    QCOMPARE(find<QComboBox>(window, "cmbnowzc")->currentText(), QStringLiteral("审计师"));
    QCOMPARE(find<QComboBox>(window, "cmbKjzwxz")->currentIndex(), -1);
    QCOMPARE(find<QDateEdit>(window, "dateborn")->date(), QDate(1980, 1, 1));
    QCOMPARE(find<QComboBox>(window, "cmbarea")->currentText(), QStringLiteral("福州市"));
    QCOMPARE(find<QComboBox>(window, "cmbdwlb")->currentText(), QStringLiteral("企业单位"));
    QCOMPARE(find<QComboBox>(window, "cmbXdwjb")->currentText(), QStringLiteral("小型企业"));
    QCOMPARE(find<QComboBox>(window, "acmbDwxz")->currentText(), QStringLiteral("民营企业"));
    QCOMPARE(find<QComboBox>(window, "cmbDept")->currentText(), QStringLiteral("手填部门"));
    QCOMPARE(find<QComboBox>(window, "cmbpg")->currentText(), QStringLiteral("是(年限破格)"));
    QCOMPARE(find<PopupEdit>(window, "dpePGTJ")->text(), QStringLiteral("01,03"));
    QVERIFY(find<PopupEdit>(window, "dpePGTJ")->isEnabled());
    QCOMPARE(find<QComboBox>(window, "cmbOldZC")->currentText(), QStringLiteral("统计师"));
    // The score shows its two decimals.
    QCOMPARE(find<QLineEdit>(window, "edtresult")->text(), QStringLiteral("66.50"));
    // A stored date nobody entered shows no date, and the save asks for one.
    auto* workStart = find<QDateEdit>(window, "dtpworktime");
    QVERIFY(workStart->text().isEmpty());
    // The first save stops at the rule for the work-start date, before anything is written.
    QVERIFY(!window.SaveDossier(window.saveMode()));
    QCOMPARE(fixture.env.prompter.texts().last(), QStringLiteral("参加工作时间不能为空"));
    workStart->setDate(QDate(1999, 7, 1));

    // The second save overwrites the stored trade and engagement time with the empty values the
    // window holds.
    QVERIFY(window.SaveDossier(window.saveMode()));
    DirectDatabase db;
    const QVariantList row =
        db.rows(QStringLiteral("select f_trade,f_zcengagetime,f_kjzwxz,f_sex,f_ksyxstarttime,"
                               "f_ksyxendtime,f_dwxz,f_pgtj,f_worktime from t_grzl"))
            .value(0);
    // The validity months are worked out again from the pass certificate at every save.
    QCOMPARE(row,
             QVariantList({QString(), QString(), QStringLiteral("-1"), QStringLiteral("女"),
                           QStringLiteral("200501"), QStringLiteral("200712"), QStringLiteral("05"),
                           QStringLiteral("01,03"), QStringLiteral("19990701")}));
    // A companion row appears for an applicant that had none.
    QCOMPARE(db.count(QStringLiteral("t_grzlother")), 1);
}

void DossierTest::failingBasicDataIsReported() {
    Fixture fixture;
    {
        DirectDatabase db;
        QVERIFY(CreateRefusingTrigger(db, QStringLiteral("refuse"),
                                      QStringLiteral("before insert on t_grzl"),
                                      QStringLiteral("refused")));
    }
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    // Filling a school in level row 2 makes the save write an education row as well, so all four
    // tables can be checked as empty.
    find<FlatGrid>(window, "dtlXL1")->setCellText(2, Level::School, QStringLiteral("厦门大学"));
    QVERIFY(!window.SaveDossier(window.saveMode()));
    // A failed first save leaves the window a new dossier: no id, mode 0 and the sheet buttons
    // still off.
    QCOMPARE(window.saveMode(), 0);
    QVERIFY(CurrentId.isEmpty());
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    QCOMPARE(fixture.env.prompter.messages[0].caption, QStringLiteral("提示信息"));
    QVERIFY(!find<QPushButton>(window, "sbut1")->isEnabled());
    DirectDatabase db;
    for (const char* table : {"t_grzl", "t_grzlother", "t_kjal", "t_edu"})
        QCOMPARE(db.count(QLatin1String(table)), 0);
}

void DossierTest::typedTextCannotChangeTheStatement_data() {
    QTest::addColumn<QString>("cutField");
    QTest::addColumn<QString>("cutText");
    QTest::addColumn<QString>("nextField");
    QTest::addColumn<QString>("storedCut");
    // The box keeps its first 15 (or 80) code units: the emoji's first half stays alone.
    QTest::newRow("mobile, then certificate")
        << QStringLiteral("edthandset") << QStringLiteral("13900000000123😀")
        << QStringLiteral("edtzccode") << QStringLiteral("13900000000123") + QChar(0xFFFD);
    QTest::newRow("address, then department")
        << QStringLiteral("edtaddress") << QString(79, QChar(u'址')) + QStringLiteral("😀")
        << QStringLiteral("cmbDept") << QString(79, QChar(u'址')) + QChar(0xFFFD);
}

void DossierTest::typedTextCannotChangeTheStatement() {
    QFETCH(QString, cutField);
    QFETCH(QString, cutText);
    QFETCH(QString, nextField);
    QFETCH(QString, storedCut);
    Fixture fixture;
    storeApplicant(1, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    storeEducation(1);
    storeApplicant(2, QStringLiteral("李四"), QStringLiteral("350102198001015678"));
    {
        DirectDatabase db;
        // An applicant of another year, which the save of the shown one must not touch.
        QVERIFY(db.exec(QStringLiteral("insert into t_grzl(f_id,f_year,f_name) values(?,?,?)"),
                        {hexId(3), QStringLiteral("2025"), QStringLiteral("王五")}));
    }
    Tfrm_grzl window;
    QCOMPARE(CurrentId, hexId(1));
    // Text holding a comma, a column assignment and an embedded NUL is typed into the next field.
    // The stored value further down shows it with the NUL dropped and the rest kept as plain text.
    const QString attack =
        QStringLiteral(",f_name=char(80,87,78) ") + QChar(0) + QStringLiteral("rest");
    auto* cut = find<QLineEdit>(window, cutField.toLatin1().constData());
    cut->setText(cutText);
    // Checks that the typed text was really cut inside the emoji before saving.
    QCOMPARE(cut->text().size(), cut->maxLength());
    QVERIFY(cut->text().back().isHighSurrogate());
    // cmbDept is an editable combo, so its text is set rather than chosen from the list.
    if (nextField == QLatin1String("cmbDept"))
        find<QComboBox>(window, "cmbDept")->setCurrentText(attack);
    else
        find<QLineEdit>(window, nextField.toLatin1().constData())->setText(attack);
    QVERIFY(window.SaveDossier(window.saveMode()));

    DirectDatabase db;
    // Every applicant keeps its name, whatever the typed text contained.
    QCOMPARE(db.rows(QStringLiteral("select f_id,f_name from t_grzl order by f_id")),
             QList<QVariantList>({{hexId(1), QStringLiteral("张三")},
                                  {hexId(2), QStringLiteral("李四")},
                                  {hexId(3), QStringLiteral("王五")}}));
    const QString cutColumn = cutField == QLatin1String("edthandset") ? QStringLiteral("f_handset")
                                                                      : QStringLiteral("f_address");
    const QString nextColumn = nextField == QLatin1String("cmbDept")
                                   ? QStringLiteral("f_bm")
                                   : QStringLiteral("f_zclettercode");
    QCOMPARE(
        db.rows(QStringLiteral("select %1,%2 from t_grzl where f_id=?").arg(cutColumn, nextColumn),
                {hexId(1)}),
        QList<QVariantList>({{storedCut, QStringLiteral(",f_name=char(80,87,78) rest")}}));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void DossierTest::failingPartStoresNothing_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("stored");
    // Each row makes one table refuse one kind of write. New rows fill a fresh dossier and stored
    // rows change an applicant already saved. The article row refuses only rows with f_bj '2'.
    QTest::newRow("new, companion row") << "before insert on t_grzlother" << QString() << false;
    QTest::newRow("new, case title") << "before insert on t_kjal" << QString() << false;
    QTest::newRow("new, education") << "before insert on t_edu" << QString() << false;
    QTest::newRow("new, articles") << "before insert on t_art"
                                   << "new.f_bj='2'" << false;
    QTest::newRow("stored, case title") << "before update on t_kjal" << QString() << true;
    QTest::newRow("stored, education") << "before delete on t_edu" << QString() << true;
    QTest::newRow("stored, works") << "before update on t_art" << QString() << true;
}

void DossierTest::failingPartStoresNothing() {
    QFETCH(QString, trigger);
    QFETCH(QString, condition);
    QFETCH(bool, stored);
    Fixture fixture;
    QString before;
    if (stored) {
        // Seeds a case title, an education row and a companion row, so the save has to update or
        // delete them rather than insert.
        storeApplicant(1, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
        DirectDatabase db;
        QVERIFY(
            db.exec(QStringLiteral("insert into t_kjal(f_id,f_year,f_title) values(?,?,'旧标题')"),
                    {hexId(1), Year}));
        QVERIFY(db.exec(QStringLiteral("insert into t_edu(f_id,f_index,f_year,f_eduschool,"
                                       "f_specialty) values(?,3,?,'厦门大学','会计专业')"),
                        {hexId(1), Year}));
        QVERIFY(db.exec(QStringLiteral("insert into t_grzlother(f_id,f_year) values(?,?)"),
                        {hexId(1), Year}));
    }
    Tfrm_grzl window;
    if (!stored)
        fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    // Both cases add an article row, so a save also writes t_art.
    auto* articles = find<FlatGrid>(window, "dtlWZ");
    const int row = articles->appendRow();
    articles->setCellText(row, Works::Index, QStringLiteral("1"));
    articles->setCellText(row, Works::Title, QStringLiteral("一篇文章"));
    articles->setCellText(row, Works::Publication, QStringLiteral("<<会计研究>>"));
    find<QLineEdit>(window, "edtname")->setText(QStringLiteral("新名字"));
    find<QLineEdit>(window, "edt_Kjal")->setText(QStringLiteral("新标题"));
    find<FlatGrid>(window, "dtlXL1")->setCellText(2, Level::School, QStringLiteral("福州大学"));
    const int modeBefore = window.saveMode();
    const QString idBefore = CurrentId;

    DirectDatabase db;
    // One row that concatenates all five tables, so a single comparison tells whether any part of
    // a failed save was left behind.
    const QString everything = QStringLiteral(
        "select (select group_concat(f_id||f_name) from t_grzl),"
        " (select group_concat(f_id) from t_grzlother), (select group_concat(f_title) from t_kjal),"
        " (select group_concat(f_eduschool) from t_edu), (select group_concat(f_subject) from "
        "t_art)");
    const QList<QVariantList> storedBefore = db.rows(everything);
    QVERIFY(CreateRefusingTrigger(db, QStringLiteral("refuse"), trigger, QStringLiteral("refused"),
                                  condition));
    // The refusing trigger is created after the snapshot, so the snapshot holds what was stored
    // before the save.
    QVERIFY(!window.SaveDossier(window.saveMode()));

    QCOMPARE(db.rows(everything), storedBefore);
    QCOMPARE(fixture.env.prompter.texts(),
             QStringList({QStringLiteral("保存失败，本次的内容都没有保存。原因：refused")}));
    // After the failure the window keeps its mode, its id, what was typed and the added article
    // row.
    QCOMPARE(window.saveMode(), modeBefore);
    QCOMPARE(CurrentId, idBefore);
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), QStringLiteral("新名字"));
    QCOMPARE(find<QLineEdit>(window, "edt_Kjal")->text(), QStringLiteral("新标题"));
    QCOMPARE(articles->rowCount(), 1);
    // The sheet buttons stay on only for an applicant that was already stored.
    QCOMPARE(find<QPushButton>(window, "sbut1")->isEnabled(), stored);

    // Once the cause is gone the same dossier is stored whole.
    QVERIFY(DropRefusingTrigger(db, QStringLiteral("refuse"), trigger));
    QVERIFY(window.SaveDossier(window.saveMode()));
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 1);
    QCOMPARE(db.value(QStringLiteral("select f_title from t_kjal")).toString(),
             QStringLiteral("新标题"));
    // The article row, refused before, is stored by the second save with f_bj '2'.
    QCOMPARE(db.value(QStringLiteral("select count(*) from t_art where f_bj='2'")).toInt(), 1);
}

void DossierTest::lockedDatabaseReportedOnce() {
    Fixture fixture;
    storeApplicant(1, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    const auto saved = TDbConnect::CommandTimeout();
    // A short command timeout makes the lock show up within 200 ms; the old value is restored
    // after the block.
    TDbConnect::SetCommandTimeout(std::chrono::milliseconds(200));
    const QString locked = QStringLiteral("数据库正被其他程序占用，请稍后再试");
    // The server lets others read what a workstation holds for writing: there only the save
    // meets the lock.
    const QStringList readRefused = TestOnServer() ? QStringList() : QStringList({locked});
    QVERIFY(
        DirectDatabase().exec(QStringLiteral("insert into t_edu(f_id,f_index,f_year,f_eduschool,"
                                             "f_specialty) values(?,3,?,'厦门大学','会计专业')"),
                              {hexId(1), Year}));
    {
        // Only one of the two lock holders exists, chosen by the kind of database. Leaving the
        // block destroys it and releases the lock before the last window opens.
        std::optional<DirectDatabase> file;
        std::optional<RefusedWrite> server;
        if (TestOnServer()) {
            server.emplace(Refusal::Locked, QString());
        } else {
            file.emplace();
            // The exclusive transaction holds the lock until the rollback below.
            QVERIFY(file->exec(QStringLiteral("begin exclusive")));
        }
        Tfrm_grzl window;
        QCOMPARE(fixture.env.prompter.texts(), readRefused);
        QVERIFY(!window.SaveDossier(window.saveMode()));
        QCOMPARE(
            fixture.env.prompter.texts(),
            readRefused +
                QStringList({QStringLiteral("保存失败，本次的内容都没有保存。原因：") + locked}));
        if (file)
            QVERIFY(file->exec(QStringLiteral("rollback")));
    }
    TDbConnect::SetCommandTimeout(saved);
    // With the lock gone the applicant loads again, and opening adds no message to the ones
    // counted so far.
    Tfrm_grzl window;
    QCOMPARE(CurrentId, hexId(1));
    QCOMPARE(fixture.env.prompter.messages.size(), readRefused.size() + 1);
}

// The connection to the server breaks off in the middle of a save: nothing of it is stored,
// the user is told so, the window keeps what was typed, and the next save stores it whole.
void DossierTest::lostConnectionKeepsTheDossier() {
    if (!TestOnServer())
        QSKIP("about the server's connection");
    Fixture fixture;
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    find<FlatGrid>(window, "dtlXL1")->setCellText(2, Level::School, QStringLiteral("厦门大学"));
    DirectDatabase db;
    // The trigger ends the backend it runs in, which is the window's own connection, so the save
    // loses its connection in the middle of writing the companion row.
    QVERIFY(db.exec(QStringLiteral(
        "create function break_off() returns trigger language plpgsql as "
        "$$ begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$")));
    QVERIFY(db.exec(QStringLiteral("create trigger break_off before insert on t_grzlother "
                                   "for each row execute function break_off()")));
    QVERIFY(!window.SaveDossier(window.saveMode()));
    const QStringList texts = fixture.env.prompter.texts();
    QCOMPARE(texts.size(), 1);
    // Only the start of the text is fixed; the rest describes the server.
    QVERIFY2(texts.first().startsWith(
                 QStringLiteral("保存失败，本次的内容都没有保存。原因：与数据库服务器“")),
             qPrintable(texts.first()));
    // The applicant row written before the companion row was not kept either.
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 0);
    QCOMPARE(window.saveMode(), 0);
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), QStringLiteral("张三"));

    QVERIFY(db.exec(QStringLiteral("drop trigger break_off on t_grzlother")));
    QVERIFY(window.SaveDossier(window.saveMode()));
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 1);
    QCOMPARE(db.count(QStringLiteral("t_grzlother")), 1);
}

// Two workstations show the same applicant: the first save is stored, the second is refused
// with the time of the first, stores nothing and keeps what its user typed; reopened, it
// saves again.
void DossierTest::secondWorkstationsSaveRefused() {
    Fixture fixture;
    storeApplicant(1, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    QVERIFY(
        DirectDatabase().exec(QStringLiteral("insert into t_edu(f_id,f_index,f_year,f_eduschool,"
                                             "f_specialty) values(?,3,?,'厦门大学','会计专业')"),
                              {hexId(1), Year}));
    // Both windows load applicant 1 before either one saves.
    Tfrm_grzl first;
    Tfrm_grzl second;
    find<QLineEdit>(first, "edtname")->setText(QStringLiteral("张三丰"));
    QVERIFY(first.SaveDossier(first.saveMode()));
    find<QLineEdit>(second, "edtname")->setText(QStringLiteral("张三石"));
    QVERIFY(!second.SaveDossier(second.saveMode()));
    const QStringList texts = fixture.env.prompter.texts();
    QCOMPARE(texts.size(), 1);
    // The refusal is anchored at both ends and carries the time of the first save as yyyy-MM-dd
    // hh:mm:ss.
    static const QRegularExpression refusal(
        QStringLiteral("^保存失败，本次的内容都没有保存。原因：该申报人的资料已被其他用户修改"
                       "（\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d），请重新打开后再保存$"));
    QVERIFY2(refusal.match(texts.first()).hasMatch(), qPrintable(texts.first()));
    QCOMPARE(DirectDatabase().value(QStringLiteral("select f_name from t_grzl")).toString(),
             QStringLiteral("张三丰"));
    QCOMPARE(find<QLineEdit>(second, "edtname")->text(), QStringLiteral("张三石"));
    // The first saves again without being refused by its own save.
    QVERIFY(first.SaveDossier(first.saveMode()));
    // A window opened after the first save loads the current row and may save over it.
    Tfrm_grzl reopened;
    find<QLineEdit>(reopened, "edtname")->setText(QStringLiteral("张三石"));
    QVERIFY(reopened.SaveDossier(reopened.saveMode()));
    QCOMPARE(DirectDatabase().value(QStringLiteral("select f_name from t_grzl")).toString(),
             QStringLiteral("张三石"));
}

void DossierTest::cascades_data() {
    // Each row chooses an area and a unit category, then expects the category list, the number of
    // departments, the department shown first and the grade list the category brings.
    QTest::addColumn<bool>("emptyAreas");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<int>("departments");
    QTest::addColumn<QString>("firstDepartment");
    QTest::addColumn<QStringList>("grades");

    const QStringList plain = {QStringLiteral("行政单位"), QStringLiteral("事业单位"),
                               QStringLiteral("企业单位")};
    const QStringList officeGrades = {QStringLiteral("厅级"), QStringLiteral("处级"),
                                      QStringLiteral("科级"), QStringLiteral("股")};
    const QStringList enterpriseGrades = {
        QStringLiteral("大型企业（本部）"),   QStringLiteral("大型企业（子公司）"),
        QStringLiteral("大型企业（其他）"),   QStringLiteral("中型企业（本部）"),
        QStringLiteral("中型企业（子公司）"), QStringLiteral("小型企业"),
        QStringLiteral("会计师事务所")};
    QTest::newRow("provincial institution")
        << false << "省直"
        << "事业单位" << plain << 10 << "省财政厅职改办" << officeGrades;
    QTest::newRow("provincial enterprise")
        << false << "省直"
        << "企业单位" << plain << 12 << "兴业银行职改办" << enterpriseGrades;
    QTest::newRow("central units")
        << false << "中直在闽单位"
        << "中直企业"
        << QStringList(
               {QStringLiteral("中直事业"), QStringLiteral("中直企业"), QStringLiteral("中直行政")})
        << 1 << "省人事厅" << enterpriseGrades;
    QTest::newRow("city") << false << "福州市"
                          << "行政单位" << plain << 1 << "福州市职改办" << officeGrades;
    // Without any area rows the category list still offers the three plain categories and a single
    // department.
    QTest::newRow("no areas") << true << QString() << "企业单位" << plain << 1 << "职改办"
                              << enterpriseGrades;
}

void DossierTest::cascades() {
    QFETCH(bool, emptyAreas);
    QFETCH(QString, area);
    QFETCH(QString, category);
    QFETCH(QStringList, categories);
    QFETCH(int, departments);
    QFETCH(QString, firstDepartment);
    QFETCH(QStringList, grades);
    Fixture fixture;
    if (emptyAreas) {
        DirectDatabase db;
        // Emptying t_area before the window opens leaves the area combo with no entries.
        QVERIFY(db.exec(QStringLiteral("delete from t_area")));
    }
    Tfrm_grzl window;
    auto* areas = find<QComboBox>(window, "cmbarea");
    if (emptyAreas)
        QCOMPARE(areas->count(), 0);
    else
        choose(areas, area);
    auto* kinds = find<QComboBox>(window, "cmbdwlb");
    QCOMPARE(entries(kinds), categories);
    choose(kinds, category);
    auto* depts = find<QComboBox>(window, "cmbDept");
    QCOMPARE(depts->count(), departments);
    QCOMPARE(depts->currentText(), firstDepartment);
    // The department combo stays editable, so a department outside the list can be typed.
    QVERIFY(depts->isEditable());
    QCOMPARE(entries(find<QComboBox>(window, "cmbXdwjb")), grades);
}

void DossierTest::exceptionalAdmissionConditions() {
    Fixture fixture;
    Tfrm_grzl window;
    window.show();
    auto* pg = find<QComboBox>(window, "cmbpg");
    auto* picker = find<PopupEdit>(window, "dpePGTJ");
    auto* grid = find<QTableWidget>(window, "dtlPGTJ");
    QVERIFY(!picker->isEnabled());
    // Six conditions, each row showing its code in column 0 and a tick box in column 2.
    QCOMPARE(grid->rowCount(), 6);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("01、"));

    choose(pg, QStringLiteral("是(学历破格)"));
    QVERIFY(picker->isEnabled());
    QVERIFY(picker->text().isEmpty());
    picker->showPopup();
    QVERIFY(picker->isPoppedUp());
    // Rows 2 and 0 are ticked in that order, yet the text comes out as "01,03": the codes of the
    // ticked rows in row order.
    grid->item(2, 2)->setCheckState(Qt::Checked);
    grid->item(0, 2)->setCheckState(Qt::Checked);
    picker->hidePopup();
    QCOMPARE(picker->text(), QStringLiteral("01,03"));

    // Reopening ticks exactly the conditions of the text.
    grid->item(4, 2)->setCheckState(Qt::Checked);
    picker->showPopup();
    QCOMPARE(grid->item(0, 2)->checkState(), Qt::Checked);
    QCOMPARE(grid->item(2, 2)->checkState(), Qt::Checked);
    QCOMPARE(grid->item(4, 2)->checkState(), Qt::Unchecked);
    picker->hidePopup();

    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    QVERIFY(window.SaveDossier(window.saveMode()));
    DirectDatabase db;
    QCOMPARE(db.value(QStringLiteral("select f_pgtj from t_grzl")).toString(),
             QStringLiteral("01,03"));
    // The 学历破格 choice is stored as f_pg "1".
    QCOMPARE(db.value(QStringLiteral("select f_pg from t_grzl")).toString(), QStringLiteral("1"));

    // 否 clears and disables the picker; choosing a yes answer again does not bring the old text
    // back.
    choose(pg, QStringLiteral("否"));
    QVERIFY(!picker->isEnabled());
    QVERIFY(picker->text().isEmpty());
    choose(pg, QStringLiteral("是(年限破格)"));
    QVERIFY(picker->isEnabled());
    QVERIFY(picker->text().isEmpty());
}

void DossierTest::educationMappingAndEditing() {
    Fixture fixture;
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("350102198001011233"));
    {
        DirectDatabase db;
        const QString insert = QStringLiteral(
            "insert into "
            "t_edu(f_id,f_year,f_index,f_edulevel,f_specialty,f_specialtysub,f_eduschool,f_edutime,"
            "f_edulettercode,f_issecondedu,f_isecon) values(?,?,?,?,?,?,?,?,?,?,?)");
        // f_index 3 goes to level row 2 (rows count from 0), and f_isecon '1' shows as "True" in
        // the economics column.
        QVERIFY(db.exec(insert, {hexId(1), Year, 3, QStringLiteral("本科学历和学位"),
                                 QStringLiteral("会计专业"), QStringLiteral("4"),
                                 QStringLiteral("厦门大学"), QStringLiteral("20020701"),
                                 QStringLiteral("B-1"), QStringLiteral("0"), QStringLiteral("1")}));
        // The rows with index 0 and index 7 both carry the second-degree flag; the grid shows the
        // one with index 7, so 旧校 never appears.
        QVERIFY(db.exec(insert,
                        {hexId(1), Year, 0, QStringLiteral("硕士学位"), QStringLiteral("金融专业"),
                         QStringLiteral("3"), QStringLiteral("旧校"), QStringLiteral("20050701"),
                         QString(), QStringLiteral("1"), QStringLiteral("0")}));
        // A later row for the same place overwrites the earlier one.
        QVERIFY(db.exec(insert, {hexId(1), Year, 7, QStringLiteral("本科学历"),
                                 QStringLiteral("法学专业"), QStringLiteral("4"),
                                 QStringLiteral("福州大学"), QStringLiteral("20060701"),
                                 QStringLiteral("S-2"), QStringLiteral("1"), QStringLiteral("0")}));
    }
    Tfrm_grzl window;
    window.show();
    auto* levels = find<FlatGrid>(window, "dtlXL1");
    auto* second = find<FlatGrid>(window, "dtlXL2");
    QCOMPARE(levels->cellText(2, Level::School), QStringLiteral("厦门大学"));
    QCOMPARE(levels->cellText(2, Level::Graduated), QStringLiteral("2002-07-01"));
    QCOMPARE(levels->cellText(2, Level::Economics), QStringLiteral("True"));
    QCOMPARE(levels->cellText(0, Level::School), QString());
    QCOMPARE(second->cellText(0, Second::Level), QStringLiteral("本科"));
    QCOMPARE(second->cellText(0, Second::School), QStringLiteral("福州大学"));
    QCOMPARE(second->cellText(0, Second::Certificate), QStringLiteral("S-2"));

    // The degree entries follow the focused level row.
    levels->setCurrentCell(3, Level::School);
    QCOMPARE(levels->pickList(Level::Degree),
             QStringList({QStringLiteral("硕士学历和学位"), QStringLiteral("硕士学历"),
                          QStringLiteral("硕士学位")}));
    levels->setCurrentCell(4, Level::School);
    QCOMPARE(levels->pickList(Level::Degree), QStringList({QStringLiteral("博士学位")}));

    // Typing a speciality through the cell editor appends "专业" once.
    levels->setFocus();
    levels->setCurrentCell(0, Level::Specialty);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : levels->viewport()->findChildren<QLineEdit*>()) {
        if (open->isVisible())
            editor = open;
    }
    QVERIFY(editor);
    editor->setText(QStringLiteral("会计"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(levels->cellText(0, Level::Specialty), QStringLiteral("会计专业"));
    // setCellText does not go through the editor, so cellEdited is emitted by hand. Text already
    // ending in 专业 is left as it is.
    levels->setCellText(1, Level::Specialty, QStringLiteral("审计专业"));
    Q_EMIT levels->cellEdited(1, Level::Specialty);
    QCOMPARE(levels->cellText(1, Level::Specialty), QStringLiteral("审计专业"));

    // The level of the second degree chooses its degree entries: 本科 offers three and 其他 none.
    second->setCellText(0, Second::Level, QStringLiteral("本科"));
    Q_EMIT second->cellEdited(0, Second::Level);
    QCOMPARE(second->pickList(Second::Degree).size(), 3);
    second->setCellText(0, Second::Level, QStringLiteral("其他"));
    Q_EMIT second->cellEdited(0, Second::Level);
    QVERIFY(second->pickList(Second::Degree).isEmpty());

    // A row with only a date is not stored; the others are, with their mapping.
    levels->setCellText(4, Level::Graduated, QStringLiteral("2010-07-01"));
    QVERIFY(window.SaveDossier(window.saveMode()));
    DirectDatabase db;
    const auto rows = db.rows(
        QStringLiteral("select f_index,f_edulevel,f_eduschool,f_edutime,f_issecondedu,f_isecon,"
                       "f_specialty from t_edu where f_id=? order by f_index"),
        {hexId(1)});
    // Rows 0 and 1 of the level grid are stored as indexes 1 and 2, the school row as 3, and the
    // second-degree row at index 6. Row 4 and the index-0 row are gone.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].value(0).toInt(), 1);
    QCOMPARE(rows[0].value(6).toString(), QStringLiteral("会计专业"));
    QCOMPARE(rows[1].value(0).toInt(), 2);
    QCOMPARE(rows[2].mid(0, 6),
             QVariantList({3, QStringLiteral("本科学历和学位"), QStringLiteral("厦门大学"),
                           QStringLiteral("20020701"), QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(rows[3].mid(0, 6),
             QVariantList({6, QStringLiteral("本科学历"), QStringLiteral("福州大学"),
                           QStringLiteral("20060701"), QStringLiteral("1"), QStringLiteral("0")}));
}

void DossierTest::educationRewrittenInOneTransaction() {
    Fixture fixture;
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    auto* levels = find<FlatGrid>(window, "dtlXL1");
    levels->setCellText(2, Level::School, QStringLiteral("厦门大学"));
    QVERIFY(window.SaveDossier(window.saveMode()));
    DirectDatabase db;
    QCOMPARE(db.count(QStringLiteral("t_edu")), 1);
    // Only the insert for index 4 (level row 3) is refused, so the rewrite fails after the row for
    // index 3 has already been written.
    QVERIFY(CreateRefusingTrigger(db, QStringLiteral("refuse"),
                                  QStringLiteral("before insert on t_edu"),
                                  QStringLiteral("refused"), QStringLiteral("new.f_index = 4")));
    levels->setCellText(2, Level::School, QStringLiteral("福州大学"));
    levels->setCellText(3, Level::School, QStringLiteral("北京大学"));
    // The result is not checked; the table below shows the outcome.
    window.SaveDossier(window.saveMode());
    // The failing insert undid the whole rewrite: the stored education is still there.
    QCOMPARE(db.rows(QStringLiteral("select f_eduschool from t_edu")),
             QList<QVariantList>({{QStringLiteral("厦门大学")}}));
}

void DossierTest::navigationStates() {
    Fixture fixture;
    // Short cards are enough here because loading checks nothing.
    storeApplicant(1, QStringLiteral("甲"), QStringLiteral("3501"));
    storeApplicant(2, QStringLiteral("乙"), QStringLiteral("3502"));
    storeApplicant(3, QStringLiteral("丙"), QStringLiteral("3503"));
    Tfrm_grzl window;
    auto name = [&window] { return find<QLineEdit>(window, "edtname")->text(); };
    QCOMPARE(window.navState(), 2);
    QCOMPARE(name(), QStringLiteral("甲"));
    QVERIFY(!find<QToolButton>(window, "c_tolML")->isEnabled());
    QVERIFY(find<QToolButton>(window, "c_tolR")->isEnabled());

    // Each step is a MoveRecord code, the nav state expected after it and the name shown. The
    // codes trace as 1 first, 2 previous, 3 next and 4 last. The states are 2 on the first record,
    // 3 in between and 4 on the last. Previous on the first record and next on the last stay where
    // they are.
    const QList<std::tuple<int, int, QString>> steps = {
        {2, 2, QStringLiteral("甲")}, {3, 3, QStringLiteral("乙")}, {3, 4, QStringLiteral("丙")},
        {3, 4, QStringLiteral("丙")}, {2, 3, QStringLiteral("乙")}, {2, 2, QStringLiteral("甲")},
        {4, 4, QStringLiteral("丙")}, {1, 2, QStringLiteral("甲")}};
    for (const auto& [how, state, shown] : steps) {
        window.MoveRecord(how);
        QCOMPARE(window.navState(), state);
        QCOMPARE(name(), shown);
        QCOMPARE(window.saveMode(), 1);
    }
    window.MoveRecord(4);
    QVERIFY(!find<QToolButton>(window, "c_tolR")->isEnabled());
    QVERIFY(!find<QToolButton>(window, "c_tolMR")->isEnabled());
    QVERIFY(find<QToolButton>(window, "c_tolL")->isEnabled());
}

// 下条 and 末条 are off on the only applicant and on the last one, however it was reached.
void DossierTest::nextAndLastOffOnTheLastApplicant() {
    Fixture fixture;
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("110102110211"));
    const auto enabled = [](Tfrm_grzl& window) {
        QList<bool> states;
        for (const char* button : {"c_tolML", "c_tolL", "c_tolR", "c_tolMR"})
            states << find<QToolButton>(window, button)->isEnabled();
        return states;
    };
    {
        // With a single applicant all four moves are off.
        Tfrm_grzl window;
        QCOMPARE(enabled(window), QList<bool>({false, false, false, false}));
    }
    storeApplicant(2, QStringLiteral("张三"), QStringLiteral("440102"));
    storeApplicant(3, QStringLiteral("李四"), QStringLiteral("350102"));
    Tfrm_grzl window;
    QCOMPARE(enabled(window), QList<bool>({false, false, true, true}));
    // The steps run inside the find window's modal loop, which trigger starts. The window stays
    // open after OK, so exit has to close it before trigger returns.
    WhenModalShown([](QDialog* finder) {
        Child<QLineEdit>(finder, QStringLiteral("edtfindname"))->setText(QStringLiteral("张"));
        Child<QPushButton>(finder, QStringLiteral("butok"))->click();
        Child<QPushButton>(finder, QStringLiteral("butexit"))->click();
    });
    find<QAction>(window, "actfind")->trigger();
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), QStringLiteral("张三"));
    // The expected states put 张三, whose card 440102 sorts after 110102110211 and 350102, last in
    // the list.
    QCOMPARE(enabled(window), QList<bool>({true, true, false, false}));
}

void DossierTest::findByNameAndCard_data() {
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("shown");
    // A name matches on any part of it, while a card matches only from its start. "0211" occurs
    // inside 王五's card but not at its start, so 王五 stays shown. Empty text and an unknown name
    // also leave the first applicant shown.
    QTest::newRow("part of the name") << true << "三"
                                      << "张三";
    QTest::newRow("card prefix") << false << "3501"
                                 << "李四";
    QTest::newRow("card infix is no match") << false << "0211"
                                            << "王五";
    QTest::newRow("empty text") << true << ""
                                << "王五";
    QTest::newRow("no such name") << true << "赵"
                                  << "王五";
}

void DossierTest::findByNameAndCard() {
    QFETCH(bool, byName);
    QFETCH(QString, search);
    QFETCH(QString, shown);
    Fixture fixture;
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("110102110211"));
    storeApplicant(2, QStringLiteral("张三"), QStringLiteral("440102"));
    storeApplicant(3, QStringLiteral("李四"), QStringLiteral("350102"));
    Tfrm_grzl window;
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), QStringLiteral("王五"));
    WhenModalShown([&](QDialog* finder) {
        QCOMPARE(finder->windowTitle(), QStringLiteral("个人资料查找"));
        if (byName) {
            Child<QLineEdit>(finder, QStringLiteral("edtfindname"))->setText(search);
        } else {
            // Choosing the card search turns off the name box.
            Child<QRadioButton>(finder, QStringLiteral("rdbutcard"))->click();
            QVERIFY(!Child<QLineEdit>(finder, QStringLiteral("edtfindname"))->isEnabled());
            Child<QLineEdit>(finder, QStringLiteral("edtfindcard"))->setText(search);
        }
        Child<QPushButton>(finder, QStringLiteral("butok"))->click();
        QVERIFY(finder->isVisible()); // the find window stays open
        Child<QPushButton>(finder, QStringLiteral("butexit"))->click();
    });
    find<QAction>(window, "actfind")->trigger();
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), shown);
    // Both the shown name and the current record of the applicant list follow the find.
    QCOMPARE(window.applicantList().FieldByName(QStringLiteral("f_name")).AsString(), shown);
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void DossierTest::deletingTheOnlyApplicant() {
    Fixture fixture;
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("350102"));
    {
        DirectDatabase db;
        QVERIFY(db.exec(QStringLiteral("insert into t_edu(f_id,f_year,f_index) values(?,?,1)"),
                        {hexId(1), Year}));
    }
    Tfrm_grzl window;
    QCOMPARE(window.saveMode(), 1);
    // The question the delete button asks, with the caption and flags the prompter has to receive.
    const ScriptedPrompter::Message question = {
        QStringLiteral("确实要删除“王五”（身份证号 350102）的全部资料吗？删除后不能恢复。"),
        QStringLiteral("提示信息"), 4};
    // No keeps the dossier.
    find<QToolButton>(window, "c_toldel")->click();
    // No answer is queued, and the dossier stays.
    QCOMPARE(fixture.env.prompter.texts(), QStringList({question.text}));
    QCOMPARE(fixture.env.prompter.messages[0].caption, question.caption);
    QCOMPARE(fixture.env.prompter.messages[0].flags, question.flags);
    QCOMPARE(window.saveMode(), 1);
    QCOMPARE(DirectDatabase().count(QStringLiteral("t_grzl")), 1);

    // A delete the database refuses keeps the dossier and says why.
    {
        DirectDatabase db;
        QVERIFY(CreateRefusingTrigger(db, QStringLiteral("keep"),
                                      QStringLiteral("before delete on t_edu"),
                                      QStringLiteral("学历不能删除")));
    }
    // The trigger refuses only the education rows, yet the applicant row stays too, so the delete
    // is not done in part.
    fixture.env.prompter.answers.enqueue(BoxAnswer::Yes);
    find<QToolButton>(window, "c_toldel")->click();
    QCOMPARE(fixture.env.prompter.texts().last(), QStringLiteral("资料没有删除：学历不能删除"));
    QCOMPARE(window.saveMode(), 1);
    QCOMPARE(DirectDatabase().count(QStringLiteral("t_grzl")), 1);
    {
        DirectDatabase db;
        QVERIFY(DropRefusingTrigger(db, QStringLiteral("keep"),
                                    QStringLiteral("before delete on t_edu")));
    }
    // Earlier messages are cleared so that the count below holds only the last question.
    fixture.env.prompter.messages.clear();

    fixture.env.prompter.answers.enqueue(BoxAnswer::Yes);
    find<QToolButton>(window, "c_toldel")->click();
    // A successful delete leaves the window as in an empty year: mode 0, nav state 1, no id and
    // empty boxes.
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    QCOMPARE(window.saveMode(), 0);
    QCOMPARE(window.navState(), 1);
    QVERIFY(CurrentId.isEmpty());
    QVERIFY(find<QLineEdit>(window, "edtname")->text().isEmpty());
    QVERIFY(window.applicantList().IsEmpty());
    DirectDatabase db;
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 0);
    QCOMPARE(db.count(QStringLiteral("t_edu")), 0);
}

void DossierTest::worksCellRules_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // Journal names are trimmed and wrapped in << >>, and a half-wrapped name is completed.
    // Journal numbers get "CN" and book numbers "ISBN" in front unless already there. Book titles
    // are wrapped too, while publishers and article titles are left alone.
    QTest::newRow("journal") << "dtlDBZ" << int(Works::Publication) << " 中国会计 "
                             << "<<中国会计>>";
    QTest::newRow("journal half bracketed") << "dtlWZ" << int(Works::Publication) << "<<财务与会计"
                                            << "<<财务与会计>>";
    QTest::newRow("journal bracketed") << "dtlWZ" << int(Works::Publication) << "<<会计研究>>"
                                       << "<<会计研究>>";
    QTest::newRow("journal number") << "dtlWZ" << int(Works::Number) << "11-1234"
                                    << "CN11-1234";
    QTest::newRow("journal number with CN") << "dtlDBZ" << int(Works::Number) << "CN11-1234"
                                            << "CN11-1234";
    QTest::newRow("book title") << "dtlZZ" << int(Works::Title) << "成本会计"
                                << "<<成本会计>>";
    QTest::newRow("book number") << "dtlZZ" << int(Works::Number) << "7-5005-1234-5"
                                 << "ISBN7-5005-1234-5";
    QTest::newRow("book publisher untouched")
        << "dtlZZ" << int(Works::Publication) << "中国财政经济出版社"
        << "中国财政经济出版社";
    QTest::newRow("article title untouched") << "dtlWZ" << int(Works::Title) << "论成本"
                                             << "论成本";
}

void DossierTest::worksCellRules() {
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    Fixture fixture;
    Tfrm_grzl window;
    auto* works = Child<FlatGrid>(&window, grid);
    // Only the representative work grid starts with a row; the article and book grids get one
    // appended.
    const int row = works->rowCount() > 0 ? 0 : works->appendRow();
    works->setCellText(row, column, typed);
    Q_EMIT works->cellEdited(row, column);
    QCOMPARE(works->cellText(row, column), result);
}

void DossierTest::addWorksRowNumbering_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<bool>("lastTitled");
    QTest::addColumn<QString>("added"); // empty: no row added
    // A new row takes the lowest missing number: 1,2,4 gives 3, 1,2,3 gives 4 and no rows gives 1.
    // lastTitled sets every row's title, so in the last row there is a single untitled row and
    // nothing is added.
    QTest::newRow("no rows") << QStringList() << true << "1";
    QTest::newRow("gap") << QStringLiteral("1,2,4").split(u',') << true << "3";
    QTest::newRow("no gap") << QStringLiteral("1,2,3").split(u',') << true << "4";
    QTest::newRow("last row untitled") << QStringList({QStringLiteral("1")}) << false << QString();
}

void DossierTest::addWorksRowNumbering() {
    QFETCH(QStringList, numbers);
    QFETCH(bool, lastTitled);
    QFETCH(QString, added);
    Fixture fixture;
    Tfrm_grzl window;
    auto* articles = find<FlatGrid>(window, "dtlWZ");
    for (const QString& number : numbers) {
        const int row = articles->appendRow();
        articles->setCellText(row, Works::Index, number);
        articles->setCellText(row, Works::Title, lastTitled ? QStringLiteral("题目") : QString());
    }
    find<QPushButton>(window, "wzAdd")->click();
    if (added.isEmpty()) {
        QCOMPARE(articles->rowCount(), numbers.size());
        return;
    }
    QCOMPARE(articles->rowCount(), numbers.size() + 1);
    const int last = articles->rowCount() - 1;
    QCOMPARE(articles->cellText(last, Works::Index), added);
    // The new row's journal starts as <<福建财会研究>>.
    QCOMPARE(articles->cellText(last, Works::Publication), QStringLiteral("<<福建财会研究>>"));
}

void DossierTest::contentButtonStoresRowAndOpensEditor() {
    Fixture fixture;
    QStringList opened;
    // The opener records the mode, row index, work kind and hint joined by "|", and opens nothing.
    RegisterWorkWindow(QStringLiteral("Tfrm_Edit"), [&opened](QWidget*) {
        opened << QStringList({QString::number(WindowMode), CurrentWorkIndex, CurrentWorkKind,
                               WorkContentHint})
                      .join(QLatin1Char('|'));
    });
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    QVERIFY(window.SaveDossier(window.saveMode()));
    find<QPushButton>(window, "wzAdd")->click();
    auto* articles = find<FlatGrid>(window, "dtlWZ");
    articles->setCellText(0, Works::Title, QStringLiteral("论'内部控制'"));
    articles->setCellText(0, Works::Date, QStringLiteral("2025-03-01"));
    articles->setCurrentCell(0, Works::Content);
    // Enter on the content cell stores the row before opening the editor: the title with its
    // quotes, the date as yyyymmdd, f_bj '2' and the login year.
    QTest::keyClick(articles, Qt::Key_Return);
    // A provincial-journal article opens without a journal number.
    QCOMPARE(opened, QStringList({QStringLiteral("0|1|2|提示：贴入内容")}));
    DirectDatabase db;
    QCOMPARE(
        db.rows(QStringLiteral("select f_index,f_subject,f_publication,f_pubtime,f_bj,f_year from "
                               "t_art where f_bj='2'")),
        QList<QVariantList>({{1, QStringLiteral("论'内部控制'"), QStringLiteral("<<福建财会研究>>"),
                              QStringLiteral("20250301"), QStringLiteral("2"), Year}}));

    // A book shows its own hint; the stored text of the row is kept by the next save.
    QVERIFY(db.exec(QStringLiteral("update t_art set f_art=? where f_bj='2'"),
                    {QByteArray("stored text")}));
    auto* books = find<FlatGrid>(window, "dtlZZ");
    find<QPushButton>(window, "zzAdd")->click();
    books->setCellText(0, Works::Title, QStringLiteral("<<成本会计>>"));
    books->setCellText(0, Works::Publication, QStringLiteral("中国财政经济出版社"));
    books->setCellText(0, Works::Number, QStringLiteral("ISBN7-5005-1234-5"));
    books->setCurrentCell(0, Works::Title);
    // Kind 3 is the book grid, which brings its own hint.
    window.OpenWorkContent(3);
    QCOMPARE(opened.last(), QStringLiteral("0|1|3|提示：只贴入简介和目录"));
    QVERIFY(window.SaveDossier(window.saveMode()));
    QCOMPARE(db.count(QStringLiteral("t_art")), 3); // representative work, article, book
    QCOMPARE(db.value(QStringLiteral("select f_art from t_art where f_bj='2'")).toByteArray(),
             QByteArray("stored text"));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    UnregisterWorkWindows();
}

void DossierTest::contentButtonChecks_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    // The checks stop at the first missing item: the title, then the journal, then the number. A
    // dossier that was never stored is refused even with every cell filled.
    QTest::newRow("no title") << true << ""
                              << "<<会计研究>>"
                              << "CN11-1"
                              << "标题没有，不能对内容操作";
    QTest::newRow("no journal") << true << "论文"
                                << ""
                                << "CN11-1"
                                << "刊物名称没有，不能对内容操作";
    QTest::newRow("no number") << true << "论文"
                               << "<<会计研究>>"
                               << ""
                               << "刊号没有，不能对内容操作";
    QTest::newRow("never saved") << false << "论文"
                                 << "<<会计研究>>"
                                 << "CN11-1"
                                 << "请先保存个人资料信息";
}

void DossierTest::contentButtonChecks() {
    QFETCH(bool, saved);
    QFETCH(QString, title);
    QFETCH(QString, journal);
    QFETCH(QString, number);
    QFETCH(QString, message);
    Fixture fixture;
    int opened = 0;
    RegisterWorkWindow(QStringLiteral("Tfrm_Edit"), [&opened](QWidget*) { ++opened; });
    Tfrm_grzl window;
    if (saved) {
        fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
        // The saved case stores the dossier first, so only the cell check can refuse.
        QVERIFY(window.SaveDossier(window.saveMode()));
    }
    auto* work = find<FlatGrid>(window, "dtlDBZ");
    work->setCellText(0, Works::Title, title);
    work->setCellText(0, Works::Publication, journal);
    work->setCellText(0, Works::Number, number);
    work->setCurrentCell(0, Works::Content);
    DirectDatabase db;
    const int stored = db.count(QStringLiteral("t_art"));
    window.OpenWorkContent(1);
    QCOMPARE(opened, 0);
    QCOMPARE(fixture.env.prompter.texts(), QStringList({message}));
    // A refused opening also writes nothing to t_art.
    QCOMPARE(db.count(QStringLiteral("t_art")), stored);
    UnregisterWorkWindows();
}

void DossierTest::worksDateRuleStopsOneGrid() {
    Fixture fixture;
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    auto* articles = find<FlatGrid>(window, "dtlWZ");
    // With login year 2026, the second row's 2027 date breaks the rule. The third row comes after
    // it in the same grid.
    const QList<QStringList> rows = {QStringLiteral("1|今年的文章|2026-12-01").split(u'|'),
                                     QStringLiteral("2|明年的文章|2027-01-01").split(u'|'),
                                     QStringLiteral("3|后面的文章|2020-01-01").split(u'|')};
    for (const QStringList& values : rows) {
        const int row = articles->appendRow();
        articles->setCellText(row, Works::Index, values[0]);
        articles->setCellText(row, Works::Title, values[1]);
        articles->setCellText(row, Works::Publication, QStringLiteral("<<会计研究>>"));
        articles->setCellText(row, Works::Date, values[2]);
    }
    // Without a journal the row is neither stored nor reported.
    const int untitled = articles->appendRow();
    articles->setCellText(untitled, Works::Index, QStringLiteral("4"));
    articles->setCellText(untitled, Works::Title, QStringLiteral("无刊物"));
    auto* books = find<FlatGrid>(window, "dtlZZ");
    books->appendRow();
    books->setCellText(0, Works::Index, QStringLiteral("1"));
    books->setCellText(0, Works::Title, QStringLiteral("<<成本会计>>"));
    books->setCellText(0, Works::Publication, QStringLiteral("出版社"));

    // The save still succeeds and reports the offending article once.
    QVERIFY(window.SaveDossier(window.saveMode()));
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    QCOMPARE(fixture.env.prompter.messages[0].text,
             QStringLiteral("明年的文章\r这篇论文发表的时间不符要求，不能使用！！！"));
    QCOMPARE(fixture.env.prompter.messages[0].caption, QStringLiteral("提示信息"));
    QCOMPARE(fixture.env.prompter.messages[0].flags, 64);
    DirectDatabase db;
    // Only the 2026 article of the article grid is stored, so the row after the offending one is
    // not. The book grid is stored as usual. Rows with an empty title are left out of the query.
    QCOMPARE(db.rows(QStringLiteral(
                 "select f_bj,f_subject from t_art where f_subject<>'' order by f_bj,f_index")),
             QList<QVariantList>({{QStringLiteral("1"), QStringLiteral("代表作")},
                                  {QStringLiteral("2"), QStringLiteral("今年的文章")},
                                  {QStringLiteral("3"), QStringLiteral("<<成本会计>>")}}));
}

void DossierTest::deleteWorksRowAtOnce() {
    Fixture fixture;
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    auto* articles = find<FlatGrid>(window, "dtlWZ");
    for (const char* title : {"第一篇", "第二篇"}) {
        find<QPushButton>(window, "wzAdd")->click();
        articles->setCellText(articles->rowCount() - 1, Works::Title, QString::fromUtf8(title));
    }
    QVERIFY(window.SaveDossier(window.saveMode()));
    DirectDatabase db;
    QCOMPARE(db.value(QStringLiteral("select count(*) from t_art where f_bj='2'")).toInt(), 2);
    articles->setCurrentCell(0, Works::Title);
    // A delete the database refuses keeps the row and says why.
    QVERIFY(CreateRefusingTrigger(db, QStringLiteral("keep"),
                                  QStringLiteral("before delete on t_art"),
                                  QStringLiteral("作品不能删除")));
    // The delete button removes the current row from the database at once, without a save, and
    // refuses it in the grid too when the database refuses.
    find<QPushButton>(window, "wzDel")->click();
    QCOMPARE(articles->rowCount(), 2);
    QCOMPARE(fixture.env.prompter.texts(),
             QStringList{QStringLiteral("这一行没有删除：作品不能删除")});
    QVERIFY(
        DropRefusingTrigger(db, QStringLiteral("keep"), QStringLiteral("before delete on t_art")));
    find<QPushButton>(window, "wzDel")->click();
    QCOMPARE(articles->rowCount(), 1);
    // Row 0 (第一篇) is gone and 第二篇 remains.
    QCOMPARE(db.rows(QStringLiteral("select f_subject from t_art where f_bj='2'")),
             QList<QVariantList>({{QStringLiteral("第二篇")}}));
}

// A cell still being typed when 保存 is clicked (a tool button takes no focus, so its editor
// stays open) is stored with the rest, whatever its editor.
void DossierTest::cellBeingTypedIsSaved_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::newRow("pick list") << int(Works::Authorship) << QStringLiteral("第一作者")
                               << QStringLiteral("f_place") << QStringLiteral("第一作者");
    QTest::newRow("text") << int(Works::Title) << QStringLiteral("资金集中管理研究")
                          << QStringLiteral("f_subject") << QStringLiteral("资金集中管理研究");
    QTest::newRow("date") << int(Works::Date) << QStringLiteral("2021-08-10")
                          << QStringLiteral("f_pubtime") << QStringLiteral("20210810");
}

void DossierTest::cellBeingTypedIsSaved() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    Fixture fixture;
    Tfrm_grzl window;
    fillValidDossier(window, QStringLiteral("张三"), QStringLiteral("350102198001011233"));
    // The first save stores the applicant, so the second one updates it.
    find<QToolButton>(window, "c_save")->click();
    QCOMPARE(window.saveMode(), 1);
    auto* work = find<FlatGrid>(window, "dtlDBZ");
    TypeIntoCell(*work, 0, column, typed, CellEditor::LeftOpen);
    // An index widget on the current cell shows the editor is still open when 保存 is clicked.
    QVERIFY(work->indexWidget(work->currentIndex()));
    find<QToolButton>(window, "c_save")->click();
    QVERIFY(!window.isModified());
    // The applicant has only the representative work row in t_art, so selecting by id reads that
    // row.
    QCOMPARE(DirectDatabase()
                 .value(QStringLiteral("select %1 from t_art where f_id=?").arg(field), {CurrentId})
                 .toString(),
             stored);
}

void DossierTest::twoApplicantsCreatedWithNew() {
    Fixture fixture;
    Tfrm_grzl window;
    const QString first = QStringLiteral("350102198001011233");
    const QString second = QStringLiteral("350102198506121235");
    fillValidDossier(window, QStringLiteral("张三"), first);
    find<QAction>(window, "actsave")->trigger();
    auto* note = find<QLabel>(window, "labSaved");
    // The saved note starts with 已保存 and a space and is cleared again by Ctrl+N and by a refused
    // save.
    QVERIFY2(note->text().startsWith(QStringLiteral("已保存 ")), qPrintable(note->text()));
    QVERIFY(!window.isModified());
    const QString firstId = CurrentId;

    // Ctrl+N starts a new dossier; retyping the first applicant's card does not overwrite it.
    find<QAction>(window, "actaddnew")->trigger();
    QCOMPARE(window.saveMode(), 0);
    QVERIFY(CurrentId.isEmpty());
    QVERIFY(find<QLineEdit>(window, "edtname")->text().isEmpty());
    QVERIFY(note->text().isEmpty());
    fillValidDossier(window, QStringLiteral("李四"), first);
    // The duplicate card is refused before anything is written, and the window keeps its changes.
    find<QToolButton>(window, "c_save")->click();
    QCOMPARE(fixture.env.prompter.texts(), QStringList({QStringLiteral("该身份证号码") + first +
                                                        QStringLiteral("已存在，不能新增!")}));
    QVERIFY(window.isModified());
    QVERIFY(note->text().isEmpty());

    // With its own card the second applicant is inserted beside the first.
    find<QLineEdit>(window, "edtcard")->setText(second);
    find<QToolButton>(window, "c_save")->click();
    // The count stays at 1: the second insert adds no message.
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    QVERIFY(CurrentId != firstId);
    DirectDatabase db;
    // Ordered by card, the first applicant comes before the second, whose id is the window's new
    // CurrentId.
    QCOMPARE(db.rows(QStringLiteral("select f_id,f_name,f_cardid from t_grzl order by f_cardid")),
             QList<QVariantList>({{firstId, QStringLiteral("张三"), first},
                                  {CurrentId, QStringLiteral("李四"), second}}));
    QCOMPARE(window.applicantList().RecordCount(), 2);
    // The new applicant is the last one: back and first are open, next and last are not.
    QVERIFY(find<QToolButton>(window, "c_tolL")->isEnabled());
    QVERIFY(!find<QToolButton>(window, "c_tolR")->isEnabled());
    find<QToolButton>(window, "c_tolML")->click();
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), QStringLiteral("张三"));
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
}

// 复制单位信息新增: a colleague's new dossier keeps the employer of the one shown and
// nothing personal; saved, it stores that employer.
void DossierTest::newDossierKeepingTheEmployer() {
    Fixture fixture;
    const QString first = QStringLiteral("350102198001011233");
    storeApplicant(1, QStringLiteral("张三"), first, QStringLiteral("f_bm,f_dwxz,f_sex,F_oldzc"),
                   {QStringLiteral("省教育厅职改办"), QStringLiteral("02"), QStringLiteral("女"),
                    QStringLiteral("经济师")});
    storeEducation(1);
    Tfrm_grzl window;
    // Area, category, department, unit nature, unit name, address, postal code, telephone and unit
    // grade. The combos are read by their current text, the line edits by their text.
    const QList<const char*> employerControls = {"cmbarea",       "cmbdwlb",      "cmbDept",
                                                 "acmbDwxz",      "edtworkdw",    "edtaddress",
                                                 "edtpostalcode", "edttelephone", "cmbXdwjb"};
    const auto employer = [&] {
        QStringList texts;
        for (const char* name : employerControls) {
            if (auto* combo = window.findChild<QComboBox*>(QLatin1String(name)))
                texts << combo->currentText();
            else
                texts << find<QLineEdit>(window, name)->text();
        }
        return texts;
    };
    const QStringList shown = employer();
    // Entries 1 to 3 show the stored category, the stored department, and unit-nature code "02"
    // shown as 事业单位.
    QCOMPARE(shown.mid(1, 3),
             (QStringList{QStringLiteral("事业单位"), QStringLiteral("省教育厅职改办"),
                          QStringLiteral("事业单位")}));
    const QString firstId = CurrentId;

    QCOMPARE(find<QAction>(window, "actaddnewunit")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The button shares its work with the action checked above, whose shortcut is Ctrl+Shift+N.
    find<QToolButton>(window, "c_tolnewunit")->click();
    QCOMPARE(window.saveMode(), 0);
    QVERIFY(CurrentId.isEmpty());
    QCOMPARE(employer(), shown);
    for (const char* personal : {"edtname", "edtcard", "edthandset", "edtNowBus", "edtzccode",
                                 "edtKSHGZH", "edtkjhao", "edtresult", "edt_Kjal"})
        QVERIFY2(find<QLineEdit>(window, personal)->text().isEmpty(), personal);
    for (const char* date : {"dtpworktime", "dtpbustime", "dtpkjtime"})
        QVERIFY2(find<QDateEdit>(window, date)->text().isEmpty(), date);
    // Sex goes back to the default 男 although the stored applicant was 女, and the former title has
    // no selection.
    QCOMPARE(find<QComboBox>(window, "cmbsex")->currentText(), QStringLiteral("男"));
    QCOMPARE(find<QComboBox>(window, "cmbOldZC")->currentIndex(), -1);
    QCOMPARE(find<FlatGrid>(window, "dtlDBZ")->cellText(0, Works::Title), QString());
    QCOMPARE(find<FlatGrid>(window, "dtlXL1")->cellText(3, Level::School), QString());
    // A dossier that kept the employer does not count as changed, so leaving it asks nothing.
    QVERIFY(!window.isModified());
    QVERIFY(fixture.env.prompter.messages.isEmpty());

    // The colleague's own data, typed as usual, is stored with the first one's employer.
    const QString second = QStringLiteral("350102198506121235");
    fillValidDossier(window, QStringLiteral("李四"), second, Employer::Kept);
    find<QAction>(window, "actsave")->trigger();
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    const QString columns = QStringLiteral("f_area,f_dwlb,f_bm,f_dwxz,f_workdw,f_address,"
                                           "f_postalcode,f_telephone,f_dwjb");
    DirectDatabase db;
    // The employer columns of the new row equal those of the first applicant.
    QCOMPARE(
        db.rows(QStringLiteral("select %1 from t_grzl where f_id=?").arg(columns), {CurrentId}),
        db.rows(QStringLiteral("select %1 from t_grzl where f_id=?").arg(columns), {firstId}));
    QCOMPARE(db.value(QStringLiteral("select f_name from t_grzl where f_id=?"), {CurrentId}),
             QVariant(QStringLiteral("李四")));
}

void DossierTest::leavingWithUnsavedChanges_data() {
    QTest::addColumn<QString>("name"); // typed over the stored name; "-": nothing typed
    // 0 queues no answer, for the row in which no question is asked.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    const QString ask = QStringLiteral("是否保存");
    QTest::newRow("yes saves and leaves")
        << "赵六" << int(BoxAnswer::Yes) << true << "赵六" << QStringList({ask});
    QTest::newRow("no leaves without saving")
        << "赵六" << int(BoxAnswer::No) << true << "王五" << QStringList({ask});
    QTest::newRow("cancel stays") << "赵六" << int(BoxAnswer::Cancel) << false << "王五"
                                  << QStringList({ask});
    QTest::newRow("yes stopped by a rule stays")
        << "" << int(BoxAnswer::Yes) << false << "王五"
        << QStringList({ask, QStringLiteral("姓名不能为空")});
    QTest::newRow("unchanged leaves at once") << "-" << 0 << true << "王五" << QStringList();
}

void DossierTest::leavingWithUnsavedChanges() {
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    Fixture fixture;
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("350102198001011233"));
    storeEducation(1);
    Tfrm_grzl window;
    QVERIFY(!window.isModified());
    // Only a real answer is queued, so the unchanged row's empty queue shows that no question was
    // asked.
    if (answer)
        fixture.env.prompter.answers.enqueue(answer);
    bool stillOpen = false;
    // RunModal shows the window modally and runs the steps inside its loop, so closing the window
    // ends it.
    RunModal(window, [&] {
        auto* box = find<QLineEdit>(window, "edtname");
        if (name != QLatin1String("-")) {
            box->selectAll();
            box->insert(name);
        }
        find<QToolButton>(window, "c_tolexit")->click();
        stillOpen = window.isVisible();
        // A window still open is closed with No queued; otherwise RunModal would not return.
        if (stillOpen) {
            // The close box asks the same question.
            fixture.env.prompter.answers.enqueue(BoxAnswer::No);
            window.close();
        }
    });
    QCOMPARE(stillOpen, !closed);
    const QStringList texts = fixture.env.prompter.texts();
    // Only the first messages are fixed. When the window stayed open, the last one is the close
    // box's question.
    QCOMPARE(texts.mid(0, messages.size()), messages);
    if (!closed)
        QCOMPARE(texts.last(), QStringLiteral("是否保存"));
    for (const auto& message : fixture.env.prompter.messages) {
        if (message.text == QStringLiteral("是否保存"))
            QCOMPARE(message.flags, int(BoxFlags::YesNoCancel));
        QCOMPARE(message.caption, QStringLiteral("提示信息"));
    }
    QCOMPARE(DirectDatabase().value(QStringLiteral("select f_name from t_grzl")).toString(),
             stored);
}

void DossierTest::movingToAnotherApplicantAsks() {
    Fixture fixture;
    storeApplicant(1, QStringLiteral("甲"), QStringLiteral("350102198001011233"));
    storeApplicant(2, QStringLiteral("乙"), QStringLiteral("350102198506121235"));
    storeEducation(1);
    Tfrm_grzl window;
    auto* name = find<QLineEdit>(window, "edtname");
    auto* next = find<QToolButton>(window, "c_tolR");
    name->setText(QStringLiteral("甲一"));
    // Cancel stays on the changed dossier.
    fixture.env.prompter.answers.enqueue(BoxAnswer::Cancel);
    next->click();
    QCOMPARE(name->text(), QStringLiteral("甲一"));
    // Yes saves it and moves on.
    fixture.env.prompter.answers.enqueue(BoxAnswer::Yes);
    next->click();
    QCOMPARE(name->text(), QStringLiteral("乙"));
    QCOMPARE(fixture.env.prompter.texts(),
             QStringList({QStringLiteral("是否保存"), QStringLiteral("是否保存")}));
    DirectDatabase db;
    QCOMPARE(db.value(QStringLiteral("select f_name from t_grzl where f_id=?"), {hexId(1)}),
             QVariant(QStringLiteral("甲一")));
    // A changed grid cell counts as a change; No moves on without saving it.
    find<FlatGrid>(window, "dtlXL1")->setCellText(0, Level::School, QStringLiteral("某中专"));
    fixture.env.prompter.answers.enqueue(BoxAnswer::No);
    find<QToolButton>(window, "c_tolML")->click();
    // Moving back shows 甲 as the Yes above saved it.
    QCOMPARE(name->text(), QStringLiteral("甲一"));
    QCOMPARE(fixture.env.prompter.messages.size(), 3);
    QCOMPARE(db.count(QStringLiteral("t_edu")), 1);
}

// The shown applicant goes into the chosen year with an edit made just before and the
// examination's validity of the admission rules; the dossier of the new year then opens with
// it and saves under the admission rules of that year.
void DossierTest::carryForwardToTheNextYear() {
    Fixture fixture;
    // The stored end month 202612 is replaced by the value the save works out, which the copy then
    // carries.
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("350102198001011233"),
                   QStringLiteral("f_ksyxendtime"), {QStringLiteral("202612")});
    storeEducation(1);
    {
        Tfrm_grzl window;
        find<QLineEdit>(window, "edtaddress")->setText(QStringLiteral("新地址1号"));
        fixture.env.prompter.answers.enqueue(BoxAnswer::Yes); // save the edit first
        // The queued number is the year the prompter returns to the carry-forward: 2027 when the
        // login year is 2026.
        fixture.env.prompter.numbers.enqueue(Year.toInt() + 1);
        find<QToolButton>(window, "c_tolnextyear")->click();
        QCOMPARE(
            fixture.env.prompter.texts(),
            QStringList({QStringLiteral("是否保存"),
                         QStringLiteral("已将1人的资料转入%1年度，请以%1年度登录后查看并保存。")
                             .arg(Year.toInt() + 1)}));
    }
    DirectDatabase db;
    const QString next = QString::number(Year.toInt() + 1);
    const QList<QVariantList> carried = db.rows(
        QStringLiteral("select f_id,f_address,f_ksyxendtime from t_grzl where f_year=?"), {next});
    QCOMPARE(carried.size(), 1);
    // The copy gets an id of its own, so the 2026 row stays as it was.
    QVERIFY(carried[0][0].toString() != hexId(1));
    QCOMPARE(carried[0][1].toString(), QStringLiteral("新地址1号"));
    // The examination's validity comes with the copy, worked out as the save worked it out.
    const QVariant saved =
        db.value(QStringLiteral("select f_ksyxendtime from t_grzl where f_id=?"), {hexId(1)});
    QVERIFY(!saved.toString().isEmpty());
    QCOMPARE(carried[0][2].toString(), saved.toString());

    // Logging in to 2027 makes the window load the carried row.
    LoginYear = next;
    fixture.env.prompter.messages.clear();
    Tfrm_grzl window;
    QCOMPARE(find<QLineEdit>(window, "edtname")->text(), QStringLiteral("王五"));
    find<QToolButton>(window, "c_save")->click();
    // The rules of the new year work out the examination's validity again.
    QVERIFY(!db.value(QStringLiteral("select f_ksyxendtime from t_grzl where f_year=?"), {next})
                 .toString()
                 .isEmpty());
}

void DossierTest::datesAsTyped_data() {
    QTest::addColumn<QString>("typed");
    // Dashes, slashes with or without zeros, points and eight digits are all accepted. A month of
    // 13, 30 February, 29 February of a common year and a bare year are refused.
    QTest::addColumn<QDate>("date"); // invalid: refused
    QTest::newRow("dashes") << "2007-07-01" << QDate(2007, 7, 1);
    QTest::newRow("slashes without zeros") << "2007/7/1" << QDate(2007, 7, 1);
    QTest::newRow("points") << "2007.07.01" << QDate(2007, 7, 1);
    QTest::newRow("eight digits") << "20070701" << QDate(2007, 7, 1);
    QTest::newRow("month 13") << "2007-13-01" << QDate();
    QTest::newRow("30 February") << "20070230" << QDate();
    QTest::newRow("year only") << "2007" << QDate();
    QTest::newRow("30 February with dashes") << "2007-02-30" << QDate();
    QTest::newRow("one-digit month and day") << "2007-2-3" << QDate(2007, 2, 3);
    QTest::newRow("29 February of a common year") << "2007/02/29" << QDate();
    QTest::newRow("leap day") << "2008-02-29" << QDate(2008, 2, 29);
}

void DossierTest::datesAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    Fixture fixture;
    Tfrm_grzl window;
    window.show();
    // The window has to be active so that moving focus away from the box takes the typed text.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The refusal quotes the typed text and lists the accepted forms; the field's label is put in
    // front of it.
    const QString refusal = QStringLiteral("“") + typed +
                            QStringLiteral("”不是有效的日期，未被采用。请按 2007-07-01、2007/7/1、"
                                           "2007.07.01 或 20070701 的样子输入。");

    // A date box: typed over its date, then left.
    auto* box = find<QDateEdit>(window, "dtpworktime");
    box->setDate(QDate(2001, 2, 3));
    box->setFocus();
    QTest::keyClicks(box, typed);
    find<QLineEdit>(window, "edtNowBus")->setFocus();
    // A refused text leaves the box at the date it had before, 2001-02-03.
    QCOMPARE(box->date(), date.isValid() ? date : QDate(2001, 2, 3));
    QCOMPARE(fixture.env.prompter.texts(),
             date.isValid() ? QStringList()
                            : QStringList({QStringLiteral("参加工作时间") + refusal}));

    // A date cell of the education grid: typed into its editor, then Enter.
    fixture.env.prompter.messages.clear();
    auto* levels = find<FlatGrid>(window, "dtlXL1");
    levels->setCellText(2, Level::Graduated, QStringLiteral("1999-07-01"));
    levels->setFocus();
    levels->setCurrentCell(2, Level::Graduated);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && levels->isAncestorOf(editor));
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // An accepted cell is shown as yyyy-MM-dd, and a refused one keeps 1999-07-01.
    QCOMPARE(levels->cellText(2, Level::Graduated),
             date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd"))
                            : QStringLiteral("1999-07-01"));
    QCOMPARE(fixture.env.prompter.texts(),
             date.isValid() ? QStringList() : QStringList({QStringLiteral("毕业时间") + refusal}));

    // An emptied cell stays empty.
    levels->setCurrentCell(1, Level::Graduated);
    editor = QApplication::focusWidget();
    // Enter in the editor of an empty cell leaves it empty instead of filling in a date.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(levels->cellText(1, Level::Graduated), QString());
}

void DossierTest::enterLeavesADateBox() {
    Fixture fixture;
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* born = find<QDateEdit>(window, "dateborn");
    born->setFocus();
    QTest::keyClicks(born, QStringLiteral("1980/3/5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter takes the typed date and moves focus on to the area combo.
    QCOMPARE(QApplication::focusWidget(), find<QComboBox>(window, "cmbarea"));
    QCOMPARE(born->date(), QDate(1980, 3, 5));
}

void DossierTest::typingOverTheSelectedScore() {
    Fixture fixture;
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* score = find<QLineEdit>(window, "edtresult");
    // An empty score shows as 0.00, and typing over the selection replaces it.
    QCOMPARE(score->text(), QStringLiteral("0.00"));
    score->setFocus();
    score->selectAll();
    QTest::keyClicks(score, QStringLiteral("66.5"));
    QCOMPARE(score->text(), QStringLiteral("66.5"));
    // A third decimal and a second point are still refused.
    QTest::keyClicks(score, QStringLiteral("0.7"));
    QCOMPARE(score->text(), QStringLiteral("66.50"));
    score->setText(QStringLiteral("66.5"));
    score->setFocus();
    // Leaving the box pads 66.5 to two decimals.
    find<QLineEdit>(window, "edtKSHGZH")->setFocus();
    QCOMPARE(score->text(), QStringLiteral("66.50"));
}

void DossierTest::storedExceptionAnswerOutsideTheList() {
    Fixture fixture;
    // "7" is not one of the exception entries.
    storeApplicant(1, QStringLiteral("王五"), QStringLiteral("350102"), QStringLiteral("f_pg"),
                   {QStringLiteral("7")});
    Tfrm_grzl window;
    auto* pg = find<QComboBox>(window, "cmbpg");
    // The window shows no entry at all instead of picking the closest one, and the condition
    // picker stays off.
    QCOMPARE(pg->currentIndex(), -1);
    QCOMPARE(pg->currentText(), QString());
    QVERIFY(!find<PopupEdit>(window, "dpePGTJ")->isEnabled());
}

QTEST_MAIN(DossierTest)
#include "DossierTest.moc"
