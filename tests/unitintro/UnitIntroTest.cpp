// The unit introduction driven as a user drives it: load and save of the applicant's row,
// the kind and unit nature the dossier hands over, the refusals and the close question, the
// keys, and the document it fills.

#include "DocxDocument.h"
#include "ModalDriver.h"
#include "RefusedWrites.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmcointrod.h"
#include "frmgrzl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The fixture stores this applicant for Year and sets CurrentId and LoginYear to them, so every
// window opens on this applicant's row.
const QString Applicant = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString Year = u"2026"_s;

// In stored-column order f_assettotal to f_casegath; followed by CountBoxes (f_personnum to
// f_bursarnum2), these give the ten figures in the order storeRow and fillWritesEveryPlaceInOrder
// use. AmountLabels pairs with AmountBoxes by index.
const QStringList AmountBoxes = {u"edtzcje"_s, u"edtjzc"_s,  u"edtrrje"_s,
                                 u"edtsjje"_s, u"edtyesl"_s, u"edtsysl"_s};
const QStringList CountBoxes = {u"edtdwry"_s, u"edtkjry"_s, u"edtzjzc"_s, u"edtgjzc"_s};
const QStringList AmountLabels = {u"lblZCZE"_s, u"lblZC"_s,   u"lblLLZE"_s,
                                  u"lblSJZE"_s, u"lblYYSR"_s, u"lblSYSR"_s};

// A temporary program folder with a fresh database, the two templates and a stored
// applicant of the login year.
struct Fixture {
    TestEnvironment env;
    // The dossier's row is stored with blanks around name, title and work unit, so the tests also
    // check that the window trims them; category picks company or institution labels.
    explicit Fixture(const QString& category = u"企业单位"_s) {
        // Code tables are needed because the dossier window in openedFromTheDossierByUnitCategory
        // fills its unit category and nature lists from them.
        if (!CreateTestDatabase(DatabaseContent::WithCodeTables))
            qFatal("no test database");
        LoginYear = Year;
        CurrentId = Applicant;
        QDir(env.programFolder()).mkpath(u"ModeData"_s);
        // Both templates are copied, so either kind of unit can fill its document.
        for (const QString& name : {u"cointrod0.docx"_s, u"cointrod1.docx"_s})
            QFile::copy(TestEnvironment::sourceDir() + u"/runtime/ModeData/"_s + name,
                        env.programFolder() + u"ModeData/"_s + name);
        DirectDatabase().exec(
            u"insert into t_grzl(f_id,f_year,f_name,f_nowbusiness,f_workdw,f_dwlb,f_dwxz,"
            u"f_cardid,f_zcvalitime,f_result,f_hgzHao) values(?,?,?,?,?,?,?,?,?,?,?)"_s,
            {Applicant, Year, u" 张三 "_s, u"财务总监 "_s, u" 福建省某某公司  "_s, category,
             u"08"_s, u"350102198001011234"_s, u"20000101"_s, u"61.50"_s, u"AB0512345"_s});
    }
};

// What the window is opened with by the dossier.
std::unique_ptr<Tfrm_cointrod> openWindow(bool companyKind = true,
                                          const QString& nature = u"国有企业"_s) {
    // The window reads the mode and handover while it is constructed; both are restored straight
    // after, so later code sees the dossier state again.
    WindowMode = WindowModes::UnitIntro;
    UnitIntroHandover = {companyKind, nature};
    auto window = std::make_unique<Tfrm_cointrod>();
    WindowMode = WindowModes::Dossier;
    UnitIntroHandover = {};
    return window;
}

template <class T> T* find(const QWidget& window, const QString& name) {
    return Child<T>(&window, name);
}

QLineEdit* box(const QWidget& window, const QString& name) {
    return find<QLineEdit>(window, name);
}

// Column indexes used by the tests: 1 f_assettotal, 8 f_bursarnum, 11 f_cointrod, 13 f_dwxz, 14
// F_year.
QList<QVariantList> storedRows() {
    return DirectDatabase().rows(
        u"select f_id,f_assettotal,f_onlyasset,f_gaintotal,f_taxtotal,f_busigath,f_casegath,"
        u"f_personnum,f_bursarnum,f_bursarnum1,f_bursarnum2,f_cointrod,f_other,f_dwxz,F_year "
        u"from t_cointrod"_s);
}

