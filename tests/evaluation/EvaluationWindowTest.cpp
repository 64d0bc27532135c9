// The evaluation window driven by object names: the load of an applicant, the highest
// education, the extra record through save and reload, the close question, keys, tool
// buttons, clipboard commands, the photo and the dossier's button that opens the window.

#include "EditableListGrid.h"
#include "EvaluationDocument.h"
#include "GridInput.h"
#include "ModalDriver.h"
#include "NumericEdit.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "RefusedWrites.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmgrzl.h"
#include "frmps.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The applicant whose t_grzl row init stores. Each extra record and education row below is keyed
// to it.
const QString Applicant = u"0123456789ABCDEF0123456789ABCDEF"_s;
// The login year. selectApplicant sets it, and the default for an empty f_zi shows it.
const QString Year = u"2026"_s;

// A JPEG picture of about 20 KB: noise compresses badly, so its size grows with its area.
QByteArray samplePhoto(int width = 120, int height = 150, quint32 seed = 7) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 2, y, int(random.bounded(256))));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return buffer.data();
}

// Name, title, post and workplace are padded with spaces so the load must trim them. The dates are
// eight-digit texts that the window shows dashed.
void storeApplicant() {
    DirectDatabase db;
    QVERIFY(
        db.exec(u"insert into t_grzl(f_id,f_year,f_name,f_sex,f_borndate,f_worktime,f_nowzc,"
                u"f_nowbusiness,f_bustime,f_workdw,f_cardid) values(?,?,?,?,?,?,?,?,?,?,?)"_s,
                {Applicant, Year, u" 张三 "_s, u"男"_s, u"19650308"_s, u"19850701"_s, u" 会计师 "_s,
                 u" 财务处长 "_s, u"20010301"_s, u" 福州某公司 "_s, u"350102196503081234"_s}));
}

// Every education row gets the padded specialty " 会计 " and the length "四年". Only index, finishing
// date, level and school vary.
void storeEducation(int index, const QString& finished, const QString& level,
                    const QString& school = u"某大学"_s) {
    QVERIFY(DirectDatabase().exec(
        u"insert into t_edu(f_id,f_year,f_index,f_edutime,f_edulevel,f_eduschool,f_specialty,"
        u"f_specialtysub) values(?,?,?,?,?,?,?,?)"_s,
        {Applicant, Year, index, finished, level, school, u" 会计 "_s, u"四年"_s}));
}

// The extra record of a complete applicant.
void storeExtraRecord(const QByteArray& photo) {
    // Each value sits at the place of its column in the list. The salary is a number (3250.5), the
    // dates run from 20060501 to 20060602, and the last three values fill the approval document
    // number's parts f_pw, f_zi and f_hao.
    QVERIFY(DirectDatabase().exec(
        u"insert into t_grzlother(f_id,f_year,f_mz,f_cym,f_csd,f_bzgz,f_stzk,f_rzzg,f_xzzw,f_rd,"
        u"f_rmzd,f_jz,f_wy,f_img,f_dbyj,f_dbfzr,f_dbdate,f_khyj,f_khfzr,f_khdate,f_tjjcyj,"
        u"f_tjjcfzr,f_tjjcdate,f_tjcbyj,f_tjcbfzr,f_tjcbdate,f_pszjyj,f_psrq,f_pszyj,f_pszdate,"
        u"f_zgqrdate,f_bmdate,f_pw,f_zi,f_hao) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
        u"?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
        {Applicant,
         Year,
         u"汉"_s,
         u"张小三"_s,
         u"福州"_s,
         3250.5,
         u"健康"_s,
         u"2000年 省人事厅"_s,
         u"会计师 2000-12"_s,
         u"1990年入党"_s,
         u"无"_s,
         u"会计学会会员"_s,
         u"英语 熟练"_s,
         photo,
         u"答辩通过"_s,
         u"王五"_s,
         u"20060501"_s,
         u"考核合格"_s,
         u"赵六"_s,
         u"20060502"_s,
         u"同意推荐"_s,
         u"钱七"_s,
         u"20060503"_s,
         u"同意上报"_s,
         u"孙八"_s,
         u"20060504"_s,
         u"专家同意"_s,
         u"20060505"_s,
         u"评审通过"_s,
         u"20060506"_s,
         u"20060601"_s,
         u"20060602"_s,
         u"闽人发"_s,
         u"2006"_s,
         u"12"_s}));
}

// Tfrm_ps reads these globals when it is constructed, so they must be set before a window is made.
void selectApplicant() {
    LoginYear = Year;
    CurrentId = Applicant;
    WindowMode = WindowModes::Evaluation;
}

template <class T> T* find(const QWidget& window, const QString& name) {
    return Child<T>(&window, name);
}

// Tries a line edit, then a plain-text memo, then a rich-text box. The last lookup goes through
// Child, so an unknown name is not silently read as empty.
QString text(const QWidget& window, const QString& name) {
    if (auto* edit = window.findChild<QLineEdit*>(name))
        return edit->text();
    if (auto* memo = window.findChild<QPlainTextEdit*>(name))
        return memo->toPlainText();
    return find<QTextEdit>(window, name)->toPlainText();
}

// value(0) yields an empty list when the applicant has no extra record, so each column then reads
// as a null variant.
QVariantList storedRecord(const QString& columns) {
    return DirectDatabase()
        .rows(u"select %1 from t_grzlother where f_id=?"_s.arg(columns), {Applicant})
        .value(0);
}

// Types the text key by key into the box, Chinese characters included.
void typeInto(QWidget* box, const QString& keys) {
    box->setFocus();
    for (const QChar key : keys) {
        if (key.unicode() < 128) {
            QTest::keyClick(box, char(key.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(box, &press);
        }
    }
}

// Closes the window as the close box does; true when it closed.
bool closeWindow(Tfrm_ps& window) {
    // Showing first makes isVisible afterwards tell whether the close event was accepted. A window
    // that keeps itself open after the close question stays visible.
    window.show();
    window.close();
    return !window.isVisible();
}

} // namespace

class EvaluationWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void pagesAndPageZeroControls_data();
    void pagesAndPageZeroControls();
    void loadsFullApplicant();
    void educationGrade_data();
    void educationGrade();
    void highestEducation_data();
    void highestEducation();
    void saveAndReloadKeepsValuesInStoredFormats();
    void missingRowIsCreatedAtSave();
    void saveErrorIsReportedOnceAndKeepsChanges_data();
    void saveErrorIsReportedOnceAndKeepsChanges();
    void closeQuestion_data();
    void closeQuestion();
    void noQuestionAfterASaveOrWord_data();
    void noQuestionAfterASaveOrWord();
    void typedDateOfAnEmptyBoxIsSaved();
    void fitsA1024By768Screen();
    void keyFilters_data();
    void keyFilters();
    void enterKey_data();
    void enterKey();
    void toolButtonsByPage_data();
    void toolButtonsByPage();
    void clipboardOnPage9ActsOnGrassRootsBox();
    void photoSurvivesByteForByte();
    void photoFromFileAndRemoval();
    void nonJpegRefused_data();
    void nonJpegRefused();
    void dossierOpensWindowInModeAndResetsIt();
    void rendersPagesWithoutCutLabels();

private:
    // Built fresh in init and destroyed in cleanup. Its prompter records each message box and
    // hands out queued answers and file names.
    std::unique_ptr<TestEnvironment> env;
};

