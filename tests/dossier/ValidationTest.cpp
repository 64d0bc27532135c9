// The admission rules of the dossier, driven through the real window: what is typed, which
// boxes come up in which order, and what the database holds afterwards.

#include "DossierGrids.h"
#include "FlatGrid.h"
#include "ModalDriver.h"
#include "OptionalDateBox.h"
#include "PopupEdit.h"
#include "Prompter.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmgrzl.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace DossierGrids;

using Arrange = std::function<void(Tfrm_grzl&)>;
// Registering the std::function type lets it serve as a QTest data column and be read back with
// QFETCH. Without this, addColumn<Arrange> would not compile.
Q_DECLARE_METATYPE(Arrange)

namespace {

// The login year that the years rule counts from. For example, a title dated 2003 gives the 3
// years shown in question(3).
const QString Year = QStringLiteral("2006");
// The caption of the plain and information boxes. The years question is recorded with an empty
// caption instead.
const QString Caption = QStringLiteral("提示信息");

// Two stored applicants of the year; the window opens on the first by card number.
const QString StoredId = QStringLiteral("00000000000000000000000000000001");
// Ends in an upper-case X, so the rows that lower-case it test how a card differing only in the
// letter case is matched.
const QString StoredCard = QStringLiteral("35010219700101101X");
// The second stored applicant, used for the duplicate-card cases in both modes.
const QString OtherCard = QStringLiteral("350102197502021232");
// Has the check character 3 that the wrong-check-character row names for its first 17 digits, and
// an odd 17th digit, which the sex question reads as male.
const QString NewCard = QStringLiteral("350102198001011233");

// Marks a save of the stored applicant: the post date is no rule's business.
const QDate MarkerDate(2001, 2, 3);

// Looks up a child of the window by object name, taking a plain C string so table rows can name
// controls briefly.
template <class T> T* find(Tfrm_grzl& window, const char* name) {
    return Child<T>(&window, QLatin1String(name));
}

QLineEdit* edit(Tfrm_grzl& window, const char* name) {
    return find<QLineEdit>(window, name);
}

// If the text is missing, QVERIFY2 records a failure and returns from this helper with the combo
// unchanged. Emitting activated by hand runs whatever the window attached to a user's pick, since
// setCurrentIndex alone does not emit it.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Builds the same flags|caption|text form that recorded() produces, with flag 0.
QString ok(const QString& text) {
    return QStringLiteral("0|") + Caption + QLatin1Char('|') + text;
}

// Same form as ok(), with flag 64.
QString info(const QString& text) {
    return QStringLiteral("64|") + Caption + QLatin1Char('|') + text;
}

// Flag 4 and no caption; %1 is the number of years the rule counted.
QString question(int years) {
    return QStringLiteral(
               "4||你的有效参评时间只有%1年，你不能参加高级会计师资格评审，数据是否保存！")
        .arg(years);
}

// What the card check says about an 18-character number, with what a valid one looks like.
QString cardFinding(const QString& finding) {
    // Every finding about an 18-character card is followed by the same explanation of the valid
    // form.
    return ok(finding + QStringLiteral("有效的18位身份证号码由17位数字和1位校验码（数字或X）组成，"
                                       "第7至14位是出生日期，例如 11010519491231002X。"));
}

// arg(card, bySex, chosen) fills %1, %2 and %3, so %2, the sex read from the card, appears in both
// the statement and the offer.
QString sexQuestion(const QString& card, const QString& bySex, const QString& chosen) {
    return QStringLiteral("4|") + Caption +
           QStringLiteral("|身份证号码%1的第17位表明性别是“%2”，而性别选的是“%3”。"
                          "是否把性别改为“%2”？")
               .arg(card, bySex, chosen);
}

// Flattens each recorded box into one string so whole sequences, including their order, compare
// with a single QCOMPARE.
QStringList recorded(const ScriptedPrompter& prompter) {
    QStringList result;
    for (const auto& m : prompter.messages)
        result << QString::number(m.flags) + QLatin1Char('|') + m.caption + QLatin1Char('|') +
                      m.text;
    return result;
}

// Writes one complete applicant straight into the database: basic data with sex 男 and fixed dates,
// one education row and one representative work. No t_grzlother row is written, so that table
// starts empty.
void storeApplicant(DirectDatabase& db, const QString& id, const QString& name,
                    const QString& card) {
    // f_bustime is stored as 20080301, which differs from the marker date that rules() uses to
    // tell a completed save from a refused one.
    QVERIFY(db.exec(
        QStringLiteral("insert into t_grzl(f_id,f_year,f_name,f_cardid,f_bm,f_workdw,f_postalcode,"
                       "f_area,f_address,f_dwlb,f_telephone,f_handset,f_zclettercode,"
                       "f_nowbusiness,f_result,f_hgzHao,F_kjzhao,f_zcvalitime,f_pg,f_nowzc,f_sex,"
                       "f_worktime,f_bustime,F_kjztime) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'男','19950701',"
                       "'20080301','19950701')"),
        {id,
         Year,
         name,
         card,
         QStringLiteral("省财政厅职改办"),
         QStringLiteral("财政厅"),
         QStringLiteral("350001"),
         QStringLiteral("省直"),
         QStringLiteral("福州市中山路1号"),
         QStringLiteral("事业单位"),
         QStringLiteral("0591-1234567"),
         QStringLiteral("13900000000"),
         QStringLiteral("ZC-1"),
         QStringLiteral("科长"),
         QStringLiteral("61.00"),
         QStringLiteral("FJ0512345"),
         QStringLiteral("KJ-1"),
         QStringLiteral("20000101"),
         QStringLiteral("0"),
         QStringLiteral("会计师")}));
    // An education row at index 3 with school, speciality and date, so the education rule of a
    // stored dossier passes.
    QVERIFY(db.exec(QStringLiteral("insert into t_edu(f_id,f_year,f_index,f_edulevel,f_specialty,"
                                   "f_eduschool,f_edutime,f_issecondedu) "
                                   "values(?,?,3,?,?,?,?,'0')"),
                    {id, Year, QStringLiteral("本科学历"), QStringLiteral("会计专业"),
                     QStringLiteral("厦门大学"), QStringLiteral("19920701")}));
    // A representative work with every part filled, so a stored dossier passes the works rules
    // until a case empties a cell.
    QVERIFY(db.exec(QStringLiteral("insert into t_art(f_id,f_year,f_index,f_subcn,f_subject,"
                                   "f_publication,f_pubtime,f_place,f_bj) "
                                   "values(?,?,1,?,?,?,?,?,'1')"),
                    {id, Year, QStringLiteral("CN35-1001"), QStringLiteral("论成本控制"),
                     QStringLiteral("<<福建财会研究>>"), QStringLiteral("20050301"),
                     QStringLiteral("独著")}));
}

// Every field a new dossier needs, filled so that each rule passes.
void fillNewDossier(Tfrm_grzl& window) {
    // Each value below is one that the rules table accepts. A case then spoils one or two of them
    // to trigger a single rule.
    edit(window, "edtname")->setText(QStringLiteral("张三"));
    // A unique card, valid in form and check character, whose 17th digit agrees with the default
    // sex, so no box comes up.
    edit(window, "edtcard")->setText(NewCard);
    // Area and unit category go through choose(), so the window reacts as it would to a pick. The
    // department only has its text set.
    choose(find<QComboBox>(window, "cmbarea"), QStringLiteral("省直"));
    choose(find<QComboBox>(window, "cmbdwlb"), QStringLiteral("事业单位"));
    find<QComboBox>(window, "cmbDept")->setCurrentText(QStringLiteral("省财政厅职改办"));
    edit(window, "edtworkdw")->setText(QStringLiteral("财政厅"));
    edit(window, "edtpostalcode")->setText(QStringLiteral("350001"));
    edit(window, "edtaddress")->setText(QStringLiteral("福州市中山路1号"));
    edit(window, "edttelephone")->setText(QStringLiteral("0591-1234567"));
    edit(window, "edthandset")->setText(QStringLiteral("13900000000"));
    auto* levels = find<FlatGrid>(window, "dtlXL1");
    // Row 2 needs both school and speciality; the required-fields cases show that a school without
    // a speciality counts for nothing.
    levels->setCellText(2, Level::School, QStringLiteral("厦门大学"));
    levels->setCellText(2, Level::Specialty, QStringLiteral("会计专业"));
    // A title from 2000 is old enough for the 2006 evaluation year, so the years question does not
    // come up.
    find<QDateEdit>(window, "dtpzctime")->setDate(QDate(2000, 1, 1));
    find<QDateEdit>(window, "dtpworktime")->setDate(QDate(1996, 7, 1));
    // Overwritten by MarkerDate in rules(); it matters only in the tests that store the dossier
    // without the marker.
    find<QDateEdit>(window, "dtpbustime")->setDate(QDate(2010, 3, 1));
    find<QDateEdit>(window, "dtpkjtime")->setDate(QDate(1996, 7, 1));
    edit(window, "edtzccode")->setText(QStringLiteral("ZC-2"));
    edit(window, "edtNowBus")->setText(QStringLiteral("科长"));
    // Score 61.00 with a 9-character certificate of 05 passes the agreement rule and stores months
    // 200501 to 200712, which is the default of addCase.
    edit(window, "edtresult")->setText(QStringLiteral("61.00"));
    edit(window, "edtKSHGZH")->setText(QStringLiteral("FJ0512345"));
    edit(window, "edtkjhao")->setText(QStringLiteral("KJ-2"));
}

// Sets the text of a line edit found by name.
void setText(Tfrm_grzl& window, const char* name, const QString& text) {
    edit(window, name)->setText(text);
}

// Captures the name pointer, which must outlive the returned step. Every call here passes a string
// literal.
Arrange text(const char* name, const QString& value) {
    return [name, value](Tfrm_grzl& window) { setText(window, name, value); };
}

// Captures all four values by copy, so the step can run after the data function has returned.
Arrange cell(const char* grid, int row, int column, const QString& value) {
    return
        [=](Tfrm_grzl& window) { find<FlatGrid>(window, grid)->setCellText(row, column, value); };
}

// Runs the steps in order. This matters where a later step undoes part of an earlier one, such as
// clearing the doctorate's date after doctorate().
Arrange all(const QList<Arrange>& steps) {
    return [steps](Tfrm_grzl& window) {
        for (const Arrange& step : steps)
            step(window);
    };
}

// Picks the exceptional-admission answer first, then types the conditions. In the table, "01,03"
// counts as two conditions, "01" and "02" as one, and blanks as none.
Arrange exception(const QString& answer, const QString& conditions) {
    return [=](Tfrm_grzl& window) {
        choose(find<QComboBox>(window, "cmbpg"), answer);
        find<PopupEdit>(window, "dpePGTJ")->setText(conditions);
    };
}

// Sets the named date box to 1 June of the year, so only the year varies between cases.
Arrange date(const char* name, int year) {
    return [=](Tfrm_grzl& window) { find<QDateEdit>(window, name)->setDate(QDate(year, 6, 1)); };
}

// A doctorate in education row 4 with school, speciality and date. It lifts the years question for
// a 2003 title, but not for a 2005 one.
Arrange doctorate() {
    return all({cell("dtlXL1", 4, Level::School, QStringLiteral("北京大学")),
                cell("dtlXL1", 4, Level::Specialty, QStringLiteral("会计专业")),
                cell("dtlXL1", 4, Level::Graduated, QStringLiteral("2004-07-01"))});
}

// Sets a former title and its number. With a blank number, the former title is ignored by the
// years rule.
Arrange formerTitle(const QString& code) {
    return [=](Tfrm_grzl& window) {
        find<QComboBox>(window, "cmbOldZC")->setCurrentText(QStringLiteral("经济师"));
        setText(window, "edtoldzccode", code);
    };
}

// Clears an optional date box, which the focus table uses to trigger the work-date rules.
Arrange emptyDate(const char* name) {
    return [=](Tfrm_grzl& window) { find<OptionalDateBox>(window, name)->setEmpty(); };
}

// An editable combo shows its edit text, so that text is cleared. A non-editable one is cleared by
// selecting no item.
Arrange emptyCombo(const char* name) {
    return [=](Tfrm_grzl& window) {
        auto* combo = find<QComboBox>(window, name);
        if (combo->isEditable())
            combo->setEditText(QString());
        else
            combo->setCurrentIndex(-1);
    };
}

// A complete article, so that the works rule of the required fields passes whatever the
// representative work holds.
Arrange article() {
    // Appends one complete article, so the rule requiring at least one complete work, article or
    // book is met by it. The representative-work rules then speak for themselves.
    return [](Tfrm_grzl& window) {
        auto* articles = find<FlatGrid>(window, "dtlWZ");
        const int row = articles->appendRow();
        articles->setCellText(row, Works::Index, QStringLiteral("1"));
        articles->setCellText(row, Works::Title, QStringLiteral("论预算"));
        articles->setCellText(row, Works::Publication, QStringLiteral("<<会计研究>>"));
        articles->setCellText(row, Works::Number, QStringLiteral("CN11-1"));
    };
}

// Leaves the filled dossier as it is, for the cases that expect a plain save.
Arrange none() {
    return [](Tfrm_grzl&) {};
}

// One case of the rules table.
void addCase(const char* name, bool stored, const Arrange& arrange, const QStringList& messages,
             bool saved, const QList<int>& answers = {},
             const QStringList& months = {QStringLiteral("200501"), QStringLiteral("200712")}) {
    // The parameter order differs from the column order, but the stream order here matches the
    // columns declared in rules_data, which the row requires.
    QTest::newRow(name) << stored << arrange << answers << messages << saved << months;
}

} // namespace