// figures holds the ten numbers in column order; the two texts carry blanks that the window is
// expected to trim when it shows them.
void storeRow(const QVariantList& figures, const QString& nature, const QString& year = Year) {
    QVariantList values{Applicant};
    values << figures << u"  简介 "_s << u" 说明"_s << nature << year;
    QVERIFY(DirectDatabase().exec(
        u"insert into t_cointrod(f_id,f_assettotal,f_onlyasset,f_gaintotal,f_taxtotal,"
        u"f_busigath,f_casegath,f_personnum,f_bursarnum,f_bursarnum1,f_bursarnum2,f_cointrod,"
        u"f_other,f_dwxz,F_year) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
        values));
}

// Another applicant; the fixture's work unit is " 福建省某某公司  ".
void addApplicant(const QString& id, const QString& name, const QString& workUnit,
                  const QString& natureCode, const QString& year = Year) {
    // The card id ends with the last four characters of id, for example "…0001" gives
    // "350102198001010001", so each added applicant has its own.
    QVERIFY(DirectDatabase().exec(
        u"insert into t_grzl(f_id,f_year,f_name,f_workdw,f_dwxz,f_cardid) values(?,?,?,?,?,?)"_s,
        {id, year, name, workUnit, natureCode, u"35010219800101"_s + id.right(4)}));
}

// The figures, texts and nature stored for an applicant; empty when there is no row.
QVariantList storedRowOf(const QString& id) {
    // value(0) gives an empty list when the applicant has no row.
    return DirectDatabase()
        .rows(u"select f_assettotal,f_personnum,f_cointrod,f_other,f_dwxz,F_year from t_cointrod "
              u"where f_id=?"_s,
              {id})
        .value(0);
}

// The first paragraph of a produced document: the form's title.
QString documentTitle(const QString& fileName) {
    return DocxDocument::open(fileName)->paragraphText(1);
}

} // namespace

class UnitIntroTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstSaveInsertsThenUpdates();
    void storedRowIsShownWithTheDossiersNature();
    void openedFromTheDossierByUnitCategory_data();
    void openedFromTheDossierByUnitCategory();
    void figureThatIsNoNumberIsNamedAndNothingStored_data();
    void figureThatIsNoNumberIsNamedAndNothingStored();
    void failingStatementIsReportedAndValuesStay_data();
    void failingStatementIsReportedAndValuesStay();
    void closingAfterEditsAsks_data();
    void closingAfterEditsAsks();
    void keysAndEnterJumps();
    void savingOffersTheIntroductionToColleagues_data();
    void savingOffersTheIntroductionToColleagues();
    void colleaguesIntroductionIsShownUntilSaved();
    void fillWritesEveryPlaceInOrder();
};