// Every slot starts with code tables, the applicant's t_grzl row and the globals set, but with no
// extra record or education rows.
void EvaluationWindowTest::init() {
    env = std::make_unique<TestEnvironment>();
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    storeApplicant();
    selectApplicant();
}

// Removes the window openers that dossierOpensWindowInModeAndResetsIt registers, before the
// environment goes away.
void EvaluationWindowTest::cleanup() {
    UnregisterWorkWindows();
    env.reset();
}

// Each row gives a page 0 box, the exact label text beside it, whether it is read-only, and its
// length. 32767 is QLineEdit's default length, while the rows with 0 name memos, whose length is
// not checked.
void EvaluationWindowTest::pagesAndPageZeroControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("maxLength");
    const struct {
        const char* name;
        const char* label;
        bool readOnly;
        int maxLength;
    } rows[] = {{"edtname", "姓  名：", true, 26},
                {"edtsex", "性    别：", true, 26},
                {"edtmz", "民    族：", false, 26},
                {"edtcym", "曾用名：", false, 26},
                {"edtborntime", "出生日期：", true, 26},
                {"edtcsd", "出生地：", false, 26},
                {"edtbzgz", "标准工资：", false, 26},
                {"edtworktime", "参加工作时间：", true, 26},
                {"edtstzk", "身体状况：", false, 32767},
                {"edtBYSJ", "毕（肄、结）业时间：", true, 32767},
                {"edtBYXX", "学校：", true, 32767},
                {"edtZY", "专业：", true, 32767},
                {"edtXZ", "学制：", true, 32767},
                {"edtXW", "学位：", true, 32767},
                {"edtnowbus", "现任专业技术职务及任职时间：", false, 50},
                {"edtnowzc", "现从事何种专业技术工作：", true, 26},
                {"edtrzzg", "专业技术职务任职资格取得时间（及审批机关）：", false, 50},
                {"edtXzzw", "现（兼）任行政 职务及任职时间：", true, 0},
                {"edtrd", "何时加入中国共产党（共青团）任何职务：", false, 0},
                {"edtmzd", "何时何地参加何种民主党派任何职务：", false, 0},
                {"edtjz", "参加何种学术团体，任何种职务有何社会兼职：", false, 0},
                {"edtwy", "懂何种外语，达到何种程度：", false, 0}};
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << QString::fromUtf8(row.label)
                                << row.readOnly << row.maxLength;
}

// The pages must come in this tab order with these object names: page 1 is "rzpg3" and page 2 is
// "rzpg2".
void EvaluationWindowTest::pagesAndPageZeroControls() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, readOnly);
    QFETCH(int, maxLength);
    Tfrm_ps window;
    QCOMPARE(window.windowTitle(), u"专业评审表"_s);
    auto* pages = find<QTabWidget>(window, u"rzpg"_s);
    const QStringList captions = {u"基本情况"_s,
                                  u"学习培训经历"_s,
                                  u"工作经历"_s,
                                  u"任现职前主要专业技术工作业绩登记"_s,
                                  u"任现职后主要专业技术工作业绩登记（一）"_s,
                                  u"任现职后主要专业技术工作业绩登记（二）"_s,
                                  u"著作、论文及重要技术报告登记"_s,
                                  u"考试成绩及答辩情况"_s,
                                  u"年度及任职期满考核结果"_s,
                                  u"单位推荐意见"_s,
                                  u"评审审批意见"_s};
    const QStringList names = {u"rzpg1"_s, u"rzpg3"_s,     u"rzpg2"_s,    u"rzpg4"_s,
                               u"rzpg5"_s, u"TabSheet1"_s, u"rzpg6"_s,    u"rzpg7"_s,
                               u"rzpg8"_s, u"rzpg9"_s,     u"TabSheet2"_s};
    QCOMPARE(pages->count(), 11);
    for (int page = 0; page < 11; ++page) {
        QCOMPARE(pages->tabText(page), captions[page]);
        QCOMPARE(pages->widget(page)->objectName(), names[page]);
    }
    QCOMPARE(find<QLabel>(window, u"labPages"_s)->text(), u"总共有11张表页，全部要上报"_s);

    // The box, its read-only state with the light cyan background, its length and its label
    // beside it on the page.
    QWidget* box = find<QWidget>(window, name);
    const QColor cyan(128, 255, 255);
    // Line edits are checked for read-only state and length. Any other box must be a plain-text
    // memo, checked for read-only state only.
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        QCOMPARE(edit->isReadOnly(), readOnly);
        QCOMPARE(edit->maxLength(), maxLength);
    } else {
        QCOMPARE(find<QPlainTextEdit>(window, name)->isReadOnly(), readOnly);
    }
    // The light cyan base colour must appear exactly on the read-only boxes.
    QCOMPARE(box->palette().color(QPalette::Base) == cyan, readOnly);
    bool labelled = false;
    // The label may sit anywhere on page 0 but must match character for character, spaces
    // included.
    for (const QLabel* shown : pages->widget(0)->findChildren<QLabel*>())
        labelled = labelled || shown->text() == label;
    QVERIFY2(labelled, qPrintable(label));
}