// QTest runs init before each test function and before each data row of one, and cleanup after it.
// Every row therefore starts with two freshly stored applicants.
class ValidationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void birthDateOnLeavingTheCard_data();
    void birthDateOnLeavingTheCard();
    void certificateOnLeavingItsBox_data();
    void certificateOnLeavingItsBox();
    void anotherWindowTakingTheFocusIsNoExit();
    void sexAskedOnceAndCorrected();
    void sexQuestionThenSaveByClickOrKey_data();
    void sexQuestionThenSaveByClickOrKey();
    void focusOnTheNamedControl_data();
    void focusOnTheNamedControl();

private:
    // Held by pointer so the environment can be built in init and torn down in cleanup for every
    // row. Its prompter records the boxes and supplies the queued answers.
    std::unique_ptr<TestEnvironment> env_;
};

// After this, t_grzl holds exactly two applicants. The refusal checks compare against that count
// of 2.
void ValidationTest::init() {
    env_ = std::make_unique<TestEnvironment>();
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    LoginYear = Year;
    DirectDatabase db;
    // Stored under StoredId, the applicant the window is expected to open on.
    storeApplicant(db, StoredId, QStringLiteral("王五"), StoredCard);
    storeApplicant(db, QStringLiteral("00000000000000000000000000000002"), QStringLiteral("李四"),
                   OtherCard);
}