// Trimmed dossier fields are shown read-only, and no row exists before the first save.
void UnitIntroTest::firstSaveInsertsThenUpdates() {
    Fixture fixture;
    const auto window = openWindow();
    QCOMPARE(window->windowTitle(), u"公司简介"_s);
    QCOMPARE(box(*window, u"edtname"_s)->text(), u"张三"_s);
    QCOMPARE(box(*window, u"edtzc"_s)->text(), u"财务总监"_s);
    QCOMPARE(box(*window, u"edtworkdw"_s)->text(), u"福建省某某公司"_s);
    for (const QString& name : {u"edtname"_s, u"edtzc"_s, u"edtworkdw"_s})
        QVERIFY(box(*window, name)->isReadOnly());
    QVERIFY(!window->rowExists());

    box(*window, u"edtzcje"_s)->setText(u"12"_s);
    // Stored rounded to two decimals: -3.456 becomes -3.46.
    box(*window, u"edtsysl"_s)->setText(u"-3.456"_s);
    box(*window, u"edtkjry"_s)->setText(u"5"_s);
    box(*window, u"edtdwxz"_s)->setText(u"国有'企业"_s);
    // Quotes and "--" must be stored verbatim; blanks at both ends are trimmed, so "'; -- " ends
    // as "'; --".
    find<QTextEdit>(*window, u"rdtoffice"_s)->setPlainText(u"  O'Neil's 公司\n第二行 '; -- "_s);
    find<QTextEdit>(*window, u"rdtother"_s)->setPlainText(u" 其它'说明 "_s);
    find<QToolButton>(*window, u"c_save"_s)->click();
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    QVERIFY(window->rowExists());
    QList<QVariantList> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    // Empty amount boxes are stored as 0.0 and empty count boxes as 0.
    QCOMPARE(rows[0], (QVariantList{Applicant, 12.0, 0.0, 0.0, 0.0, 0.0, -3.46, 0, 5, 0, 0,
                                    u"O'Neil's 公司\n第二行 '; --"_s, u"其它'说明"_s,
                                    u"国有'企业"_s, Year}));

    // The second save updates the same row and stamps the year of this save.
    LoginYear = u"2027"_s;
    box(*window, u"edtzcje"_s)->setText(u"13.5"_s);
    // A cleared count is stored as 0, not left at its earlier 5.
    box(*window, u"edtkjry"_s)->clear();
    // The action is used here, not the button, so both routes are shown to save.
    find<QAction>(*window, u"actsave"_s)->trigger();
    rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(1), QVariant(13.5));
    QCOMPARE(rows[0].value(8), QVariant(0));
    QCOMPARE(rows[0].value(14), QVariant(u"2027"_s));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void UnitIntroTest::storedRowIsShownWithTheDossiersNature() {
    Fixture fixture;
    // Shown to two decimals: 1e-9, null and -0.001 all as "0.00", and 1234567.891 as "1234567.89".
    // Counts of 0 or null show an empty box, while 7 and 3 are shown.
    storeRow({12, 1e-9, QVariant(), -0.001, 1234567.891, 0, 0, 7, QVariant(), 3}, u"其他"_s);
    const auto window = openWindow(true, u"民营企业"_s);
    QVERIFY(window->rowExists());
    const QStringList amounts = {u"12.00"_s, u"0.00"_s,       u"0.00"_s,
                                 u"0.00"_s,  u"1234567.89"_s, u"0.00"_s};
    for (int i = 0; i < AmountBoxes.size(); ++i)
        QCOMPARE(box(*window, AmountBoxes[i])->text(), amounts[i]);
    const QStringList counts = {QString(), u"7"_s, QString(), u"3"_s};
    for (int i = 0; i < CountBoxes.size(); ++i)
        QCOMPARE(box(*window, CountBoxes[i])->text(), counts[i]);
    QCOMPARE(find<QTextEdit>(*window, u"rdtoffice"_s)->toPlainText(), u"简介"_s);
    QCOMPARE(find<QTextEdit>(*window, u"rdtother"_s)->toPlainText(), u"说明"_s);
    // The dossier's nature is shown, not the stored one; opening changes nothing yet.
    QCOMPARE(box(*window, u"edtdwxz"_s)->text(), u"民营企业"_s);
    QVERIFY(!window->isChanged());
    // Saving an unchanged window still writes the shown nature over the stored "其他".
    QVERIFY(window->SaveIntroduction());
    QCOMPARE(storedRows().value(0).value(13), QVariant(u"民营企业"_s));
}

void UnitIntroTest::openedFromTheDossierByUnitCategory_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("title");
    const QStringList company = {u"资产总额  ："_s, u"净 资 产  ："_s, u"利润总额  ："_s,
                                 u"税金总额  ："_s, u"营业收入  ："_s, u"事业收入  ："_s};
    const QStringList institution = {u"收入总额  ："_s, u"支出总额  ："_s, u"财政拨款  ："_s,
                                     u"事业收入  ："_s, u"预算外收入："_s, u"经营收入  ："_s};
    // Institutions and administrative units share the institution labels and caption; only
    // companies get the company ones.
    QTest::newRow("事业单位") << u"事业单位"_s << u"单位简介"_s << institution << u"单 位 简 介"_s;
    QTest::newRow("行政单位") << u"行政单位"_s << u"单位简介"_s << institution << u"单 位 简 介"_s;
    QTest::newRow("企业单位") << u"企业单位"_s << u"公司简介"_s << company << u"公 司 简 介"_s;
}