// The education row gives "本科" as the only level, so it is the highest and fills the education
// boxes.
void EvaluationWindowTest::loadsFullApplicant() {
    const QByteArray photo = samplePhoto();
    storeEducation(1, u"20010701"_s, u"本科"_s);
    storeExtraRecord(photo);
    Tfrm_ps window;
    const QList<std::pair<QString, QString>> expected = {
        {u"edtname"_s, u"张三"_s},
        {u"edtRy"_s, u"张三"_s},
        {u"edtsex"_s, u"男"_s},
        {u"edtborntime"_s, u"1965-03-08"_s},
        {u"edtworktime"_s, u"1985-07-01"_s},
        {u"edtnowzc"_s, u"会计师"_s},
        {u"edtjszw"_s, u"财务处长"_s},
        {u"edtworkdw"_s, u"福州某公司"_s},
        {u"edtXzzw"_s, u"于2001-03-01任职财务处长"_s},
        {u"edtBYSJ"_s, u"2001年07月"_s},
        {u"edtBYXX"_s, u"某大学"_s},
        {u"edtZY"_s, u"会计"_s},
        {u"edtXZ"_s, u"四年"_s},
        {u"edtXW"_s, u"本科"_s},
        {u"edtmz"_s, u"汉"_s},
        {u"edtcym"_s, u"张小三"_s},
        {u"edtcsd"_s, u"福州"_s},
        {u"edtbzgz"_s, u"3250.5"_s},
        {u"edtstzk"_s, u"健康"_s},
        {u"edtrzzg"_s, u"2000年 省人事厅"_s},
        {u"edtnowbus"_s, u"会计师 2000-12"_s},
        {u"edtrd"_s, u"1990年入党"_s},
        {u"edtmzd"_s, u"无"_s},
        {u"edtjz"_s, u"会计学会会员"_s},
        {u"edtwy"_s, u"英语 熟练"_s},
        {u"rdtdbqk"_s, u"答辩通过"_s},
        {u"edtdbtfzr"_s, u"王五"_s},
        {u"rdtndkh"_s, u"考核合格"_s},
        {u"edtkhfzr"_s, u"赵六"_s},
        {u"rdtjcyj"_s, u"同意推荐"_s},
        {u"edtjcfzr"_s, u"钱七"_s},
        {u"rdtcbyj"_s, u"同意上报"_s},
        {u"edtcbfzr"_s, u"孙八"_s},
        {u"rdtzjyj"_s, u"专家同意"_s},
        {u"rdtpszyj"_s, u"评审通过"_s},
        {u"edtpwh"_s, u"闽人发"_s},
        {u"edtzi"_s, u"2006"_s},
        {u"edthao"_s, u"12"_s}};
    // Padded texts show trimmed, and dates show dashed. edtXzzw joins "于", the dashed f_bustime,
    // "任职" and the trimmed post. The finishing date 20010701 shows as "2001年07月".
    for (const auto& [name, value] : expected)
        QVERIFY2(text(window, name) == value, qPrintable(name + u": "_s + text(window, name)));
    const QList<std::pair<QString, QDate>> dates = {
        {u"dbDate"_s, QDate(2006, 5, 1)},   {u"ndkhDate"_s, QDate(2006, 5, 2)},
        {u"JcDate"_s, QDate(2006, 5, 3)},   {u"cbDate"_s, QDate(2006, 5, 4)},
        {u"zjDate"_s, QDate(2006, 5, 5)},   {u"pszDate"_s, QDate(2006, 5, 6)},
        {u"zgqrdate"_s, QDate(2006, 6, 1)}, {u"rsbmDate"_s, QDate(2006, 6, 2)}};
    // Each eight-digit opinion date loads as its QDate.
    for (const auto& [name, date] : dates)
        QCOMPARE(find<OptionalDateBox>(window, name)->date(), date);
    QVERIFY(find<QLineEdit>(window, u"edtjszw"_s)->isHidden());
    QVERIFY(find<QLineEdit>(window, u"edtbz"_s)->isHidden());
    QCOMPARE(find<QLineEdit>(window, u"edtRy"_s)->alignment() & Qt::AlignRight, Qt::AlignRight);
    auto* picture = find<PhotoBox>(window, u"img_zp"_s);
    // The loaded photo keeps the stored JPEG bytes unchanged and shows at the picture's own 120 by
    // 150 size.
    QCOMPARE(picture->jpegData(), photo);
    QCOMPARE(picture->picture().size(), QSize(120, 150));
    QVERIFY(picture->hasScaledContents());
    // Filling the boxes during the load must not count as a change or raise any message.
    QVERIFY(!window.Changed());
    QVERIFY(env->prompter.messages.isEmpty());
}

// Each 双 level ranks one above its plain level: 中专 1 and 双中专 2, 大专 3 and 双专科 4. "本科硕士" ranks as
// 本科, and 高中 has no grade.
void EvaluationWindowTest::educationGrade_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("grade"); // 0: no grade
    QTest::newRow("中专") << u"中专"_s << 1;
    QTest::newRow("双中专") << u"双中专"_s << 2;
    QTest::newRow("大专") << u"大专"_s << 3;
    QTest::newRow("双专科") << u"双专科"_s << 4;
    QTest::newRow("本科") << u"本科"_s << 5;
    QTest::newRow("本科 before 硕士") << u"本科硕士"_s << 5;
    QTest::newRow("硕士研究生") << u"硕士研究生"_s << 7;
    QTest::newRow("双博士") << u"双博士"_s << 10;
    QTest::newRow("none") << u"高中"_s << 0;
}

void EvaluationWindowTest::educationGrade() {
    QFETCH(QString, level);
    QFETCH(int, grade);
    // EducationGrade returns an empty optional when the level has no grade, and value_or turns
    // that into 0 for the comparison.
    QCOMPARE(EducationGrade(level).value_or(0), grade);
}

// Each text row is "index|finished|level|school". The window shows the chosen row's school and its
// finishing month.
void EvaluationWindowTest::highestEducation_data() {
    QTest::addColumn<QStringList>("rows"); // index|finished|level|school
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("finished");
    // The 硕士 row wins over two 本科 rows, whatever their order or dates.
    QTest::newRow("硕士 beats a second 本科")
        << QStringList{u"1|20010701|本科|甲"_s, u"2|20040701|硕士|乙"_s, u"6|20060701|本科|丙"_s}
        << u"乙"_s << u"2004年07月"_s;
    // 大专 and 专科 rank alike, so the row that finished first (2001) wins over the later one (2003).
    QTest::newRow("equal grades: the earliest")
        << QStringList{u"1|20030701|大专|甲"_s, u"2|20010701|专科|乙"_s} << u"乙"_s
        << u"2001年07月"_s;
    // With no grade in any row, the row of index 1 is shown.
    QTest::newRow("no grade: the first row")
        << QStringList{u"1|19900701|高中|甲"_s, u"2|19950701|培训|乙"_s} << u"甲"_s
        << u"1990年07月"_s;
    // Two 本科 rows: the one stored under index 6 and finished in 1999 is shown, not the index 1 row
    // of 2000.
    QTest::newRow("second degree counts one more")
        << QStringList{u"6|19990701|本科|甲"_s, u"1|20000701|本科|乙"_s} << u"甲"_s
        << u"1999年07月"_s;
}

void EvaluationWindowTest::highestEducation() {
    QFETCH(QStringList, rows);
    QFETCH(QString, school);
    QFETCH(QString, finished);
    // Each text row is split on "|" and stored as an education row, all before the window opens.
    for (const QString& row : rows) {
        const QStringList parts = row.split(u'|');
        storeEducation(parts[0].toInt(), parts[1], parts[2], parts[3]);
    }
    Tfrm_ps window;
    QCOMPARE(text(window, u"edtBYXX"_s), school);
    QCOMPARE(text(window, u"edtBYSJ"_s), finished);
}