void ValidationTest::cleanup() {
    env_.reset();
}

// Each row says whether the stored applicant or a new dossier is saved, how the form is spoiled,
// which answers to give, which boxes must come up in order, whether a row is written, and the
// months stored.
void ValidationTest::rules_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("months");

    // The message used for each length the form rule refuses, and for an empty card.
    const QString badForm = ok(QStringLiteral("该身份证号码不符合规划，不能新增!"));
    const QString mismatch = ok(QStringLiteral("考试成绩与考试合格证号不相符"));
    const QString noName = ok(QStringLiteral("姓名不能为空"));

    // Baselines: an untouched new dossier and the stored applicant both save without any box.
    addCase("complete new dossier", false, none(), {}, true);
    addCase("complete stored dossier", true, none(), {}, true);

    // 1. Form of the card number, in both modes.
    addCase("card of 14", false, text("edtcard", NewCard.left(14)), {badForm}, false);
    addCase("card of 15", false, text("edtcard", QStringLiteral("350102800101123")), {}, true);
    addCase("card of 16", false, text("edtcard", NewCard.left(16)), {badForm}, false);
    addCase("card of 17", false, text("edtcard", NewCard.left(17)), {badForm}, false);
    addCase("card of 21", false, text("edtcard", NewCard + QStringLiteral("123")), {}, true);
    // Surrounding blanks are ignored, so an 18-character number in spaces saves.
    addCase("card of 18 in spaces", false,
            text("edtcard", QStringLiteral("  ") + NewCard + QStringLiteral(" ")), {}, true);
    // Only the card message comes up, so a bad card form stops the save before the name is
    // checked.
    addCase("empty card, empty name", false,
            all({text("edtcard", QString()), text("edtname", QString())}), {badForm}, false);
    // The form rule also holds when the stored applicant is saved.
    addCase("stored card cut to 16", true, text("edtcard", StoredCard.left(16)), {badForm}, false);

    // The check character and birth date of an 18-character number; 15 characters keep
    // the form rule only.
    addCase(
        "card with a wrong check character", false,
        text("edtcard", QStringLiteral("350102198001011234")),
        {cardFinding(QStringLiteral("身份证号码350102198001011234的校验码不对（按前17位应为3），"
                                    "请核对号码。"))},
        false);
    // A lower-case x is accepted as the check character.
    addCase("card with a lower-case x", false,
            text("edtcard", QStringLiteral("44010219900101123x")), {}, true);
    addCase("card with month 13", false, text("edtcard", QStringLiteral("350102198513121233")),
            {cardFinding(QStringLiteral("身份证号码350102198513121233中的出生日期“1985-13-12”"
                                        "不是有效的日期。"))},
            false);
    addCase("card born after today", false, text("edtcard", QStringLiteral("350102203001011237")),
            {cardFinding(QStringLiteral("身份证号码350102203001011237中的出生日期“2030-01-01”"
                                        "晚于今天。"))},
            false);
    addCase("card with a letter inside", false,
            text("edtcard", QStringLiteral("3501021980A1011233")),
            {cardFinding(QStringLiteral("身份证号码3501021980A1011233的写法不对。"))}, false);
    // A 15-character card with month 13 still saves: at save time only the form rule applies to 15
    // characters.
    addCase("card of 15 keeps the form rule only", false,
            text("edtcard", QStringLiteral("350102801301123")), {}, true);
    // Answering No to the sex question keeps the chosen sex, and the dossier is still saved.
    addCase("card says male, female chosen, answered no", false,
            [](Tfrm_grzl& window) { find<QComboBox>(window, "cmbsex")->setCurrentIndex(1); },
            {sexQuestion(NewCard, QStringLiteral("男"), QStringLiteral("女"))}, true,
            {BoxAnswer::No});

    // 2. Uniqueness within the year, then the required fields.
    addCase("new card differing in the case of x", false, text("edtcard", StoredCard.toLower()),
            {ok(QStringLiteral("该身份证号码35010219700101101x已存在，不能新增!"))}, false);
    // Both boxes come up, so a duplicate card does not stop the required-fields check that follows
    // it.
    addCase("new duplicate card and no name", false,
            all({text("edtcard", OtherCard), text("edtname", QString())}),
            {ok(QStringLiteral("该身份证号码") + OtherCard + QStringLiteral("已存在，不能新增!")),
             noName},
            false);
    // With a 2005 title, no years question follows the duplicate message, so the duplicate stops
    // the save before the years rule.
    addCase("new duplicate card stops before the years", false,
            all({text("edtcard", OtherCard), date("dtpzctime", 2005)}),
            {ok(QStringLiteral("该身份证号码") + OtherCard + QStringLiteral("已存在，不能新增!"))},
            false);
    // Keeping its own card causes no duplicate message in stored mode; only the emptied field is
    // reported.
    addCase("stored: unchanged card, emptied name", true, text("edtname", QString()), {noName},
            false);
    addCase("stored: unchanged card, emptied postal code", true, text("edtpostalcode", QString()),
            {ok(QStringLiteral("邮政编码不能为空"))}, false);
    // In stored mode, another applicant's card is reported with 不能修改 rather than 不能新增, and the
    // name is then checked as well.
    addCase("stored: card of another applicant, emptied name", true,
            all({text("edtcard", OtherCard), text("edtname", QString())}),
            {ok(QStringLiteral("该身份证号码") + OtherCard + QStringLiteral("已存在，不能修改!")),
             noName},
            false);
    // A card unused by any other applicant passes uniqueness in stored mode; only the name is
    // reported.
    addCase("stored: new unique card, emptied name", true,
            all({text("edtcard", NewCard), text("edtname", QString())}), {noName}, false);
    // The applicant's own card in lower case is not a duplicate of itself, so the stored dossier
    // saves.
    addCase("stored: own card in another letter case", true, text("edtcard", StoredCard.toLower()),
            {}, true);
    // An emptied number makes the only work incomplete. Since no article or book is present, the
    // required-fields works rule refuses the stored save.
    addCase("stored: new card without any complete work", true,
            all({text("edtcard", NewCard), cell("dtlDBZ", 0, Works::Number, QString())}),
            {ok(QStringLiteral("代表作、文章、专著中最少要有一行不能为空"))}, false);
    // An emptied representative title does not stop a new dossier; the works rules apply only to
    // stored ones in this table.
    addCase("new dossier needs no works", false, cell("dtlDBZ", 0, Works::Title, QString()), {},
            true);

    // 3, 4. Conditions of an exceptional admission.
    addCase("education exception without condition", false,
            exception(QStringLiteral("是(学历破格)"), QStringLiteral("  ")),
            {info(QStringLiteral("学历破格，破格条件至少要一项！！！"))}, false);
    // The education exception passes with one condition.
    addCase("education exception with one condition", false,
            exception(QStringLiteral("是(学历破格)"), QStringLiteral("02")), {}, true);
    // The years exception needs two conditions; one gets the info box.
    addCase("years exception with one condition", false,
            exception(QStringLiteral("是(年限破格)"), QStringLiteral("01")),
            {info(QStringLiteral("年限破格，破格条件至少要两项！！！"))}, false);
    // Two comma-separated conditions meet the years exception.
    addCase("years exception with two conditions", false,
            exception(QStringLiteral("是(年限破格)"), QStringLiteral("01,03")), {}, true);

    // 5. Years since the title (evaluation year 2006).
    addCase("title 2003, answered no", false, date("dtpzctime", 2003), {question(3)}, false,
            {BoxAnswer::No});
    // Yes to the years question stores the dossier anyway; No, in the row above, refuses it.
    addCase("title 2003, answered yes", false, date("dtpzctime", 2003), {question(3)}, true,
            {BoxAnswer::Yes});
    // With a dated doctorate, a 2003 title raises no question.
    addCase("title 2003 with a doctorate", false, all({date("dtpzctime", 2003), doctorate()}), {},
            true);
    // A doctorate does not lift the question for a title only one year old. No answer is queued
    // and nothing is stored.
    addCase("title 2005 with a doctorate", false, all({date("dtpzctime", 2005), doctorate()}),
            {question(1)}, false);
    // A doctorate with its graduation date cleared no longer lifts the question.
    addCase(
        "title 2003, doctorate without date", false,
        all({date("dtpzctime", 2003), doctorate(), cell("dtlXL1", 4, Level::Graduated, QString())}),
        {question(3)}, false);
    // The table expects a 2004 title to save with no question.
    addCase("title 2004", false, date("dtpzctime", 2004), {}, true);
    addCase("title 2001 and 5 years", false, date("dtpzctime", 2001), {}, true);
    // A numbered former title from 2003 is the one counted, giving question(3) even though the
    // current title is from 2000.
    addCase("former title 2003 counts", false,
            all({formerTitle(QStringLiteral("JJ-1")), date("dtpoldzctime", 2003)}), {question(3)},
            false);
    // A blank former-title number means the former title is ignored, so the 2000 title decides and
    // the dossier saves.
    addCase("former title without number", false,
            all({formerTitle(QStringLiteral(" ")), date("dtpoldzctime", 2003)}), {}, true);
    // A former title from 2000 is counted instead of the current title from 2005, so no question
    // comes.
    addCase("former title 2000 replaces current 2005", false,
            all({formerTitle(QStringLiteral("JJ-1")), date("dtpoldzctime", 2000),
                 date("dtpzctime", 2005)}),
            {}, true);
    // A former 2003 title with a current 2004 title saves without a question.
    addCase("former title 2003, current title 2004", false,
            all({formerTitle(QStringLiteral("JJ-1")), date("dtpoldzctime", 2003),
                 date("dtpzctime", 2004)}),
            {}, true);
    // The years question also comes when the stored applicant is saved. No answer is queued, and
    // the stored row keeps its old date.
    addCase("years question on a stored dossier", true, date("dtpzctime", 2003), {question(3)},
            false);

    // 6. Score and pass certificate.
    addCase("9 characters, score 60.00", false, text("edtresult", QStringLiteral("60.00")),
            {mismatch}, false);
    addCase("9 characters, score 60.01", false, text("edtresult", QStringLiteral("60.01")), {},
            true);
    // A 9-character certificate of 06 stores months 200701 to 200912, not the default pair.
    addCase("9 characters of 2006", false, text("edtKSHGZH", QStringLiteral("FJ0612345")), {}, true,
            {}, {QStringLiteral("200701"), QStringLiteral("200912")});
    // A 10-character certificate accepts 50.00 and stores months 200501 to 200512.
    addCase("10 characters, score 50.00", false,
            all({text("edtKSHGZH", QStringLiteral("FJ01051234")),
                 text("edtresult", QStringLiteral("50.00"))}),
            {}, true, {}, {QStringLiteral("200501"), QStringLiteral("200512")});
    // 49.99 is one hundredth below the 10-character limit shown above, and is refused.
    addCase("10 characters, score 49.99", false,
            all({text("edtKSHGZH", QStringLiteral("FJ01051234")),
                 text("edtresult", QStringLiteral("49.99"))}),
            {mismatch}, false);
    // Only 9 and 10 characters can agree with a score; 8 and 11 are reported as a mismatch.
    addCase("8 characters", false, text("edtKSHGZH", QStringLiteral("FJ051234")), {mismatch},
            false);
    addCase("11 characters", false, text("edtKSHGZH", QStringLiteral("FJ010512345")), {mismatch},
            false);
    // For 9 characters the 3rd and 4th characters must be digits. An A there gets its own message
    // instead of the mismatch.
    addCase("9 characters, year not digits", false, text("edtKSHGZH", QStringLiteral("FJ0A12345")),
            {ok(QStringLiteral("高师考试合格证号“FJ0A12345”的第3、4位应是考试年份的数字，"
                               "请核对合格证号！"))},
            false);
    // For 10 characters the 5th and 6th must be digits; a full-width zero there is refused.
    addCase("10 characters, year not digits", false,
            text("edtKSHGZH", QStringLiteral("FJ01０51234")),
            {ok(QStringLiteral("高师考试合格证号“FJ01０51234”的第5、6位应是考试年份的数字，"
                               "请核对合格证号！"))},
            false);
    // A score that does not parse is reported in its own words, here on the stored applicant.
    addCase("score that is no number", true, text("edtresult", QStringLiteral("6x")),
            {ok(QStringLiteral("高师考试成绩“6x”不是有效的数字，请重新输入！"))}, false);
    // The exception rule is checked before the certificate, so a score of 10 is never reported.
    addCase("exception rule comes before the certificate", false,
            all({exception(QStringLiteral("是(年限破格)"), QStringLiteral("01")),
                 text("edtresult", QStringLiteral("10"))}),
            {info(QStringLiteral("年限破格，破格条件至少要两项！！！"))}, false);

    // 7. The representative work of a stored dossier; an article keeps the works rule of the
    // required fields from speaking first.
    addCase("no representative work", true,
            all({article(),
                 [](Tfrm_grzl& window) { find<FlatGrid>(window, "dtlDBZ")->removeAllRows(); }}),
            {info(QStringLiteral("代表作没有填，不能保存！"))}, false);
    // With title and authorship both missing, authorship is reported, so it is checked before the
    // title.
    addCase("work without title and authorship", true,
            all({article(), cell("dtlDBZ", 0, Works::Title, QString()),
                 cell("dtlDBZ", 0, Works::Authorship, QString())}),
            {info(QStringLiteral("代表作著作方式不能为空！"))}, false);
    // A title of one blank counts as empty.
    addCase("work without title", true,
            all({article(), cell("dtlDBZ", 0, Works::Title, QStringLiteral(" "))}),
            {info(QStringLiteral("代表作标题不能为空！"))}, false);
    // With journal and date both missing, the date is reported first.
    addCase("work without journal and date", true,
            all({article(), cell("dtlDBZ", 0, Works::Publication, QString()),
                 cell("dtlDBZ", 0, Works::Date, QString())}),
            {info(QStringLiteral("代表作发表时间不能为空！"))}, false);
    // The journal name alone missing gets its own message.
    addCase("work without journal", true,
            all({article(), cell("dtlDBZ", 0, Works::Publication, QString())}),
            {info(QStringLiteral("代表作发表刊物名称不能为空！"))}, false);
    // The certificate rule comes before the representative-work rules: only the mismatch is shown.
    addCase("certificate rule comes before the work", true,
            all({article(), text("edtresult", QStringLiteral("59")),
                 cell("dtlDBZ", 0, Works::Title, QString())}),
            {mismatch}, false);
    // Without the extra article, the incomplete work leaves no complete row at all, so the
    // required-fields message comes instead of the title message.
    addCase("stored: incomplete work and no other", true,
            cell("dtlDBZ", 0, Works::Title, QString()),
            {ok(QStringLiteral("代表作、文章、专著中最少要有一行不能为空"))}, false);
}