void UnitIntroTest::openedFromTheDossierByUnitCategory() {
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(QStringList, labels);
    QFETCH(QString, title);
    Fixture fixture(category);
    storeRow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, u"其他"_s);
    DirectDatabase().exec(
        u"insert into t_art(f_id,f_year,f_index,f_subject,f_publication,f_pubtime,f_place,f_bj) "
        u"values(?,?,1,'代表作','<<会计研究>>','20200501','独著','1')"_s,
        {Applicant, Year});
    RegisterWorkWindow(u"Tfrm_cointrod"_s, &OpenModal<Tfrm_cointrod>);
    Tfrm_grzl dossier;
    QCOMPARE(find<QComboBox>(dossier, u"cmbdwlb"_s)->currentText(), category);
    // The user picks another nature in the dossier and opens the introduction unsaved.
    auto* natures = find<QComboBox>(dossier, u"acmbDwxz"_s);
    natures->setCurrentIndex(natures->findText(u"国有企业"_s));

    const QString document = fixture.env.programFolder() + u"单位简介"_s;
    // Answers the save-as prompt raised by tbutsaveas; the document is written as this name plus
    // ".DOCX" and passed to the viewer.
    fixture.env.prompter.saveFileNames.enqueue(document);
    bool shown = false;
    WhenModalShown([&](QDialog* dialog) {
        shown = true;
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(WindowMode, WindowModes::UnitIntro);
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(find<QLabel>(*dialog, AmountLabels[i])->text(), labels[i]);
        QCOMPARE(box(*dialog, u"edtdwxz"_s)->text(), u"国有企业"_s);
        find<QTextEdit>(*dialog, u"rdtoffice"_s)->setPlainText(u"第一段\n第二段"_s);
        // Save-as first, then save, then close; after the save, closing asks nothing, so the
        // prompter's message list stays empty.
        find<QToolButton>(*dialog, u"tbutsaveas"_s)->click();
        find<QToolButton>(*dialog, u"c_save"_s)->click();
        find<QToolButton>(*dialog, u"c_tolexit"_s)->click();
    });
    find<QPushButton>(dossier, u"sbut2"_s)->click();
    UnregisterWorkWindows();
    QVERIFY(shown);
    QCOMPARE(WindowMode, WindowModes::Dossier);
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    QCOMPARE(storedRows().value(0).value(13), QVariant(u"国有企业"_s));

    // The kind's template, filled and shown; the default name was the trimmed work unit.
    QCOMPARE(fixture.env.viewer.shown, QStringList{document + u".DOCX"_s});
    QCOMPARE(documentTitle(document + u".DOCX"_s), title);
    const std::unique_ptr<DocxDocument> filled = DocxDocument::open(document + u".DOCX"_s);
    QCOMPARE(filled->paragraphText(12), u"福建省某某公司"_s);
    QCOMPARE(filled->paragraphText(9), u"国有企业"_s);
    QCOMPARE(filled->paragraphText(16), u"1.00"_s);
    // The introduction's second line took the paragraph after it; the notes moved on by one.
    QCOMPARE(filled->paragraphText(44), u"第一段"_s);
    QCOMPARE(filled->paragraphText(45), u"第二段"_s);
    QCOMPARE(filled->paragraphText(47), u"说明"_s);
    // When set, each filled document is copied there under its data tag, for example
    // "unitintro-企业单位.docx", for a person to look at.
    const QString keep = qEnvironmentVariable("LEDGEREV_KEEP_DOCUMENTS");
    if (!keep.isEmpty())
        QFile::copy(document + u".DOCX"_s,
                    QDir(keep).filePath(u"unitintro-"_s +
                                        QString::fromUtf8(QTest::currentDataTag()) + u".docx"_s));
}