void EvaluationWindowTest::saveAndReloadKeepsValuesInStoredFormats() {
    // Both approval dates become empty text, f_dbdate becomes "00000000", and the document
    // number's f_pw and f_zi become empty. This lets the load's defaults and empty dates be
    // checked.
    storeExtraRecord(QByteArray());
    QVERIFY(DirectDatabase().exec(
        u"update t_grzlother set f_zgqrdate='', f_bmdate='', f_dbdate='00000000', f_pw='', "
        u"f_zi='' where f_id=?"_s,
        {Applicant}));
    {
        Tfrm_ps window;
        // Defaults for the empty document number; dates nobody entered stay empty.
        QCOMPARE(text(window, u"edtpwh"_s), u"闽人复"_s);
        QCOMPARE(text(window, u"edtzi"_s), Year);
        QVERIFY(find<OptionalDateBox>(window, u"zgqrdate"_s)->isEmpty());
        QVERIFY(find<OptionalDateBox>(window, u"rsbmDate"_s)->isEmpty());
        QVERIFY(find<OptionalDateBox>(window, u"dbDate"_s)->isEmpty());

        // The edits cover an apostrophe in a line edit and in an opinion box, a salary with a
        // thousands comma, multi-line texts, a cleared date and a set date.
        find<QLineEdit>(window, u"edtmz"_s)->setText(u"O'Neil"_s);
        find<QLineEdit>(window, u"edtbzgz"_s)->setText(u"1,234.50"_s);
        find<QPlainTextEdit>(window, u"edtwy"_s)->setPlainText(u"英语\n日语"_s);
        find<QTextEdit>(window, u"rdtjcyj"_s)->setPlainText(u"同意'推荐'\n第二行"_s);
        find<OptionalDateBox>(window, u"cbDate"_s)->setEmpty();
        find<OptionalDateBox>(window, u"JcDate"_s)->setDate(QDate(2007, 1, 2));
        find<QLineEdit>(window, u"edtjcfzr"_s)->setText(u"钱'七"_s);
        QVERIFY(window.SaveEvaluation());
    }
    const QVariantList row = storedRecord(
        u"f_mz,f_bzgz,typeof(f_bzgz),f_wy,f_tjjcyj,f_tjcbdate,f_tjjcdate,f_dbdate,f_zgqrdate,"
        u"f_bmdate,f_pw,f_zi,f_tjjcfzr,length(f_img)"_s);
    // An apostrophe stays as typed in the nationality and person boxes, but in the opinion box it
    // is stored as "’". The salary "1,234.50" is stored as the real 1234.5.
    QCOMPARE(row.value(0).toString(), u"O'Neil"_s);
    QCOMPARE(row.value(1).toDouble(), 1234.5);
    QCOMPARE(row.value(2).toString(), StoredType(u"real"_s));
    QCOMPARE(row.value(3).toString(), u"英语\n日语"_s);
    QCOMPARE(row.value(4).toString(), u"同意’推荐’\n第二行"_s);
    // The cleared date is stored as "00000000", and f_dbdate stays "00000000". Dates that were
    // empty text and never touched stay empty text.
    QCOMPARE(row.value(5).toString(), u"00000000"_s);
    QCOMPARE(row.value(6).toString(), u"20070102"_s);
    QCOMPARE(row.value(7).toString(), u"00000000"_s);
    QCOMPARE(row.value(8).toString(), QString());
    QCOMPARE(row.value(9).toString(), QString());
    // The shown defaults are stored, so the record no longer holds empty document-number parts.
    QCOMPARE(row.value(10).toString(), u"闽人复"_s);
    QCOMPARE(row.value(11).toString(), Year);
    QCOMPARE(row.value(12).toString(), u"钱'七"_s);
    // The record had no photo, and the save stores none: either an empty value or null.
    QVERIFY(row.value(13).toInt() == 0 || row.value(13).isNull());

    Tfrm_ps reopened;
    QCOMPARE(text(reopened, u"edtmz"_s), u"O'Neil"_s);
    // The stored real shows without its trailing zero, as "1234.5".
    QCOMPARE(text(reopened, u"edtbzgz"_s), u"1234.5"_s);
    QCOMPARE(text(reopened, u"rdtjcyj"_s), u"同意’推荐’\n第二行"_s);
    QCOMPARE(find<OptionalDateBox>(reopened, u"JcDate"_s)->date(), QDate(2007, 1, 2));
    // A stored "00000000" or "" shows empty again, and the form gets no date for it.
    QVERIFY(find<OptionalDateBox>(reopened, u"cbDate"_s)->isEmpty());
    QVERIFY(find<OptionalDateBox>(reopened, u"dbDate"_s)->isEmpty());
    QVERIFY(find<OptionalDateBox>(reopened, u"zgqrdate"_s)->isEmpty());
    QVERIFY(find<OptionalDateBox>(reopened, u"rsbmDate"_s)->isEmpty());
    // The Word template is filled from the reopened window into a recording document.
    RecordingDocument document = RecordingDocument::fromDocx(TestEnvironment::sourceDir() +
                                                             u"/runtime/ModeData/zyps.docx"_s);
    FillEvaluationDocument(reopened, document);
    // The person in charge prints on the line; the empty date prints as blanks.
    QCOMPARE(document.templateParagraph(478),
             u"负责人：孙八"_s + QString(35, u' ') + u"年  月  日"_s);
    QVERIFY(env->prompter.messages.isEmpty());
}

void EvaluationWindowTest::missingRowIsCreatedAtSave() {
    // No extra record exists, so the boxes start empty.
    Tfrm_ps window;
    // Without a row nothing is filled in: no defaults, empty dates.
    QCOMPARE(text(window, u"edtpwh"_s), QString());
    QVERIFY(find<OptionalDateBox>(window, u"dbDate"_s)->isEmpty());
    QVERIFY(find<OptionalDateBox>(window, u"rsbmDate"_s)->isEmpty());
    typeInto(find<QLineEdit>(window, u"edtcsd"_s), u"厦门"_s);
    find<QTextEdit>(window, u"rdtndkh"_s)->setPlainText(u"合格"_s);
    // The first save inserts the extra record with the login year and the two entries.
    QVERIFY(window.SaveEvaluation());
    QCOMPARE(DirectDatabase().count(u"t_grzlother"_s), 1);
    const QVariantList row = storedRecord(u"f_year,f_csd,f_khyj,f_khdate,f_bmdate,f_bzgz"_s);
    QCOMPARE(row.value(0).toString(), Year);
    QCOMPARE(row.value(1).toString(), u"厦门"_s);
    QCOMPARE(row.value(2).toString(), u"合格"_s);
    // Untouched dates are not all stored alike: f_khdate gets "00000000" while f_bmdate gets empty
    // text. The untouched salary is stored as 0.
    QCOMPARE(row.value(3).toString(), u"00000000"_s);
    QCOMPARE(row.value(4).toString(), QString());
    QCOMPARE(row.value(5).toDouble(), 0.0);
    // The second save updates the same row.
    QVERIFY(window.SaveEvaluation());
    QCOMPARE(DirectDatabase().count(u"t_grzlother"_s), 1);
}