// Sets up the window, spoils it, saves through the button handler, then checks the boxes and the
// database row.
void ValidationTest::rules() {
    QFETCH(bool, stored);
    QFETCH(Arrange, arrange);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, saved);
    QFETCH(QStringList, months);

    Tfrm_grzl window;
    // The window opens in mode 1 on the stored applicant, which the stored-mode cases depend on.
    QCOMPARE(window.saveMode(), 1);
    QCOMPARE(CurrentId, StoredId);
    if (!stored) {
        // Switches to a new dossier, which must then be filled before any case spoils it.
        window.c_tolnewClick();
        fillNewDossier(window);
    }
    // Set after filling and before arranging, so a completed save is recognisable by f_bustime
    // equal to 20010203 in either mode.
    find<QDateEdit>(window, "dtpbustime")->setDate(MarkerDate);
    arrange(window);
    // The arrangement alone must raise no box; otherwise the expected list would also hold
    // messages from before the save.
    QVERIFY(recorded(env_->prompter).isEmpty());
    // Answers are queued before the save, since the questions come during it.
    for (int answer : answers)
        env_->prompter.answers.enqueue(answer);

    window.c_saveClick();
    QCOMPARE(recorded(env_->prompter), messages);

    DirectDatabase db;
    const QString marker = MarkerDate.toString(QStringLiteral("yyyyMMdd"));
    // New rows are found by leaving out the two ids stored in init.
    const QList<QVariantList> rows =
        stored ? db.rows(QStringLiteral("select f_bustime,f_ksyxstarttime,f_ksyxendtime from "
                                        "t_grzl where f_id=?"),
                         {StoredId})
               : db.rows(QStringLiteral("select f_bustime,f_ksyxstarttime,f_ksyxendtime from "
                                        "t_grzl where f_id not in (?,?)"),
                         {StoredId, QStringLiteral("00000000000000000000000000000002")});
    // A refused new save writes no row, and a completed one writes exactly one.
    if (!stored)
        QCOMPARE(rows.size(), saved ? 1 : 0);
    if (saved) {
        // The row carries the marker and the months derived from the certificate.
        QCOMPARE(rows.value(0), QVariantList({marker, months[0], months[1]}));
        // After a completed save the window is in mode 1, even when it started as a new dossier.
        QCOMPARE(window.saveMode(), 1);
    } else {
        // A refused save leaves the count at the two stored applicants.
        QCOMPARE(db.count(QStringLiteral("t_grzl")), 2);
        // A refused stored save leaves the old 20080301 in place. A refused new dossier stays in
        // mode 0.
        if (stored)
            QVERIFY(rows.value(0).value(0).toString() != marker);
        else
            QCOMPARE(window.saveMode(), 0);
    }
}