void UnitIntroTest::figureThatIsNoNumberIsNamedAndNothingStored_data() {
    QTest::addColumn<bool>("companyKind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The message names the box by the label of the window's kind: edtzcje is 资产总额 for a company
    // and 收入总额 for an institution.
    QTest::newRow("pasted words, company")
        << true << u"edtzcje"_s << u"12万"_s
        << u"资产总额填写的“12万”不是有效的数字，单位简介没有保存！"_s;
    QTest::newRow("pasted words, institution")
        << false << u"edtzcje"_s << u"12万"_s
        << u"收入总额填写的“12万”不是有效的数字，单位简介没有保存！"_s;
    // "1e999" overflows a double and is refused like words; counts must be whole and not negative.
    QTest::newRow("too large") << true << u"edtyesl"_s << u"1e999"_s
                               << u"营业收入填写的“1e999”不是有效的数字，单位简介没有保存！"_s;
    QTest::newRow("count with a fraction")
        << true << u"edtkjry"_s << u"3.5"_s
        << u"会计人员填写的“3.5”不是有效的数字，单位简介没有保存！"_s;
    QTest::newRow("negative count")
        << false << u"edtgjzc"_s << u"-2"_s
        << u"会计高级职称填写的“-2”不是有效的数字，单位简介没有保存！"_s;
}

void UnitIntroTest::figureThatIsNoNumberIsNamedAndNothingStored() {
    QFETCH(bool, companyKind);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture fixture;
    const auto window = openWindow(companyKind);
    // A valid figure beside the bad one shows that a refusal also leaves other boxes as typed.
    box(*window, u"edtjzc"_s)->setText(u"8"_s);
    box(*window, name)->setText(text);
    QVERIFY(!window->SaveIntroduction());
    QCOMPARE(fixture.env.prompter.texts(), QStringList{message});
    QCOMPARE(fixture.env.prompter.messages[0].caption, u"提示信息"_s);
    QVERIFY(storedRows().isEmpty());
    QVERIFY(!window->rowExists());
    QCOMPARE(box(*window, name)->text(), text);
    QCOMPARE(box(*window, u"edtjzc"_s)->text(), u"8"_s);
}

// A save the engine refuses (a trigger, a database another program holds, a read-only file)
// stores nothing, keeps the values and the changed state, and names the cause without asking
// for changes; the same save succeeds once the cause is gone.
void UnitIntroTest::failingStatementIsReportedAndValuesStay_data() {
    QTest::addColumn<int>("refusal");
    // Passed as int and cast back to Refusal in the test.
    QTest::newRow("trigger") << int(Refusal::Trigger);
    QTest::newRow("locked by another program") << int(Refusal::Locked);
    QTest::newRow("read-only file") << int(Refusal::ReadOnly);
}

void UnitIntroTest::failingStatementIsReportedAndValuesStay() {
    QFETCH(int, refusal);
    Fixture fixture;
    storeRow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, u"其他"_s);
    const auto window = openWindow();
    box(*window, u"edtzcje"_s)->setText(u"99"_s);
    // Needed because QLineEdit::setText clears the modified flag, and the save is expected to
    // leave the window changed.
    box(*window, u"edtzcje"_s)->setModified(true);
    RefusedWrite refused(Refusal(refusal), u"update of f_assettotal on t_cointrod"_s);
    // Where the file cannot be made read-only, that row is skipped rather than failed.
    if (!refused.active())
        QSKIP("the database file cannot be made read-only here");
    QVERIFY(!window->SaveIntroduction());
    const QStringList texts = fixture.env.prompter.texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains(refused.cause()), qPrintable(texts[0]));
    // The message names the engine's cause without asking the user to change or check the figures.
    QVERIFY2(!texts[0].contains(u"修改"_s) && !texts[0].contains(u"检查"_s), qPrintable(texts[0]));
    QCOMPARE(storedRows().value(0).value(1).toDouble(), 1.0);
    QCOMPARE(box(*window, u"edtzcje"_s)->text(), u"99"_s);
    QVERIFY(window->rowExists());
    QVERIFY(window->isChanged());

    // Once the refusal is removed the same save succeeds without a new message, so the count stays
    // at 1.
    refused.release();
    QVERIFY(window->SaveIntroduction());
    QCOMPARE(storedRows().value(0).value(1).toDouble(), 99.0);
    QVERIFY(!window->isChanged());
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
}

void UnitIntroTest::closingAfterEditsAsks_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<double>("stored");
    const QString ask = u"是否保存"_s;
    // stored is f_assettotal after closing, from the row holding 1. "7x" is refused by the save
    // that Yes triggers, so the window stays open with a second message.
    QTest::newRow("no edits") << QString() << QList<int>{} << QStringList{} << true << 1.0;
    QTest::newRow("edits, No") << u"7"_s << QList<int>{BoxAnswer::No} << QStringList{ask} << true
                               << 1.0;
    QTest::newRow("edits, Yes") << u"7"_s << QList<int>{BoxAnswer::Yes} << QStringList{ask} << true
                                << 7.0;
    QTest::newRow("edits, Yes, save refused")
        << u"7x"_s << QList<int>{BoxAnswer::Yes}
        << QStringList{ask, u"资产总额填写的“7x”不是有效的数字，单位简介没有保存！"_s} << false
        << 1.0;
}