// A save the engine refuses (on the extra record, the last table written; on a database
// another program holds; on a read-only file) stores no sheet and no part of the record,
// keeps every mark and the changed state, and says why in one message that asks for no
// change; the window stays open after Yes to the close question. Once the cause is gone the
// same save stores everything.
void EvaluationWindowTest::saveErrorIsReportedOnceAndKeepsChanges_data() {
    // Each refusal is one way the engine can fail the update on t_grzlother.
    QTest::addColumn<int>("refusal");
    QTest::newRow("trigger on the extra record") << int(Refusal::Trigger);
    QTest::newRow("locked by another program") << int(Refusal::Locked);
    QTest::newRow("read-only file") << int(Refusal::ReadOnly);
}

// An extra record exists, so the save updates it, and that update is what RefusedWrite blocks.
void EvaluationWindowTest::saveErrorIsReportedOnceAndKeepsChanges() {
    QFETCH(int, refusal);
    storeExtraRecord(QByteArray());
    Tfrm_ps window;
    // The typed character is appended to the stored "汉", which is why a successful save stores
    // "汉回".
    typeInto(find<QLineEdit>(window, u"edtmz"_s), u"回"_s);
    auto* study = find<EditableListGrid>(window, u"dxStudy"_s);
    TypeIntoCell(*study, 0, 10, u"会计"_s);
    auto* papers = find<EditableListGrid>(window, u"dxsubject"_s);
    TypeIntoCell(*papers, 0, 8, u"论文"_s);
    // The memo cell's editor stays open after Tab; ending it marks the row.
    papers->FinishEditing();

    // The refusal applies from here until release. When it cannot be set up, as for a read-only
    // file on some systems, the test is skipped.
    RefusedWrite refused(Refusal(refusal), u"update on t_grzlother"_s);
    if (!refused.active())
        QSKIP("the database file cannot be made read-only here");
    QVERIFY(!window.SaveEvaluation());
    QCOMPARE(env->prompter.messages.size(), 1);
    const ScriptedPrompter::Message message = env->prompter.messages.first();
    QVERIFY2(message.text.contains(refused.cause()), qPrintable(message.text));
    QVERIFY2(!message.text.contains(u"修改"_s), qPrintable(message.text));
    QCOMPARE(message.caption, u"提示信息"_s);
    // The record keeps "汉", and neither sheet row is stored, even though the sheets are written
    // before the record.
    QCOMPARE(storedRecord(u"f_mz"_s).value(0).toString(), u"汉"_s);
    QCOMPARE(DirectDatabase().count(u"t_study"_s) + DirectDatabase().count(u"t_lwjl"_s), 0);
    // Both rows stay Added with no stored index, so the next save inserts them again instead of
    // updating rows that do not exist.
    for (const EditableListGrid* grid : {study, papers}) {
        QCOMPARE(grid->marker(0), EditableListGrid::Added);
        QCOMPARE(grid->storedIndex(0), QString());
    }
    QVERIFY(window.Dirty != 0);
    QVERIFY(window.Changed());

    // Yes to the close question with a save that fails again: the window stays open.
    env->prompter.answers.enqueue(BoxAnswer::Yes);
    QVERIFY(!closeWindow(window));
    QCOMPARE(env->prompter.messages.size(), 3);
    QCOMPARE(env->prompter.messages[1].text, u"是否保存"_s);

    // After release, the same unchanged window saves everything without a further message. It
    // clears the markers and sets Dirty back to 0.
    refused.release();
    QVERIFY(window.SaveEvaluation());
    QCOMPARE(env->prompter.messages.size(), 3);
    QCOMPARE(storedRecord(u"f_mz"_s).value(0).toString(), u"汉回"_s);
    QCOMPARE(DirectDatabase().count(u"t_study"_s) + DirectDatabase().count(u"t_lwjl"_s), 2);
    QVERIFY(!study->hasMarkedRows() && !papers->hasMarkedRows());
    QCOMPARE(window.Dirty, quint8(0));
}

// Each kind of change is paired with whether closing asks "是否保存". Changes that ask get a Yes row
// and a No row, others only a Yes row. "回" is stored only when the question is asked and answered
// Yes; otherwise the record keeps the "汉" from storeExtraRecord.
void EvaluationWindowTest::closeQuestion_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("storedNationality");
    for (const auto& [change, asks] :
         {std::pair{u"none"_s, false}, std::pair{u"opinion"_s, true},
          std::pair{u"page 0 box"_s, true}, std::pair{u"memo"_s, true},
          std::pair{u"person"_s, true}, std::pair{u"date"_s, true},
          std::pair{u"approval number"_s, true}, std::pair{u"photo removed"_s, true},
          std::pair{u"committee count"_s, false}}) {
        // Row names join the change and the answer, for example "memo, yes".
        QTest::newRow(qPrintable(change + u", yes"_s))
            << change << BoxAnswer::Yes << asks << (asks ? u"回"_s : u"汉"_s);
        if (asks)
            QTest::newRow(qPrintable(change + u", no"_s))
                << change << BoxAnswer::No << asks << u"汉"_s;
    }
}

// The stored photo exists so that a right click has something to remove.
void EvaluationWindowTest::closeQuestion() {
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(QString, storedNationality);
    storeExtraRecord(samplePhoto());
    Tfrm_ps window;
    window.show();
    // Every change also sets the nationality without a mark, so a save shows in the row.
    find<QLineEdit>(window, u"edtmz"_s)->setText(u"回"_s);
    if (change == u"opinion"_s)
        typeInto(find<QTextEdit>(window, u"rdtzjyj"_s), u"好"_s);
    else if (change == u"page 0 box"_s)
        typeInto(find<QLineEdit>(window, u"edtstzk"_s), u"良"_s);
    else if (change == u"memo"_s)
        typeInto(find<QPlainTextEdit>(window, u"edtjz"_s), u"会"_s);
    else if (change == u"person"_s)
        typeInto(find<QLineEdit>(window, u"edtkhfzr"_s), u"周"_s);
    else if (change == u"date"_s)
        find<OptionalDateBox>(window, u"rsbmDate"_s)->setDate(QDate(2008, 8, 8));
    else if (change == u"approval number"_s)
        typeInto(find<QLineEdit>(window, u"edthao"_s), u"3"_s);
    else if (change == u"photo removed"_s)
        QTest::mouseClick(find<PhotoBox>(window, u"img_zp"_s), Qt::RightButton);
    else if (change == u"committee count"_s)
        typeInto(find<QLineEdit>(window, u"edtZrs"_s), u"9"_s);
    // The queued answer is the one the prompter gives to the close question. Closing must succeed
    // with either answer.
    env->prompter.answers.enqueue(answer);
    QVERIFY(closeWindow(window));
    if (asks) {
        QCOMPARE(env->prompter.messages.size(), 1);
        QCOMPARE(env->prompter.messages[0].text, u"是否保存"_s);
        QCOMPARE(env->prompter.messages[0].caption, u"提示信息"_s);
        // The question is a Yes/No box with the caption "提示信息".
        QCOMPARE(env->prompter.messages[0].flags, BoxFlags::YesNo);
    } else {
        QVERIFY(env->prompter.messages.isEmpty());
    }
    QCOMPARE(storedRecord(u"f_mz"_s).value(0).toString(), storedNationality);
}