// Checks the order of the required-fields rule: only the first empty field in that order is
// reported.
void ValidationTest::requiredFieldsInOrder_data() {
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<QString>("message");

    // Each field emptied together with every later one: the box names the first.
    const QList<std::pair<Arrange, QString>> fields = {
        {text("edtname", QStringLiteral(" ")), QStringLiteral("姓名不能为空")},
        {emptyCombo("cmbDept"), QStringLiteral("委托部门不能为空")},
        {text("edtworkdw", QString()), QStringLiteral("工作单位不能为空")},
        {text("edtpostalcode", QString()), QStringLiteral("邮政编码不能为空")},
        {emptyCombo("cmbarea"), QStringLiteral("所属地区不能为空")},
        {text("edtaddress", QString()), QStringLiteral("通讯地址不能为空")},
        {emptyCombo("cmbdwlb"), QStringLiteral("单位类别不能为空")},
        {text("edttelephone", QString()), QStringLiteral("办公室联系电话不能为空")},
        {text("edthandset", QString()), QStringLiteral("手机号码不能为空")},
        {all({cell("dtlXL1", 2, Level::School, QString()),
              // A school without speciality, and the second degree, count for nothing.
              cell("dtlXL1", 3, Level::School, QStringLiteral("北京大学")),
              cell("dtlXL2", 0, Second::School, QStringLiteral("福州大学")),
              cell("dtlXL2", 0, Second::Specialty, QStringLiteral("法学专业")),
              cell("dtlXL2", 0, Second::Graduated, QStringLiteral("2003-07-01"))}),
         QStringLiteral("学历最少要有一行不能为空")},
        {text("edtzccode", QString()), QStringLiteral("现职称证书号不能为空")},
        {text("edtNowBus", QString()), QStringLiteral("现任党政职务不能为空")},
        {text("edtresult", QString()), QStringLiteral("高师资格考试成绩不能为空")},
        {text("edtKSHGZH", QString()), QStringLiteral("高师考试合格证号不能为空")},
        {text("edtkjhao", QString()), QStringLiteral("会计从业资格证号码不能为空")},
    };
    // Row first empties that field and every later one. For example, with first at the
    // certificate, the certificate and the accounting number are emptied and the certificate's
    // message is expected. The 15 fields give 15 rows.
    for (qsizetype first = 0; first < fields.size(); ++first) {
        QList<Arrange> steps;
        for (qsizetype later = first; later < fields.size(); ++later)
            steps << fields[later].first;
        QTest::newRow(qPrintable(fields[first].second)) << all(steps) << fields[first].second;
    }
}