void UnitIntroTest::closingAfterEditsAsks() {
    QFETCH(QString, edit);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, closed);
    QFETCH(double, stored);
    Fixture fixture;
    storeRow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, u"其他"_s);
    const auto window = openWindow();
    fixture.env.prompter.answers.append(answers);
    // If the window is still visible after the close button, the close was refused, and the test
    // ends the modal loop itself.
    RunModal(*window, [&] {
        if (!edit.isEmpty()) {
            QLineEdit* amount = box(*window, u"edtzcje"_s);
            amount->selectAll();
            amount->insert(edit); // as typed or pasted: the box is marked modified
        }
        find<QToolButton>(*window, u"c_tolexit"_s)->click();
        if (window->isVisible())
            window->done(QDialog::Rejected);
        else
            QVERIFY(closed);
    });
    QCOMPARE(fixture.env.prompter.texts(), messages);
    for (const auto& message : fixture.env.prompter.messages)
        QCOMPARE(message.caption, u"提示信息"_s);
    if (!messages.isEmpty())
        QCOMPARE(fixture.env.prompter.messages[0].flags, int(BoxFlags::YesNo));
    // Compared as a double, so the stored value must come back as a floating-point number.
    QCOMPARE(storedRows().value(0).value(1), QVariant(stored));
}

void UnitIntroTest::keysAndEnterJumps() {
    Fixture fixture;
    const auto window = openWindow();
    // Focus and key events need a shown, active window; the first amount box has focus on opening.
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), box(*window, u"edtzcje"_s));
    auto typed = [&](const QString& name, const QString& keys) {
        QLineEdit* edit = box(*window, name);
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, keys);
        return edit->text();
    };
    // Amount boxes take a sign and two decimals: "-12.345a" keeps "-12.34".
    QCOMPARE(typed(u"edtzcje"_s, u"-12.345a"_s), u"-12.34"_s);
    // Count boxes take digits only: "-1.5x" keeps "15".
    QCOMPARE(typed(u"edtdwry"_s, u"-1.5x"_s), u"15"_s);
    // The nature box holds at most 26 characters.
    QCOMPARE(typed(u"edtdwxz"_s, QString(30, u'x')), QString(26, u'x'));

    // Enter: from the work unit to the first amount, from the last count to the
    // introduction, where it starts a new line.
    box(*window, u"edtworkdw"_s)->setFocus();
    // Enter moves focus from the work unit to the first amount, then on to the next amount.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(*window, u"edtzcje"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(*window, u"edtjzc"_s));
    box(*window, u"edtgjzc"_s)->setFocus();
    // Enter in the last count box, edtgjzc, moves to the introduction, where later Enters are
    // typed as new lines.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* intro = find<QTextEdit>(*window, u"rdtoffice"_s);
    QCOMPARE(QApplication::focusWidget(), intro);
    QTest::keyClicks(intro, u"a"_s);
    QTest::keyClick(intro, Qt::Key_Return);
    QTest::keyClicks(intro, u"b"_s);
    QCOMPARE(intro->toPlainText(), u"a\nb"_s);

    // Ctrl+S saves from anywhere in the window.
    QTest::keyClick(intro, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(storedRows().value(0).value(11), QVariant(u"a\nb"_s));
    window->hide();
}

void UnitIntroTest::fillWritesEveryPlaceInOrder() {
    Fixture fixture;
    // An institution window, so the institution template's paragraphs are the ones filled.
    const auto window = openWindow(false, u"事业单位"_s);
    const QStringList figures = {u"12"_s,   u"0.00"_s, u" 3.5"_s, u""_s,  u"-1"_s,
                                 u"6.00"_s, u"120"_s,  u""_s,     u"4"_s, u"1"_s};
    const QStringList names = AmountBoxes + CountBoxes;
    for (int i = 0; i < names.size(); ++i)
        box(*window, names[i])->setText(figures[i]);
    find<QTextEdit>(*window, u"rdtoffice"_s)->setPlainText(u"第一段\n第二段"_s);
    find<QTextEdit>(*window, u"rdtother"_s)->setPlainText(u"  说明一\n说明二  "_s);

    RecordingDocument document =
        RecordingDocument::fromDocx(fixture.env.programFolder() + u"ModeData/cointrod1.docx"_s);
    // The recording document notes each template paragraph written. The order is notes (46), then
    // introduction (44), then the ten figures at 16 to 42 in box order, then name 5, title 7,
    // nature 9 and work unit 12.
    window->FillUnitDocument(document);
    QCOMPARE(document.writtenTemplateOrdinals(),
             (QList<int>{46, 44, 16, 18, 22, 24, 28, 30, 34, 36, 40, 42, 5, 7, 9, 12}));
    // Trimmed at both ends, with each line break written as "\r".
    QCOMPARE(document.templateParagraph(46), u"说明一\r说明二"_s);
    QCOMPARE(document.templateParagraph(44), u"第一段\r第二段"_s);
    const QList<int> places = {16, 18, 22, 24, 28, 30, 34, 36, 40, 42};
    for (int i = 0; i < places.size(); ++i)
        QCOMPARE(document.templateParagraph(places[i]), figures[i]);
    QCOMPARE(document.templateParagraph(5), u"张三"_s);
    QCOMPARE(document.templateParagraph(7), u"财务总监"_s);
    QCOMPARE(document.templateParagraph(9), u"事业单位"_s);
    QCOMPARE(document.templateParagraph(12), u"福建省某某公司"_s);
}