// Right after 保存 (or 存Word) with nothing changed since, closing asks nothing; the tool
// bar says when the save happened.
void EvaluationWindowTest::noQuestionAfterASaveOrWord_data() {
    // button is the tool button pressed last, and edited says whether edits and a 保存 click come
    // first.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("edited");
    QTest::newRow("保存 after edits") << u"c_save"_s << true;
    QTest::newRow("存Word, nothing edited") << u"tbutsaveas"_s << false;
    QTest::newRow("存Word after 保存") << u"tbutsaveas"_s << true;
}

// The window must be active for the mouse clicks and typed keys to reach its buttons and boxes.
void EvaluationWindowTest::noQuestionAfterASaveOrWord() {
    QFETCH(QString, button);
    QFETCH(bool, edited);
    storeExtraRecord(samplePhoto());
    Tfrm_ps window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The typed "回" is appended to the stored "汉", so the stored value proves that c_save wrote
    // the edits.
    if (edited) {
        typeInto(find<QTextEdit>(window, u"rdtzjyj"_s), u"好"_s);
        typeInto(find<QLineEdit>(window, u"edtmz"_s), u"回"_s);
        QTest::mouseClick(find<QToolButton>(window, u"c_save"_s), Qt::LeftButton);
        QCOMPARE(storedRecord(u"f_mz"_s).value(0).toString(), u"汉回"_s);
        QVERIFY(find<QLabel>(window, u"labSaved"_s)->text().startsWith(u"已保存 "_s));
    }
    if (button == u"tbutsaveas"_s) {
        // 存Word reads zyps.docx from the program folder's ModeData. The template is copied there,
        // and the save dialog's answer is queued as "表.docx".
        QDir(env->programFolder()).mkpath(u"ModeData"_s);
        QVERIFY(QFile::copy(TestEnvironment::sourceDir() + u"/runtime/ModeData/zyps.docx"_s,
                            env->programFolder() + u"ModeData/zyps.docx"_s));
        env->prompter.saveFileNames.enqueue(env->programFolder() + u"表.docx"_s);
        QTest::mouseClick(find<QToolButton>(window, button), Qt::LeftButton);
    }
    QVERIFY(closeWindow(window));
    // No recorded message may be the close question, whatever else 存Word reported.
    QVERIFY2(!env->prompter.texts().contains(u"是否保存"_s),
             qPrintable(env->prompter.texts().join(u'/')));
}

// A date typed into an empty opinion date and saved with Ctrl+S at once is stored.
void EvaluationWindowTest::typedDateOfAnEmptyBoxIsSaved() {
    // f_dbdate is empty text, so dbDate opens empty.
    storeExtraRecord(QByteArray());
    QVERIFY(
        DirectDatabase().exec(u"update t_grzlother set f_dbdate='' where f_id=?"_s, {Applicant}));
    Tfrm_ps window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Page 7 holds dbDate.
    window.findChild<QTabWidget*>(u"rzpg"_s)->setCurrentIndex(7);
    auto* date = find<OptionalDateBox>(window, u"dbDate"_s);
    QVERIFY(date->isEmpty());
    date->setFocus();
    // Month and day are typed with one digit each. Ctrl+S follows while the box still has focus,
    // so the save must take the typed text before it is committed by leaving the box.
    QTest::keyClicks(date, u"2006-5-4"_s);
    QTest::keyClick(date, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(storedRecord(u"f_dbdate"_s).value(0).toString(), u"20060504"_s);
    QVERIFY(closeWindow(window));
    // The close after the save asks nothing, so the save cleared the change state.
    QVERIFY(env->prompter.messages.isEmpty());
}

// The window, laid out at its smallest, fits a 1024x768 screen with its frame and the
// task bar, as the dossier does.
void EvaluationWindowTest::fitsA1024By768Screen() {
    Tfrm_ps window;
    window.show();
    // Both the layout's smallest size and the window's shown size must stay within 1010 by 720.
    const QSize minimum = window.layout()->totalMinimumSize();
    QVERIFY2(minimum.width() <= 1010 && minimum.height() <= 720,
             qPrintable(u"%1x%2"_s.arg(minimum.width()).arg(minimum.height())));
    QVERIFY(window.width() <= 1010 && window.height() <= 720);
}

// The salary box takes one leading minus, one point and two decimals. For example, "1.2.3" shows
// "1.23" because the second point is dropped, and "12.505" loses its third decimal.
void EvaluationWindowTest::keyFilters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("salary: minus and two decimals") << u"edtbzgz"_s << u"-12.50"_s << u"-12.50"_s;
    QTest::newRow("salary: no third decimal") << u"edtbzgz"_s << u"12.505"_s << u"12.50"_s;
    QTest::newRow("salary: one point") << u"edtbzgz"_s << u"1.2.3"_s << u"1.23"_s;
    QTest::newRow("salary: minus only first") << u"edtbzgz"_s << u"12-3"_s << u"123"_s;
    QTest::newRow("salary: letters") << u"edtbzgz"_s << u"1a2"_s << u"12"_s;
    // The year and count boxes take digits and a leading minus only, so "20.0-6" shows "2006".
    for (const QString& box : {u"edtzi"_s, u"edtZrs"_s, u"edtcjrs"_s, u"edtzcrs"_s, u"edtfdrs"_s}) {
        QTest::newRow(qPrintable(box + u": leading minus"_s)) << box << u"-2006"_s << u"-2006"_s;
        QTest::newRow(qPrintable(box + u": no point, no inner minus"_s))
            << box << u"20.0-6"_s << u"2006"_s;
    }
}

void EvaluationWindowTest::keyFilters() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Tfrm_ps window;
    window.show();
    auto* edit = find<NumericEdit>(window, box);
    // The box is cleared first because the window loads values into it, and the filter only acts
    // on keys typed one by one.
    edit->clear();
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
}