void ValidationTest::requiredFieldsInOrder() {
    QFETCH(Arrange, arrange);
    QFETCH(QString, message);
    Tfrm_grzl window;
    window.c_tolnewClick();
    fillNewDossier(window);
    arrange(window);
    // SaveDossier is called directly and must return false.
    QVERIFY(!window.SaveDossier(window.saveMode()));
    // Exactly one box comes up, so the rule stops at the first empty field.
    QCOMPARE(recorded(env_->prompter), QStringList({ok(message)}));
    DirectDatabase db;
    QCOMPARE(db.count(QStringLiteral("t_grzl")), 2);
    // No companion row is written when the save is refused.
    QCOMPARE(db.count(QStringLiteral("t_grzlother")), 0);
}

// On leaving the card box, the birth date is set from the card, reset to today, or left alone with
// a message.
void ValidationTest::birthDateOnLeavingTheCard_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QStringList>("messages");

    // The preset date, expected wherever the card is refused with a message.
    const QDate before(1960, 3, 4);
    QTest::newRow("15 characters")
        << QStringLiteral("350102850612123") << QDate(1985, 6, 12) << QStringList();
    QTest::newRow("18 characters")
        << QStringLiteral(" 350102198506121235 ") << QDate(1985, 6, 12) << QStringList();
    // 10 characters, an empty box and 19 characters reset the date to today without any box.
    QTest::newRow("10 characters")
        << QStringLiteral("3501021985") << QDate::currentDate() << QStringList();
    QTest::newRow("empty") << QString() << QDate::currentDate() << QStringList();
    QTest::newRow("19 characters")
        << QStringLiteral("3501021985061212345") << QDate::currentDate() << QStringList();
    QTest::newRow("month 13") << QStringLiteral("350102198513121233") << before
                              << QStringList({cardFinding(
                                     QStringLiteral("身份证号码350102198513121233中的出生日期"
                                                    "“1985-13-12”不是有效的日期。"))});
    QTest::newRow("wrong check character")
        << QStringLiteral("350102198506121234") << before
        << QStringList({cardFinding(QStringLiteral("身份证号码350102198506121234的校验码不对"
                                                   "（按前17位应为5），请核对号码。"))});
    // A 15-character card with an impossible date gets a shorter message, without the explanation
    // of the 18-character form.
    QTest::newRow("29 February of a common year")
        << QStringLiteral("350102850229123") << before
        << QStringList({ok(QStringLiteral("身份证号码中的出生日期“1985-02-29”不是有效的日期！"))});
    QTest::newRow("letters for digits")
        << QStringLiteral("35010219850X121234") << before
        << QStringList({cardFinding(QStringLiteral("身份证号码35010219850X121234的写法不对。"))});
}