// Colleagues are the applicants of the same year whose work unit matches but for blanks
// around it and letter case. The question names how many hold other values; Yes writes
// theirs with their own unit nature, No writes only the applicant's.
void UnitIntroTest::savingOffersTheIntroductionToColleagues_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("shared");
    // Two, because sameValues already holds the values, "Abc公司" differs by an inner blank and the
    // 2025 applicant is of another year; withRow and withoutRow remain.
    const QString question = u"同一工作单位的另外2人也使用这份单位简介？"_s;
    QTest::newRow("Yes") << QList<int>{BoxAnswer::Yes} << QStringList{question} << true;
    QTest::newRow("No") << QList<int>{BoxAnswer::No} << QStringList{question} << false;
}

void UnitIntroTest::savingOffersTheIntroductionToColleagues() {
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, shared);
    Fixture fixture;
    QVERIFY(DirectDatabase().exec(u"update t_grzl set f_workdw=' Abc 公司 ' where f_id=?"_s,
                                  {Applicant}));
    const QString withRow = u"B0000000000000000000000000000001"_s;
    const QString withoutRow = u"B0000000000000000000000000000002"_s;
    const QString sameValues = u"B0000000000000000000000000000003"_s;
    // Work units differing only in case or outer blanks; withRow already has an older row,
    // withoutRow has none.
    addApplicant(withRow, u"李四"_s, u"ABC 公司"_s, u"03"_s);
    addApplicant(withoutRow, u"王五"_s, u"abc 公司  "_s, u"05"_s);
    addApplicant(sameValues, u"赵六"_s, u"abc 公司"_s, u"03"_s);
    addApplicant(u"B0000000000000000000000000000004"_s, u"另一单位"_s, u"Abc公司"_s, u"03"_s);
    addApplicant(u"B0000000000000000000000000000005"_s, u"往年"_s, u"Abc 公司"_s, u"03"_s,
                 u"2025"_s);
    QVERIFY(DirectDatabase().exec(
        u"insert into t_cointrod(f_id,f_assettotal,f_personnum,f_cointrod,f_other,f_dwxz,F_year) "
        u"values(?,1,2,'旧简介','','外商投资企业','2026'),(?,12,30,'新简介','说明','其他','2026')"_s,
        {withRow, sameValues}));

    const auto window = openWindow(true, u"国有企业"_s);
    box(*window, u"edtzcje"_s)->setText(u"12"_s);
    box(*window, u"edtdwry"_s)->setText(u"30"_s);
    find<QTextEdit>(*window, u"rdtoffice"_s)->setPlainText(u"新简介"_s);
    find<QTextEdit>(*window, u"rdtother"_s)->setPlainText(u"说明"_s);
    fixture.env.prompter.answers.append(answers);
    QVERIFY(window->SaveIntroduction());
    QCOMPARE(fixture.env.prompter.texts(), messages);
    QCOMPARE(fixture.env.prompter.messages[0].flags, int(BoxFlags::YesNo));

    const QVariantList mine{12.0, 30, u"新简介"_s, u"说明"_s, u"国有企业"_s, Year};
    QCOMPARE(storedRowOf(Applicant), mine);
    if (shared) {
        // The expected rows show code "03" written as 国有企业 and "05" as 民营企业.
        QCOMPARE(storedRowOf(withRow),
                 (QVariantList{12.0, 30, u"新简介"_s, u"说明"_s, u"国有企业"_s, Year}));
        QCOMPARE(storedRowOf(withoutRow),
                 (QVariantList{12.0, 30, u"新简介"_s, u"说明"_s, u"民营企业"_s, Year}));
    } else {
        QCOMPARE(storedRowOf(withRow),
                 (QVariantList{1.0, 2, u"旧简介"_s, QString(), u"外商投资企业"_s, Year}));
        QVERIFY(storedRowOf(withoutRow).isEmpty());
    }
    QCOMPARE(storedRowOf(sameValues),
             (QVariantList{12.0, 30, u"新简介"_s, u"说明"_s, u"其他"_s, Year}));
    // Yes adds withoutRow's row: 4 rows against 3.
    QCOMPARE(DirectDatabase().count(u"t_cointrod"_s), shared ? 4 : 3);

    // The question is asked once in a window; after Yes the colleagues hold the same values.
    box(*window, u"edtzcje"_s)->setText(u"13"_s);
    // The second save asks nothing; withRow keeps what the first save left, 12 after Yes and 1
    // after No.
    QVERIFY(window->SaveIntroduction());
    QCOMPARE(fixture.env.prompter.messages.size(), shared ? 2 : 1);
    QCOMPARE(storedRowOf(withRow).value(0), QVariant(shared ? 12.0 : 1.0));
}