// page is the tab that holds the box, and keeps says whether Return stays in the box as a new
// line.
void EvaluationWindowTest::enterKey_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("one-line box moves on") << 0 << u"edtmz"_s << false;
    QTest::newRow("date box moves on") << 9 << u"JcDate"_s << false;
    QTest::newRow("memo keeps Enter") << 0 << u"edtrd"_s << true;
    QTest::newRow("opinion box keeps Enter") << 9 << u"rdtcbyj"_s << true;
}

void EvaluationWindowTest::enterKey() {
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(bool, keeps);
    Tfrm_ps window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    find<QTabWidget>(window, u"rzpg"_s)->setCurrentIndex(page);
    QWidget* focused = find<QWidget>(window, box);
    focused->setFocus();
    typeInto(focused, u"12"_s);
    // The key goes to whatever holds the focus, which for a date box may be a child editor. That
    // is why the move-on case also checks that no child of the box kept the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (keeps) {
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(text(window, box), u"12\n"_s);
    } else {
        QVERIFY(QApplication::focusWidget() != focused);
        QVERIFY(!focused->isAncestorOf(QApplication::focusWidget()));
    }
    // Return in the nationality box moves on to the former-name box, its neighbour in tab order.
    if (box == u"edtmz"_s)
        QCOMPARE(QApplication::focusWidget(), find<QWidget>(window, u"edtcym"_s));
}

// rows covers tbutadd and Tbutdel, paste covers tbutpaste, and cutCopy covers tbutcut and
// tbutcopy, which stay off with nothing selected.
void EvaluationWindowTest::toolButtonsByPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("cutCopy");
    QTest::newRow("page 3: rows only") << 3 << true << false << false;
    QTest::newRow("page 7: rows and paste") << 7 << true << true << false;
    QTest::newRow("page 8: paste only") << 8 << false << true << false;
    QTest::newRow("page 10: none") << 10 << false << false << false;
    QTest::newRow("page 0: none") << 0 << false << false << false;
}

void EvaluationWindowTest::toolButtonsByPage() {
    QFETCH(int, page);
    QFETCH(bool, rows);
    QFETCH(bool, paste);
    QFETCH(bool, cutCopy);
    Tfrm_ps window;
    // The clipboard holds text so that the paste button has something to enable for.
    QApplication::clipboard()->setText(u"剪贴板"_s);
    // From a page that enables everything it can.
    find<QTabWidget>(window, u"rzpg"_s)->setCurrentIndex(7);
    find<QTabWidget>(window, u"rzpg"_s)->setCurrentIndex(page);
    QCOMPARE(find<QToolButton>(window, u"tbutadd"_s)->isEnabled(), rows);
    QCOMPARE(find<QToolButton>(window, u"Tbutdel"_s)->isEnabled(), rows);
    QCOMPARE(find<QToolButton>(window, u"tbutpaste"_s)->isEnabled(), paste);
    QCOMPARE(find<QToolButton>(window, u"tbutcut"_s)->isEnabled(), cutCopy);
    QCOMPARE(find<QToolButton>(window, u"tbutcopy"_s)->isEnabled(), cutCopy);
    // The edit actions carry the captions and shortcuts; the print buttons stay hidden.
    QCOMPARE(find<QAction>(window, u"EditCutCmd"_s)->shortcut(), QKeySequence(u"Ctrl+X"_s));
    QCOMPARE(find<QAction>(window, u"EditCopyCmd"_s)->shortcut(), QKeySequence(u"Ctrl+C"_s));
    QCOMPARE(find<QAction>(window, u"EditPasteCmd"_s)->shortcut(), QKeySequence(u"Ctrl+V"_s));
    QCOMPARE(find<QAction>(window, u"EditPasteCmd"_s)->text(), u"粘贴"_s);
    QCOMPARE(find<QAction>(window, u"actsave"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    for (const QString& hidden : {u"tbutprint"_s, u"tbutpreview"_s, u"tbutprintset"_s})
        QVERIFY(!find<QToolButton>(window, hidden)->isVisibleTo(&window));
}

// Page 9 holds the two opinion boxes: the grass-roots one and the submitting one.
void EvaluationWindowTest::clipboardOnPage9ActsOnGrassRootsBox() {
    Tfrm_ps window;
    window.show();
    find<QTabWidget>(window, u"rzpg"_s)->setCurrentIndex(9);
    auto* grassRoots = find<QTextEdit>(window, u"rdtjcyj"_s);
    auto* submitting = find<QTextEdit>(window, u"rdtcbyj"_s);
    grassRoots->setPlainText(u"基层意见"_s);
    submitting->setPlainText(u"呈报意见"_s);
    grassRoots->selectAll();
    QVERIFY(find<QToolButton>(window, u"tbutcopy"_s)->isEnabled());
    QVERIFY(find<QToolButton>(window, u"tbutpaste"_s)->isEnabled());
    // The focus and a selection move to the submitting box, yet the copy and cut below act on the
    // grass-roots box's text.
    submitting->setFocus();
    submitting->selectAll();

    find<QToolButton>(window, u"tbutcopy"_s)->click();
    QCOMPARE(QApplication::clipboard()->text(), u"基层意见"_s);
    find<QToolButton>(window, u"tbutcut"_s)->click();
    QCOMPARE(grassRoots->toPlainText(), QString());
    // The cut empties the grass-roots box, which leaves no selection, so cut turns off.
    QVERIFY(!find<QToolButton>(window, u"tbutcut"_s)->isEnabled());
    QApplication::clipboard()->setText(u"粘来的"_s);
    // The paste slot is called directly; the text lands in the grass-roots box, the submitting box
    // is untouched, and the document counts as modified.
    window.tbutpasteClick();
    QCOMPARE(grassRoots->toPlainText(), u"粘来的"_s);
    QCOMPARE(submitting->toPlainText(), u"呈报意见"_s);
    QVERIFY(grassRoots->document()->isModified());
}

void EvaluationWindowTest::photoSurvivesByteForByte() {
    // 180 by 226 pixels of noise gives a JPEG of about 20 KB. The size check guards that
    // assumption.
    const QByteArray photo = samplePhoto(180, 226);
    QVERIFY2(photo.size() > 18000 && photo.size() < 26000,
             qPrintable(QString::number(photo.size())));
    storeExtraRecord(photo);
    // Two rounds of load, edit and save must each leave the stored photo byte-identical, so it is
    // never re-encoded.
    for (int round = 0; round < 2; ++round) {
        Tfrm_ps window;
        typeInto(find<QLineEdit>(window, u"edtcsd"_s), u"市"_s);
        QVERIFY(window.SaveEvaluation());
        QCOMPARE(storedRecord(u"f_img"_s).value(0).toByteArray(), photo);
    }
}

void EvaluationWindowTest::photoFromFileAndRemoval() {
    storeExtraRecord(samplePhoto());
    // A smaller picture with another seed, so its bytes differ from the stored photo's. It is
    // written under an upper-case ".JPG" name.
    const QByteArray replacement = samplePhoto(60, 80, 11);
    const QString file = env->programFolder() + u"新照片.JPG"_s;
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(replacement);
    }
    {
        Tfrm_ps window;
        window.show();
        // The queued file name answers the open dialog that a double click on the photo brings up.
        env->prompter.openFileNames.enqueue(file);
        QTest::mouseDClick(find<PhotoBox>(window, u"img_zp"_s), Qt::LeftButton);
        QCOMPARE(find<PhotoBox>(window, u"img_zp"_s)->picture().size(), QSize(60, 80));
        // The Yes answers the close question, and that save is what stores the new photo.
        env->prompter.answers.enqueue(BoxAnswer::Yes);
        QVERIFY(closeWindow(window));
    }
    QCOMPARE(storedRecord(u"f_img"_s).value(0).toByteArray(), replacement);
    {
        Tfrm_ps window;
        window.show();
        QCOMPARE(find<PhotoBox>(window, u"img_zp"_s)->picture().size(), QSize(60, 80));
        // A right click removes the photo; saving then stores an empty value.
        QTest::mouseClick(find<PhotoBox>(window, u"img_zp"_s), Qt::RightButton);
        QVERIFY(find<PhotoBox>(window, u"img_zp"_s)->isEmpty());
        QVERIFY(window.SaveEvaluation());
    }
    QVERIFY(storedRecord(u"f_img"_s).value(0).toByteArray().isEmpty());
    // Cancelling the dialog changes nothing.
    Tfrm_ps window;
    // The slot is called directly with no file name queued for the dialog; the photo stays empty
    // and the window unchanged.
    window.img_zpDblClick();
    QVERIFY(find<PhotoBox>(window, u"img_zp"_s)->isEmpty());
    QVERIFY(!window.Changed());
}

// content is the file's bytes, and cause is the text that the refusal message must contain.
void EvaluationWindowTest::nonJpegRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("cause");
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    // A PNG and plain text are not JPEG. A JPEG cut to its first 300 bytes is JPEG but cannot be
    // read.
    QTest::newRow("PNG named .jpg") << png.data() << u"不是JPEG图片"_s;
    QTest::newRow("text") << QByteArray("not a picture at all") << u"不是JPEG图片"_s;
    QTest::newRow("cut-off JPEG") << samplePhoto().left(300) << u"JPEG图片无法读取"_s;
}