// The window must be shown and active so that moving the focus gives the card box a real exit.
void ValidationTest::birthDateOnLeavingTheCard() {
    QFETCH(QString, card);
    QFETCH(QDate, born);
    QFETCH(QStringList, messages);
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* birth = find<QDateEdit>(window, "dateborn");
    // Preset so that a date left alone can be told apart from one set from the card.
    birth->setDate(QDate(1960, 3, 4));
    auto* box = edit(window, "edtcard");
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->setText(card);
    // Moving the focus to the date box is the exit that runs the card check.
    birth->setFocus();
    QCOMPARE(birth->date(), born);
    QCOMPARE(recorded(env_->prompter), messages);

    // Every exit counts, also one without typing: a date picked by hand is replaced.
    birth->setDate(QDate(1961, 1, 1));
    box->setFocus();
    birth->setFocus();
    // Only the date is compared here. Boxes raised by the second exit are not checked.
    QCOMPARE(birth->date(), messages.isEmpty() ? born : QDate(1961, 1, 1));
}

// Leaving the certificate box checks it against the score and sets the months, or clears them.
void ValidationTest::certificateOnLeavingItsBox_data() {
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    // The mismatch message, which also comes for an empty certificate or one of the wrong length.
    const QString mismatch = ok(QStringLiteral("考试成绩与考试合格证号不相符"));
    QTest::newRow("9 characters of 2005") << "FJ0512345"
                                          << "60.01" << QString() << "200501"
                                          << "200712";
    QTest::newRow("9 characters of 2006") << "FJ0612345"
                                          << "75" << QString() << "200701"
                                          << "200912";
    QTest::newRow("9 characters of 2010") << "FJ1012345"
                                          << "75" << QString() << "201001"
                                          << "201212";
    // A certificate that does not agree still gives its months.
    QTest::newRow("9 characters, score 60") << "FJ0512345"
                                            << "60.00" << mismatch << "200501"
                                            << "200712";
    // Surrounding blanks are ignored for a 10-character certificate.
    QTest::newRow("10 characters of 2005") << " FJ01051234 "
                                           << "50" << QString() << "200501"
                                           << "200512";
    QTest::newRow("10 characters, empty score") << "FJ01051234" << QString() << mismatch << "200501"
                                                << "200512";
    QTest::newRow("empty") << QString() << "80" << mismatch << QString() << QString();
    QTest::newRow("8 characters") << "FJ051234"
                                  << "80" << mismatch << QString() << QString();
    QTest::newRow("year not digits")
        << "FJ-512345"
        << "80"
        << ok(QStringLiteral("高师考试合格证号“FJ-512345”的第3、4位应是考试年份的数字，"
                             "请核对合格证号！"))
        << QString() << QString();
}