// An applicant without an introduction is shown the first colleague's with the own unit
// nature; it is stored only by a save, and closing without one asks.
void UnitIntroTest::colleaguesIntroductionIsShownUntilSaved() {
    Fixture fixture;
    const QString colleague = u"B0000000000000000000000000000001"_s;
    // Same work unit as the fixture's after trimming, so this is the colleague whose row is
    // offered.
    addApplicant(colleague, u"李四"_s, u"福建省某某公司"_s, u"03"_s);
    addApplicant(u"B0000000000000000000000000000002"_s, u"另一单位"_s, u"福建省另一公司"_s,
                 u"03"_s);
    QVERIFY(DirectDatabase().exec(
        u"insert into t_cointrod(f_id,f_assettotal,f_personnum,f_cointrod,f_other,f_dwxz,F_year) "
        u"values(?,12,30,'同事的简介','','外商投资企业','2026')"_s,
        {colleague}));

    // Shown as if loaded, with amounts formatted, but the window counts it as changed because
    // nothing of the applicant is stored yet.
    auto window = openWindow(true, u"民营企业"_s);
    QVERIFY(!window->rowExists());
    QCOMPARE(box(*window, u"edtzcje"_s)->text(), u"12.00"_s);
    QCOMPARE(box(*window, u"edtdwry"_s)->text(), u"30"_s);
    QCOMPARE(find<QTextEdit>(*window, u"rdtoffice"_s)->toPlainText(), u"同事的简介"_s);
    QCOMPARE(box(*window, u"edtdwxz"_s)->text(), u"民营企业"_s);
    QVERIFY2(find<QLabel>(*window, u"lblHint"_s)->text().contains(u"李四"_s),
             qPrintable(find<QLabel>(*window, u"lblHint"_s)->text()));
    QVERIFY(window->isChanged());
    QCOMPARE(storedRowOf(Applicant), QVariantList());

    // Closing asks; No leaves nothing stored.
    fixture.env.prompter.answers.append(BoxAnswer::No);
    // After No the window may close and nothing is written.
    QVERIFY(window->FormCloseQuery());
    QCOMPARE(fixture.env.prompter.texts(), QStringList{u"是否保存"_s});
    QCOMPARE(storedRowOf(Applicant), QVariantList());

    // Saved unchanged: the colleague already holds these values, so nothing is asked.
    window = openWindow(true, u"民营企业"_s);
    QVERIFY(window->SaveIntroduction());
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    QCOMPARE(storedRowOf(Applicant),
             (QVariantList{12.0, 30, u"同事的简介"_s, QString(), u"民营企业"_s, Year}));
    // The applicant's save leaves the colleague's own nature untouched.
    QCOMPARE(storedRowOf(colleague).value(4), QVariant(u"外商投资企业"_s));
    QVERIFY(!window->isChanged());
}

// The test runs as a full QApplication, since the windows, focus and key events need one.
QTEST_MAIN(UnitIntroTest)
#include "UnitIntroTest.moc"