void EvaluationWindowTest::nonJpegRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    const QByteArray photo = samplePhoto();
    storeExtraRecord(photo);
    // Every case uses the ".jpg" name, so the refusal must rest on the bytes and not on the name.
    const QString file = env->programFolder() + u"photo.jpg"_s;
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    Tfrm_ps window;
    env->prompter.openFileNames.enqueue(file);
    window.img_zpDblClick();
    // One message names the cause and says that the photo was not changed. The stored photo's
    // bytes stay shown, and the window stays unchanged.
    QCOMPARE(env->prompter.messages.size(), 1);
    QVERIFY2(env->prompter.messages[0].text.contains(cause),
             qPrintable(env->prompter.messages[0].text));
    QVERIFY(env->prompter.messages[0].text.contains(u"照片没有更改"_s));
    QCOMPARE(find<PhotoBox>(window, u"img_zp"_s)->jpegData(), photo);
    QVERIFY(!window.Changed());
}

void EvaluationWindowTest::dossierOpensWindowInModeAndResetsIt() {
    // The extra record holds only the nationality "满", which the opened window must show.
    QVERIFY(DirectDatabase().exec(u"insert into t_grzlother(f_id,f_year,f_mz) values(?,?,'满')"_s,
                                  {Applicant, Year}));
    // The dossier button opens its window through this registered opener, which cleanup removes
    // again.
    RegisterWorkWindow(u"Tfrm_ps"_s, &OpenModal<Tfrm_ps>);
    // CurrentId is cleared so that the check below shows the dossier setting it to the only stored
    // applicant.
    CurrentId.clear();
    WindowMode = WindowModes::Dossier;
    Tfrm_grzl dossier;
    QCOMPARE(CurrentId, Applicant);
    QString seen;
    // The handler runs while the window is open. It records the window's class, the WindowMode at
    // that moment, the name and the nationality, then closes the window.
    WhenModalShown([&seen](QDialog* opened) {
        seen = QString::fromLatin1(opened->metaObject()->className()) + u' ' +
               QString::number(WindowMode) + u' ' + text(*opened, u"edtname"_s) + u' ' +
               text(*opened, u"edtmz"_s);
        opened->close();
    });
    find<QPushButton>(dossier, u"sbut4"_s)->click();
    QCOMPARE(seen, u"Tfrm_ps 29 张三 满"_s);
    // After the window closes, WindowMode is back to the dossier's mode.
    QCOMPARE(WindowMode, WindowModes::Dossier);
}

void EvaluationWindowTest::rendersPagesWithoutCutLabels() {
    storeEducation(1, u"20010701"_s, u"本科"_s);
    storeExtraRecord(samplePhoto());
    Tfrm_ps window;
    window.show();
    // The window must be exposed for label widths and size hints to reflect the real layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* pages = find<QTabWidget>(window, u"rzpg"_s);
    // When this variable names a folder, each checked page is also saved there as a picture.
    const QString shots = qEnvironmentVariable("LEDGEREV_SHOT_DIR");
    for (int page : {0, 9, 10}) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        // Every visible text label on pages 0, 9 and 10 must be at least as wide as its size hint,
        // so no text is cut off. Picture labels are skipped.
        for (const QLabel* label : pages->widget(page)->findChildren<QLabel*>()) {
            if (label->isVisibleTo(pages->widget(page)) && label->pixmap().isNull())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
        if (!shots.isEmpty())
            QVERIFY(window.grab().save(QDir(shots).filePath(u"page%1.png"_s.arg(page))));
    }
    // The approval sentence: four lines, each left to right in its order.
    auto* approval = find<QGroupBox>(window, u"grpApproval"_s);
    // Each widget's top-left corner is mapped into the group's coordinates, so widgets in nested
    // layouts can be compared by height.
    auto y = [approval](const QString& name) {
        return find<QWidget>(*approval, name)->mapTo(approval, QPoint()).y();
    };
    QVERIFY(y(u"edtRy"_s) < y(u"zgqrdate"_s));
    QVERIFY(y(u"zgqrdate"_s) < y(u"edtpwh"_s));
    // The three document-number parts share one line, between the qualification date and the
    // department date.
    QCOMPARE(y(u"edtpwh"_s), y(u"edtzi"_s));
    QCOMPARE(y(u"edtzi"_s), y(u"edthao"_s));
    QVERIFY(y(u"edthao"_s) < y(u"rsbmDate"_s));
}

// Creates the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(EvaluationWindowTest)
#include "EvaluationWindowTest.moc"