// Months are read from fieldValues at indexes 36 and 37.
void ValidationTest::certificateOnLeavingItsBox() {
    QFETCH(QString, certificate);
    QFETCH(QString, score);
    QFETCH(QString, message);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The stored applicant's months are replaced, never left behind.
    QCOMPARE(window.fieldValues().value(37), QString());
    // Sets months 201001 to 201212 first, so rows expecting empty months prove that an exit clears
    // them.
    QVERIFY(window.CheckExamCertificate(QStringLiteral("FJ1012345"), 80));
    QCOMPARE(window.fieldValues().mid(36),
             QStringList({QStringLiteral("201001"), QStringLiteral("201212")}));

    // The score is set before the exit, since the exit checks the certificate against it.
    edit(window, "edtresult")->setText(score);
    auto* box = edit(window, "edtKSHGZH");
    box->setFocus();
    box->setText(certificate);
    // Moving to the next box is the exit that runs the check.
    edit(window, "edtkjhao")->setFocus();
    QCOMPARE(recorded(env_->prompter), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(window.fieldValues().value(36), start);
    QCOMPARE(window.fieldValues().value(37), end);
}

// Only a focus change inside the dossier window counts as leaving the card box.
void ValidationTest::anotherWindowTakingTheFocusIsNoExit() {
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* birth = find<QDateEdit>(window, "dateborn");
    birth->setDate(QDate(1960, 3, 4));
    auto* box = edit(window, "edtcard");
    box->setFocus();
    box->setText(QStringLiteral("350102850612123"));

    // Another window taking the focus (a message box, the find window) is no exit.
    QLineEdit other;
    other.show();
    other.setFocus();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(other.hasFocus());
    // The date is unchanged, so the check did not run.
    QCOMPARE(birth->date(), QDate(1960, 3, 4));
    // Coming back and moving on within the dossier is.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Activation brings the focus back to the card box it left, so leaving it afterwards is still
    // pending.
    QVERIFY(box->hasFocus());
    birth->setFocus();
    // 850612 in the 15-character card gives 12 June 1985.
    QCOMPARE(birth->date(), QDate(1985, 6, 12));
}

// The sex question is asked once per card number, and Yes corrects the combo before the save
// stores it.
void ValidationTest::sexAskedOnceAndCorrected() {
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.c_tolnewClick();
    fillNewDossier(window);
    // An even 17th digit, so the card says female.
    const QString female = QStringLiteral("350102198001011225");
    auto* sex = find<QComboBox>(window, "cmbsex");
    // Index 0 is 男, the sex the question reports as chosen.
    sex->setCurrentIndex(0);
    auto* box = edit(window, "edtcard");
    box->setFocus();
    box->setText(female);
    // Leaving the box asks; No keeps the sex, and the save does not ask again.
    find<QDateEdit>(window, "dateborn")->setFocus();
    const QString question = sexQuestion(female, QStringLiteral("女"), QStringLiteral("男"));
    QCOMPARE(recorded(env_->prompter), QStringList({question}));
    // The save asks nothing further; the recorded list is still the single question.
    window.c_saveClick();
    QCOMPARE(recorded(env_->prompter), QStringList({question}));
    DirectDatabase db;
    QCOMPARE(db.value(QStringLiteral("select f_sex from t_grzl where f_cardid=?"), {female}),
             QVariant(QStringLiteral("男")));

    // Another number asks again, and Yes corrects the sex before it is stored.
    const QString otherFemale = QStringLiteral("350102198506121227");
    // A new dossier again; the card box is refilled by fillNewDossier and then given the other
    // card.
    window.c_tolnewClick();
    fillNewDossier(window);
    // Queued before the save, since the card is set without an exit and the question comes during
    // the save.
    env_->prompter.answers.enqueue(BoxAnswer::Yes);
    box->setText(otherFemale);
    window.c_saveClick();
    QCOMPARE(recorded(env_->prompter).last(),
             sexQuestion(otherFemale, QStringLiteral("女"), QStringLiteral("男")));
    // The window itself now shows the corrected sex, not only the stored row.
    QCOMPARE(sex->currentText(), QStringLiteral("女"));
    QCOMPARE(db.value(QStringLiteral("select f_sex from t_grzl where f_cardid=?"), {otherFemale}),
             QVariant(QStringLiteral("女")));
}

// The save started as the user starts it, with the focus still in the card box: a real
// click on 保存 or Ctrl+S. The sex question comes once; 是 stores the corrected sex, 否 the
// chosen one, and either way the dossier is stored and said to be.
void ValidationTest::sexQuestionThenSaveByClickOrKey_data() {
    // Whether the save is started by Ctrl+S or by a mouse click on c_save.
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("storedSex");
    QTest::newRow("click, yes") << false << int(BoxAnswer::Yes) << QStringLiteral("女");
    QTest::newRow("click, no") << false << int(BoxAnswer::No) << QStringLiteral("男");
    QTest::newRow("Ctrl+S, yes") << true << int(BoxAnswer::Yes) << QStringLiteral("女");
    QTest::newRow("Ctrl+S, no") << true << int(BoxAnswer::No) << QStringLiteral("男");
}

// Types the card as keystrokes and saves while the focus is still in the card box.
void ValidationTest::sexQuestionThenSaveByClickOrKey() {
    QFETCH(bool, byKey);
    QFETCH(int, answer);
    QFETCH(QString, storedSex);
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.c_tolnewClick();
    fillNewDossier(window);
    const QString female = QStringLiteral("350102198506121227");
    find<QComboBox>(window, "cmbsex")->setCurrentIndex(0);
    auto* card = edit(window, "edtcard");
    // Cleared first, since fillNewDossier left NewCard in the box and keyClicks appends.
    card->clear();
    card->setFocus();
    QTest::keyClicks(card, female);
    // Queued before the save starts, since the question comes inside it.
    env_->prompter.answers.enqueue(answer);
    if (byKey)
        QTest::keyClick(card, Qt::Key_S, Qt::ControlModifier);
    else
        QTest::mouseClick(find<QToolButton>(window, "c_save"), Qt::LeftButton);
    // Exactly one question, although neither an exit nor the save was asked for separately.
    QCOMPARE(recorded(env_->prompter),
             QStringList({sexQuestion(female, QStringLiteral("女"), QStringLiteral("男"))}));
    DirectDatabase db;
    QCOMPARE(db.value(QStringLiteral("select f_sex from t_grzl where f_cardid=?"), {female}),
             QVariant(storedSex));
    // The card box was never left, yet its birth date is the one stored.
    QCOMPARE(db.value(QStringLiteral("select f_borndate from t_grzl where f_cardid=?"), {female}),
             QVariant(QStringLiteral("19850612")));
    // The status label reports the completed save.
    QVERIFY(find<QLabel>(window, "labSaved")->text().startsWith(QStringLiteral("已保存 ")));
}

// After a rule's message the focus is on the control the message names.
void ValidationTest::focusOnTheNamedControl_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("control");
    // Helper that keeps the column order and defaults the answers to none.
    const auto row = [](const char* name, bool stored, const Arrange& arrange, const char* control,
                        const QList<int>& answers = {}) {
        QTest::newRow(name) << stored << arrange << answers << QString::fromLatin1(control);
    };
    row("card of 14", false, text("edtcard", NewCard.left(14)), "edtcard");
    row("wrong check character", false, text("edtcard", QStringLiteral("350102198001011234")),
        "edtcard");
    row("duplicate card", false, text("edtcard", OtherCard), "edtcard");
    row("no employer", false, text("edtworkdw", QString()), "edtworkdw");
    row("no department", false, emptyCombo("cmbDept"), "cmbDept");
    row("stored: no mobile", true, text("edthandset", QString()), "edthandset");
    row("no start of work", false, emptyDate("dtpworktime"), "dtpworktime");
    row("no start of accounting work", false, emptyDate("dtpkjtime"), "dtpkjtime");
    row("no education", false, cell("dtlXL1", 2, Level::School, QString()), "dtlXL1");
    row("exception without condition", false,
        exception(QStringLiteral("是(学历破格)"), QStringLiteral("  ")), "dpePGTJ");
    // No is queued, so the title date takes the focus after the refusal.
    row("title too recent, answered no", false, date("dtpzctime", 2003), "dtpzctime",
        {BoxAnswer::No});
    // A score that does not agree puts the focus on the certificate box, not on the score.
    row("score and certificate disagree", false, text("edtresult", QStringLiteral("60.00")),
        "edtKSHGZH");
    // A score that does not parse puts the focus on the score box itself.
    row("score that is no number", true, text("edtresult", QStringLiteral("6x")), "edtresult");
    // A grid is named, so focus on one of its child widgets also counts.
    row("representative work without title", true,
        all({article(), cell("dtlDBZ", 0, Works::Title, QStringLiteral(" "))}), "dtlDBZ");
}

// Saves by Ctrl+S from the address box, a field no case spoils, then checks where the focus
// landed.
void ValidationTest::focusOnTheNamedControl() {
    QFETCH(bool, stored);
    QFETCH(Arrange, arrange);
    QFETCH(QList<int>, answers);
    QFETCH(QString, control);
    Tfrm_grzl window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!stored) {
        window.c_tolnewClick();
        fillNewDossier(window);
    }
    arrange(window);
    for (int answer : answers)
        env_->prompter.answers.enqueue(answer);
    // The focus must be in the window for the shortcut to reach it.
    edit(window, "edtaddress")->setFocus();
    QTest::keyClick(edit(window, "edtaddress"), Qt::Key_S, Qt::ControlModifier);
    // Exactly one box, so the focus checked is the one left by that rule.
    QCOMPARE(env_->prompter.messages.size(), 1);
    // named is dereferenced only when a focus widget exists, since the condition short-circuits.
    auto* named = window.findChild<QWidget*>(control);
    QWidget* focus = QApplication::focusWidget();
    // On failure, prints the object name of the widget that holds the focus, or none.
    QVERIFY2(focus && (focus == named || named->isAncestorOf(focus)),
             qPrintable(focus ? focus->objectName() : QStringLiteral("none")));
}

// Creates the application object and runs every private slot of the class in order.
QTEST_MAIN(ValidationTest)
#include "ValidationTest.moc"
