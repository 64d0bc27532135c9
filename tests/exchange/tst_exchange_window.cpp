// The data window in its export modes and the folder picker it opens, driven as a user
// drives them: the list and its ticks, the path, the export button and its messages.

#include "DocxDocument.h"
#include "ExportFixture.h"
#include "FormBatch.h"
#include "Helpers.h"
#include "ModalDriver.h"
#include "PdfConversion.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "WordTemplate.h"
#include "WorkWindows.h"
#include "frmcointrod.h"
#include "frmdataoutorin.h"
#include "frmgrzl.h"
#include "frmpath.h"
#include "frmps.h"
#include "frmsingle.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"Accessdataout"_s;

QString id(int n) {
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

// Three applicants of 2005 (listed by name: 张三, 李四, 王五) and one of 2004.
void addApplicants(ExportFixture& fixture) {
    fixture.addDossier(id(1), u"2005"_s, u"王五"_s);
    fixture.addDossier(id(2), u"2005"_s, u"张三"_s);
    fixture.addDossier(id(3), u"2005"_s, u"李四"_s);
    fixture.addDossier(id(4), u"2004"_s, u"赵六"_s);
    DirectDatabase db;
    for (int n = 1; n <= 4; ++n) {
        db.exec(u"update t_grzl set f_cardid=? where f_id=?"_s, {u"C%1"_s.arg(n), id(n)});
        // Complete for the completeness report: a representative work and five appraisals.
        db.exec(u"update t_art set f_bj='1' where f_id=? and f_index=1"_s, {id(n)});
        for (int k = 3; k <= 5; ++k)
            db.exec(u"insert into t_checkyear(f_id,f_year,f_index,f_checkyear,f_checkdj) "
                    "select f_id,f_year,?,'2003','优秀' from t_grzl where f_id=?"_s,
                    {k, id(n)});
    }
}

QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

QList<bool> ticks(const QListWidget* list) {
    QList<bool> checked;
    for (int row = 0; row < list->count(); ++row)
        checked.append(list->item(row)->checkState() == Qt::Checked);
    return checked;
}

// Puts the picker's directory tree on a folder, as a click in the tree does.
void browseTo(Tfrm_path* picker, const QString& folder) {
    auto* tree = Child<QTreeView>(picker, u"dir1"_s);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    const QModelIndex index = model->index(folder);
    QVERIFY(index.isValid());
    tree->setCurrentIndex(index);
}

// The form templates in the program folder, as the build lays them out; no LibreOffice, so
// the forms are written as Word files only.
void installTemplates(const ExportFixture& fixture) {
    const QString target = fixture.env.programFolder() + u"ModeData/"_s;
    QVERIFY(QDir().mkpath(target));
    for (const char* name : {"single.docx", "zyps.docx", "cointrod0.docx", "cointrod1.docx"}) {
        const QString file = QString::fromLatin1(name);
        QVERIFY(QFile::copy(TestEnvironment::sourceDir() + u"/runtime/ModeData/"_s + file,
                            target + file));
    }
    SetSofficeProgram(QString());
}

// Presses "生成表格" in the export window with every applicant ticked, choosing the folder.
void generateForms(ExportFixture& fixture, const QString& folder) {
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    fixture.env.prompter.folderNames.enqueue(folder);
    QTest::mouseClick(Child<QToolButton>(&window, u"butforms"_s), Qt::LeftButton);
}

// Every file below the folder, relative to it, sorted.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray contentOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The document "存Word" of the window writes for the applicant, by the file name it offers.
template <class Window>
QByteArray savedByTheWindow(ExportFixture& fixture, const QString& applicant, quint8 mode,
                            const QString& folder) {
    CurrentId = applicant;
    WindowMode = mode;
    Window window;
    const QString file = folder + u'/' + window.formDocument().defaultFileName;
    fixture.env.prompter.saveFileNames.enqueue(file);
    // Go on past what will not be printed.
    fixture.env.prompter.answers.clear();
    fixture.env.prompter.answers.enqueue(BoxAnswer::Yes);
    Child<QToolButton>(&window, u"tbutsaveas"_s)->click();
    Child<QToolButton>(&window, u"c_tolexit"_s)->click();
    return contentOf(WordFileName(file));
}

const QStringList Names = {u"张三"_s, u"李四"_s, u"王五"_s};
const QStringList FormFiles = {u"%1/%1_个人情况表.DOCX"_s, u"%1/%1_评审表.DOCX"_s,
                               u"%1/%1_单位简介.DOCX"_s};

// The three forms of each applicant and the further files given, sorted.
QStringList formFilesOf(const QStringList& names, QStringList further = {}) {
    for (const QString& name : names) {
        for (const QString& form : FormFiles)
            further << form.arg(name);
    }
    further.sort();
    return further;
}

} // namespace

class DataWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setUp_data();
    void setUp();
    void storedPath_data();
    void storedPath();
    void tickButtons();
    void exportTickedLines_data();
    void exportTickedLines();
    void carryTickedForward_data();
    void carryTickedForward();
    void incompleteAsksOnce_data();
    void incompleteAsksOnce();
    void completenessReport();
    void reportLeadsToTheItem_data();
    void reportLeadsToTheItem();
    void reportCancelled();
    void pathButton_data();
    void pathButton();
    void exitButton();
    void pickerStoresByMode_data();
    void pickerStoresByMode();
    void pickerIgnoresMissingFolder();
    void pickerTakesATypedPath();
    void formsOfThreeApplicants();
    void formsCancelledLeaveWholeFiles();
    void formsOfAFailingApplicant();
    void formsWithPdfs();
};

// Each ticked applicant gets a folder with the three forms under the names "存Word" offers,
// byte for byte the documents "存Word" writes; one list tells what was written. A second run
// asks before it overwrites.
void DataWindowTest::formsOfThreeApplicants() {
    ExportFixture fixture;
    addApplicants(fixture);
    installTemplates(fixture);
    const QString folder = fixture.chosenFolder() + u"/表格"_s;
    generateForms(fixture, folder);

    QCOMPARE(filesBelow(folder), formFilesOf(Names));
    const QString report = fixture.env.prompter.texts().constLast();
    QVERIFY2(report.startsWith(u"生成表格完成。"_s), qPrintable(report));
    for (const QString& name : Names)
        QVERIFY(report.contains(name + u"："_s + name + u"_个人情况表.DOCX、"_s));
    QVERIFY(!report.contains(u"未能生成"_s));
    QCOMPARE(fixture.env.prompter.progressSteps.size(), 9);
    QCOMPARE(fixture.env.prompter.progressSteps.constLast().text, u"第9/9份  王五：单位简介"_s);

    const QString byHand = fixture.chosenFolder() + u"/存Word"_s;
    QVERIFY(QDir().mkpath(byHand));
    for (int n = 1; n <= 3; ++n) {
        const QString name = Names.at(n == 1 ? 2 : n - 2); // id 1 王五, 2 张三, 3 李四
        const QByteArray summary =
            savedByTheWindow<Tfrm_single>(fixture, id(n), WindowModes::Summary, byHand);
        const QByteArray evaluation =
            savedByTheWindow<Tfrm_ps>(fixture, id(n), WindowModes::Evaluation, byHand);
        UnitIntroHandover = UnitIntroHandoverFor(u"公司"_s, QString());
        const QByteArray unit =
            savedByTheWindow<Tfrm_cointrod>(fixture, id(n), WindowModes::UnitIntro, byHand);
        QVERIFY(!summary.isEmpty() && !evaluation.isEmpty() && !unit.isEmpty());
        QCOMPARE(contentOf(folder + u'/' + FormFiles.at(0).arg(name)), summary);
        QCOMPARE(contentOf(folder + u'/' + FormFiles.at(1).arg(name)), evaluation);
        QCOMPARE(contentOf(folder + u'/' + FormFiles.at(2).arg(name)), unit);
    }

    // Once more into the same folder: one question, and No leaves every file as it was.
    fixture.env.prompter.messages.clear();
    fixture.env.prompter.answers.clear();
    fixture.env.prompter.answers.enqueue(BoxAnswer::No);
    QFile::resize(folder + u'/' + FormFiles.at(1).arg(Names.at(0)), 10);
    generateForms(fixture, folder);
    QCOMPARE(fixture.env.prompter.texts(),
             QStringList{u"所选文件夹中已有9个同名文件，是否覆盖？"_s});
    QCOMPARE(QFileInfo(folder + u'/' + FormFiles.at(1).arg(Names.at(0))).size(), 10);
}

// "取消" in the middle of the second applicant: the forms written so far are whole, nothing
// else is left behind, and the list says the run was cancelled.
void DataWindowTest::formsCancelledLeaveWholeFiles() {
    ExportFixture fixture;
    addApplicants(fixture);
    installTemplates(fixture);
    const QString folder = fixture.chosenFolder() + u"/表格"_s;
    fixture.env.prompter.cancelAfterSteps = 5;
    generateForms(fixture, folder);

    const QStringList expected = formFilesOf({u"张三"_s}, {FormFiles.at(0).arg(u"李四"_s)});
    QCOMPARE(filesBelow(folder), expected);
    for (const QString& file : std::as_const(expected))
        QVERIFY(DocxDocument::open(folder + u'/' + file)->paragraphCount() > 0);
    const QString report = fixture.env.prompter.texts().constLast();
    QVERIFY2(report.startsWith(u"生成表格已取消"_s), qPrintable(report));
    QVERIFY(report.split(u'\n').contains(u"李四：李四_个人情况表.DOCX"_s));
    QVERIFY(!report.contains(u"王五"_s));
}

// An applicant whose folder cannot be made is named with the cause; the others are written,
// and what a form will not show is listed with the applicant and the form.
void DataWindowTest::formsOfAFailingApplicant() {
    ExportFixture fixture;
    addApplicants(fixture);
    QVERIFY(DirectDatabase().exec(u"update t_grzl set f_officething=? where f_id=?"_s,
                                  {QString(3000, u'账'), id(1)}));
    // 王五 stored no unit introduction; his colleague 张三 of the same work unit did.
    QVERIFY(DirectDatabase().exec(
        u"update t_grzl set f_workdw=(select f_workdw from t_grzl where f_id=?) where f_id=?"_s,
        {id(2), id(1)}));
    QVERIFY(DirectDatabase().exec(u"delete from t_cointrod where f_id=?"_s, {id(1)}));
    installTemplates(fixture);
    const QString folder = fixture.chosenFolder() + u"/表格"_s;
    QVERIFY(QDir().mkpath(folder));
    QFile blocker(folder + u"/李四"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    generateForms(fixture, folder);

    QCOMPARE(filesBelow(folder), formFilesOf({u"张三"_s, u"王五"_s}, {u"李四"_s}));
    const QString report = fixture.env.prompter.texts().constLast();
    QVERIFY2(report.contains(u"未能生成：\n李四：无法建立文件夹"_s), qPrintable(report));
    QVERIFY(report.contains(u"王五：王五_个人情况表.DOCX"_s));
    QVERIFY2(report.contains(u"以下内容不会出现在表格中：\n王五 个人情况表："_s),
             qPrintable(report));
    QVERIFY2(report.endsWith(u"没有保存单位简介，请核对后在单位简介中保存：\n"
                             "王五：印的是同一工作单位张三的单位简介"_s),
             qPrintable(report));
}

void DataWindowTest::setUp_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("currentRow");
    QTest::newRow("main window") << int(WindowModes::Export) << -1;
    QTest::newRow("dossier") << int(WindowModes::Dossier) << 2; // 王五, id 1
}

void DataWindowTest::setUp() {
    QFETCH(int, mode);
    QFETCH(int, currentRow);
    ExportFixture fixture;
    addApplicants(fixture);
    LoginYear = u"2005"_s;
    CurrentId = id(1);
    WindowMode = quint8(mode);
    Tfrm_dataoutOrin window;

    QCOMPARE(window.windowTitle(), u"数据的上报"_s);
    QCOMPARE(Child<QGroupBox>(&window, u"grpdata"_s)->title(), u"数据的上报"_s);
    QCOMPARE(Child<QLabel>(&window, u"labdatapath"_s)->text(), u"数据上报路径"_s);
    auto* dataout = Child<QToolButton>(&window, u"c_dataout"_s);
    QCOMPARE(dataout->text(), u"上报"_s);
    QCOMPARE(dataout->toolTip(), u"导出"_s);
    auto* exit = Child<QToolButton>(&window, u"c_tolexit"_s);
    QCOMPARE(exit->text(), u"退出"_s);
    QCOMPARE(exit->toolTip(), u"返回"_s);
    QCOMPARE(Child<QPushButton>(&window, u"butallselect"_s)->text(), u"全选"_s);
    QCOMPARE(Child<QPushButton>(&window, u"butnoall"_s)->text(), u"全清"_s);

    // The login year's applicants by name, every one ticked, identifiers alongside.
    auto* names = Child<QListWidget>(&window, u"lstname"_s);
    auto* ids = Child<QListWidget>(&window, u"lstid"_s);
    QCOMPARE(lines(names), QStringList({u"张三(C2)"_s, u"李四(C3)"_s, u"王五(C1)"_s}));
    QCOMPARE(lines(ids), QStringList({id(2), id(3), id(1)}));
    QCOMPARE(ticks(names), QList<bool>({true, true, true}));
    QVERIFY(ids->isHidden());
    QCOMPARE(names->currentRow(), currentRow);
}

void DataWindowTest::storedPath_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("folder exists") << true;
    QTest::newRow("folder gone") << false;
}

void DataWindowTest::storedPath() {
    QFETCH(bool, exists);
    ExportFixture fixture;
    const QString folder = fixture.chosenFolder() + (exists ? u""_s : u"/gone"_s);
    WriteSetting(SettingsKey, Section, u"Outpath"_s, folder);
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    QCOMPARE(Child<QLineEdit>(&window, u"edtpath"_s)->text(), exists ? folder : QString());
}

void DataWindowTest::tickButtons() {
    ExportFixture fixture;
    addApplicants(fixture);
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    auto* names = Child<QListWidget>(&window, u"lstname"_s);
    QTest::mouseClick(Child<QPushButton>(&window, u"butnoall"_s), Qt::LeftButton);
    QCOMPARE(ticks(names), QList<bool>({false, false, false}));
    names->item(1)->setCheckState(Qt::Checked);
    QTest::mouseClick(Child<QPushButton>(&window, u"butallselect"_s), Qt::LeftButton);
    QCOMPARE(ticks(names), QList<bool>({true, true, true}));
}

void DataWindowTest::exportTickedLines_data() {
    QTest::addColumn<QList<bool>>("ticked"); // 张三, 李四, 王五
    QTest::addColumn<QString>("file");       // empty: no file
    QTest::addColumn<QStringList>("exported");
    QTest::addColumn<QStringList>("messages");
    const QString success = u"数据导出成功!"_s;
    QTest::newRow("all") << QList<bool>({true, true, true}) << u"张三等3人.mdb"_s
                         << QStringList({id(1), id(2), id(3)}) << QStringList{success};
    QTest::newRow("first unticked") << QList<bool>({false, true, true}) << u"李四等2人.mdb"_s
                                    << QStringList({id(1), id(3)}) << QStringList{success};
    QTest::newRow("only the last") << QList<bool>({false, false, true}) << u"王五.mdb"_s
                                   << QStringList({id(1)}) << QStringList{success};
    QTest::newRow("none") << QList<bool>({false, false, false}) << QString() << QStringList()
                          << QStringList();
}

void DataWindowTest::exportTickedLines() {
    QFETCH(QList<bool>, ticked);
    QFETCH(QString, file);
    QFETCH(QStringList, exported);
    QFETCH(QStringList, messages);
    ExportFixture fixture;
    addApplicants(fixture);
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    WriteSetting(SettingsKey, Section, u"Outpath"_s, fixture.chosenFolder());
    Tfrm_dataoutOrin window;
    auto* names = Child<QListWidget>(&window, u"lstname"_s);
    for (int row = 0; row < names->count(); ++row)
        names->item(row)->setCheckState(ticked.at(row) ? Qt::Checked : Qt::Unchecked);

    QTest::mouseClick(Child<QToolButton>(&window, u"c_dataout"_s), Qt::LeftButton);

    // The success names the file with its full path.
    for (QString& message : messages) {
        if (message == u"数据导出成功!"_s)
            message += u"文件已保存到："_s +
                       QDir::toNativeSeparators(fixture.submissionFolder() + u'/' + file);
    }
    QCOMPARE(fixture.env.prompter.texts(), messages);
    for (const auto& message : std::as_const(fixture.env.prompter.messages)) {
        QCOMPARE(message.caption, u"提示信息"_s);
        QCOMPARE(message.flags, BoxFlags::Ok);
    }
    if (file.isEmpty()) {
        QCOMPARE(fixture.submissionFiles(), QStringList());
        return;
    }
    QCOMPARE(fixture.submissionFiles(), QStringList{file});
    DirectDatabase out(fixture.submissionFolder() + u'/' + file);
    QStringList inFile;
    for (const QVariantList& row : out.rows(u"select distinct f_id from t_edu order by f_id"_s))
        inFile.append(row.first().toString());
    QCOMPARE(inFile, exported);
}

void DataWindowTest::carryTickedForward_data() {
    QTest::addColumn<QList<int>>("years"); // the number dialog's answers; none: cancelled
    QTest::addColumn<QStringList>("inTargetYear");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("next year")
        << QList<int>{2006} << QStringList({u"王五"_s, u"张三"_s})
        << QStringList{u"已将2人的资料转入2006年度，请以2006年度登录后查看并保存。"_s};
    // 赵六 of 2004 already holds the card of 张三 in the chosen year.
    QTest::newRow("one already there")
        << QList<int>{2004} << QStringList({u"王五"_s, u"赵六"_s})
        << QStringList{u"已将1人的资料转入2004年度，请以2004年度登录后查看并保存。\n"
                       u"以下人员在2004年度已有资料，未转入：\n张三(C2)"_s};
    QTest::newRow("cancelled") << QList<int>() << QStringList() << QStringList();
}

void DataWindowTest::carryTickedForward() {
    QFETCH(QList<int>, years);
    QFETCH(QStringList, inTargetYear);
    QFETCH(QStringList, messages);
    ExportFixture fixture;
    addApplicants(fixture);
    DirectDatabase db;
    QVERIFY(db.exec(u"update t_grzl set f_cardid='c2' where f_id=?"_s, {id(4)}));
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    auto* names = Child<QListWidget>(&window, u"lstname"_s);
    names->item(1)->setCheckState(Qt::Unchecked); // 李四 stays behind
    for (int year : years)
        fixture.env.prompter.numbers.enqueue(year);

    QTest::mouseClick(Child<QPushButton>(&window, u"butnextyear"_s), Qt::LeftButton);

    QCOMPARE(fixture.env.prompter.dialogCaptions, QStringList{u"转入下一年度"_s});
    QCOMPARE(fixture.env.prompter.texts(), messages);
    const QString year = years.isEmpty() ? u"2006"_s : QString::number(years.first());
    QStringList found;
    for (const QVariantList& row :
         db.rows(u"select f_name from t_grzl where f_year=? order by f_cardid"_s, {year}))
        found.append(row.first().toString());
    QCOMPARE(found, inTargetYear);
    QCOMPARE(db.value(u"select count(*) from t_grzl where f_year='2005'"_s).toInt(), 3);
}

void DataWindowTest::incompleteAsksOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("file");
    QTest::newRow("yes exports") << int(BoxAnswer::Yes) << u"张三等3人.mdb"_s;
    QTest::newRow("no does not") << int(BoxAnswer::No) << QString();
}

// Two of the three ticked applicants lack something: one question names them, and only
// Yes goes on to the export and its own message.
void DataWindowTest::incompleteAsksOnce() {
    QFETCH(int, answer);
    QFETCH(QString, file);
    ExportFixture fixture;
    addApplicants(fixture);
    {
        DirectDatabase db;
        QVERIFY(db.exec(u"delete from t_cointrod where f_id=?"_s, {id(1)}));
        QVERIFY(db.exec(u"update t_grzlother set f_img=null, f_tjjcyj='' where f_id=?"_s, {id(3)}));
    }
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    // Without a folder the export is refused before the question.
    WriteSetting(SettingsKey, Section, u"Outpath"_s, QString());
    {
        Tfrm_dataoutOrin window;
        QTest::mouseClick(Child<QToolButton>(&window, u"c_dataout"_s), Qt::LeftButton);
        QCOMPARE(fixture.env.prompter.texts(),
                 QStringList{u"数据导出失败!\n没有选择数据上报路径。"_s});
        fixture.env.prompter.messages.clear();
    }
    WriteSetting(SettingsKey, Section, u"Outpath"_s, fixture.chosenFolder());
    Tfrm_dataoutOrin window;
    fixture.env.prompter.answers.enqueue(answer);

    QTest::mouseClick(Child<QToolButton>(&window, u"c_dataout"_s), Qt::LeftButton);

    const auto& messages = fixture.env.prompter.messages;
    QCOMPARE(messages.size(), file.isEmpty() ? 1 : 2);
    QCOMPARE(messages[0].text,
             u"所选申报人中有2人的资料不完整（可点“完整性检查”查看），是否仍然上报？"_s);
    QCOMPARE(messages[0].flags, BoxFlags::YesNo);
    if (file.isEmpty()) {
        QCOMPARE(fixture.submissionFiles(), QStringList());
        return;
    }
    QCOMPARE(messages[1].text,
             u"数据导出成功!文件已保存到："_s +
                 QDir::toNativeSeparators(fixture.submissionFolder() + u'/' + file));
    QCOMPARE(fixture.submissionFiles(), QStringList{file});
}

// The report lists the ticked applicants only: complete ones first on one line each, then
// each incomplete one with its missing items.
void DataWindowTest::completenessReport() {
    ExportFixture fixture;
    addApplicants(fixture);
    {
        DirectDatabase db;
        QVERIFY(db.exec(u"delete from t_cointrod where f_id=?"_s, {id(1)}));
        QVERIFY(db.exec(u"update t_grzlother set f_img=null where f_id=?"_s, {id(3)}));
    }
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    QCOMPARE(Child<QPushButton>(&window, u"butcheck"_s)->text(), u"完整性检查"_s);
    Child<QListWidget>(&window, u"lstname"_s)->item(1)->setCheckState(Qt::Unchecked); // 李四

    QStringList shown;
    WhenModalShown([&](QDialog* dialog) {
        auto* tree = Child<QTreeWidget>(dialog, u"tvreport"_s);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* applicant = tree->topLevelItem(i);
            shown << applicant->text(0) + u' ' + applicant->text(1);
            for (int k = 0; k < applicant->childCount(); ++k)
                shown << u"  "_s + applicant->child(k)->text(0) + u' ' +
                             applicant->child(k)->text(1);
        }
        shown << Child<QLabel>(dialog, u"labsummary"_s)->text();
        dialog->reject();
    });
    QTest::mouseClick(Child<QPushButton>(&window, u"butcheck"_s), Qt::LeftButton);
    QCOMPARE(shown,
             QStringList({u"张三(C2) 完整"_s, u"王五(C1) 缺1项"_s, u"  单位简介 单位简介未填"_s,
                          u"共2人：资料完整1人，不完整1人。"_s}));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void DataWindowTest::reportLeadsToTheItem_data() {
    QTest::addColumn<bool>("fromDossier");
    QTest::newRow("opened from the main window") << false;
    QTest::newRow("opened from the dossier") << true;
}

// A double click on an item of the report opens that applicant's dossier, and from there the
// item's window on its page. Opened from the dossier, the window gives way to the dossier,
// which turns to the applicant; opened from the main window, a dossier opens over it.
void DataWindowTest::reportLeadsToTheItem() {
    QFETCH(bool, fromDossier);
    ExportFixture fixture;
    addApplicants(fixture);
    {
        DirectDatabase db;
        QVERIFY(db.exec(u"delete from t_bursar where f_id=?"_s, {id(2)})); // 张三
    }
    LoginYear = u"2005"_s;
    // The summary table stands in for itself: it records whom, in which mode and on which
    // page it was opened, and by which window; then the dossier is closed.
    QString openedFor, openedBy;
    int openedMode = -1, openedPage = -1;
    RegisterWorkWindow(u"Tfrm_single"_s, [&](QWidget* owner) {
        QDialog sheet(owner);
        auto* pages = new QTabWidget(&sheet);
        pages->setObjectName(u"rzpg"_s);
        for (int page = 0; page < 8; ++page)
            pages->addTab(new QWidget, QString::number(page));
        sheet.show();
        openedFor = CurrentId;
        openedBy = QString::fromLatin1(owner->metaObject()->className());
        openedMode = WindowMode;
        openedPage = pages->currentIndex();
        if (!fromDossier)
            owner->close();
    });
    // The dossier shows its first applicant, 王五.
    WindowMode = WindowModes::Dossier;
    const auto dossier = fromDossier ? std::make_unique<Tfrm_grzl>() : nullptr;
    WindowMode = fromDossier ? WindowModes::Dossier : WindowModes::Export;
    Tfrm_dataoutOrin window(dossier.get());
    window.show();

    WhenModalShown([&](QDialog* report) {
        auto* tree = Child<QTreeWidget>(report, u"tvreport"_s);
        QTreeWidgetItem* line = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !line; ++i) {
            QTreeWidgetItem* applicant = tree->topLevelItem(i);
            for (int k = 0; k < applicant->childCount() && !line; ++k) {
                if (applicant->text(0).startsWith(u"张三"_s) &&
                    applicant->child(k)->text(1) == u"没有会计工作经历"_s)
                    line = applicant->child(k);
            }
        }
        if (!line) {
            report->reject();
            return;
        }
        Q_EMIT tree->itemDoubleClicked(line, 1);
    });
    QTest::mouseClick(Child<QPushButton>(&window, u"butcheck"_s), Qt::LeftButton);

    QTRY_COMPARE(openedFor, id(2));
    QCOMPARE(openedBy, u"Tfrm_grzl"_s);
    QCOMPARE(openedMode, int(WindowModes::Summary));
    QCOMPARE(openedPage, 1);
    QCOMPARE(window.isVisible(), !fromDossier);
    QCOMPARE(int(WindowMode), int(fromDossier ? WindowModes::Dossier : WindowModes::Export));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    UnregisterWorkWindows();
}

// Cancelling the check on its progress window shows no report and no message.
void DataWindowTest::reportCancelled() {
    ExportFixture fixture;
    addApplicants(fixture);
    LoginYear = u"2005"_s;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    fixture.env.prompter.cancelAfterSteps = 1;
    bool reportShown = false;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            reportShown = true;
            dialog->reject();
        }
    });
    watch.start();

    QTest::mouseClick(Child<QPushButton>(&window, u"butcheck"_s), Qt::LeftButton);
    QTest::qWait(20);

    watch.stop();
    QVERIFY(!reportShown);
    QCOMPARE(fixture.env.prompter.progressSteps.size(), 1);
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void DataWindowTest::pathButton_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// The folder button opens the picker; the path box then shows what the picker stored.
void DataWindowTest::pathButton() {
    QFETCH(bool, accept);
    ExportFixture fixture;
    const QString first = fixture.chosenFolder() + u"/first"_s;
    const QString second = fixture.chosenFolder() + u"/second"_s;
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    WriteSetting(SettingsKey, Section, u"Outpath"_s, first);
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    auto* path = Child<QLineEdit>(&window, u"edtpath"_s);
    QCOMPARE(path->text(), first);

    bool pickerSeen = false;
    WhenModalShown([&](QDialog* dialog) {
        auto* picker = qobject_cast<Tfrm_path*>(dialog);
        QVERIFY(picker);
        pickerSeen = true;
        QCOMPARE(Child<QLineEdit>(picker, u"edtpath"_s)->text(), QDir::toNativeSeparators(first));
        browseTo(picker, second);
        QTest::mouseClick(Child<QPushButton>(picker, accept ? u"butok"_s : u"butquit"_s),
                          Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(&window, u"butpath"_s), Qt::LeftButton);
    QVERIFY(pickerSeen);
    QCOMPARE(path->text(), accept ? second : first);
}

void DataWindowTest::exitButton() {
    ExportFixture fixture;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin window;
    const int result = RunModal(window, [&] {
        QTest::mouseClick(Child<QToolButton>(&window, u"c_tolexit"_s), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void DataWindowTest::pickerStoresByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<bool>("accept");
    for (const auto& [mode, name] :
         {std::pair{WindowModes::Dossier, "Outpath"}, std::pair{WindowModes::Export, "Outpath"},
          std::pair{WindowModes::Import, "Inpath"}}) {
        for (const bool accept : {true, false})
            QTest::addRow("mode %d, %s", int(mode), accept ? "OK" : "cancel")
                << int(mode) << QString::fromLatin1(name) << accept;
    }
}

// The picker opens on the stored folder; OK stores the folder browsed to under the value
// of the mode, cancel leaves the stored folder as it was, whatever was browsed.
void DataWindowTest::pickerStoresByMode() {
    QFETCH(int, mode);
    QFETCH(QString, valueName);
    QFETCH(bool, accept);
    ExportFixture fixture;
    const QString stored = fixture.chosenFolder() + u"/stored"_s;
    const QString browsed = fixture.chosenFolder() + u"/stored/年度 2005"_s;
    QVERIFY(QDir().mkpath(browsed));
    const QString other = valueName == u"Outpath"_s ? u"Inpath"_s : u"Outpath"_s;
    WriteSetting(SettingsKey, Section, valueName, stored);
    WriteSetting(SettingsKey, Section, other, u"untouched"_s);
    WindowMode = quint8(mode);

    Tfrm_path picker;
    auto* path = Child<QLineEdit>(&picker, u"edtpath"_s);
    QCOMPARE(path->text(), QDir::toNativeSeparators(stored));
    browseTo(&picker, browsed);
    QCOMPARE(path->text(), QDir::toNativeSeparators(browsed));
    QTest::mouseClick(Child<QPushButton>(&picker, accept ? u"butok"_s : u"butquit"_s),
                      Qt::LeftButton);

    QCOMPARE(picker.accepted(), accept);
    QCOMPARE(QDir::fromNativeSeparators(ReadSetting(SettingsKey, Section, valueName, QString())),
             accept ? browsed : stored);
    QCOMPARE(ReadSetting(SettingsKey, Section, other, QString()), u"untouched"_s);
}

void DataWindowTest::pickerIgnoresMissingFolder() {
    ExportFixture fixture;
    const QString gone = fixture.chosenFolder() + u"/gone"_s;
    WriteSetting(SettingsKey, Section, u"Outpath"_s, gone);
    WindowMode = WindowModes::Export;
    Tfrm_path picker;
    const QString home = QDir::cleanPath(QDir::homePath());
    QCOMPARE(picker.currentFolder(), home);
    QCOMPARE(Child<QLineEdit>(&picker, u"edtpath"_s)->text(), QDir::toNativeSeparators(home));
    QTest::mouseClick(Child<QPushButton>(&picker, u"butquit"_s), Qt::LeftButton);
    QCOMPARE(ReadSetting(SettingsKey, Section, u"Outpath"_s, QString()), gone);
}

// A path typed into the path box counts when it names a folder; one that does not is
// refused with a message and the picker stays open on the folder it showed.
void DataWindowTest::pickerTakesATypedPath() {
    ExportFixture fixture;
    const QString typed = fixture.chosenFolder() + u"/typed 上报"_s;
    QVERIFY(QDir().mkpath(typed));
    WindowMode = WindowModes::Export;
    Tfrm_path picker;
    const QString shown = picker.currentFolder();
    auto* path = Child<QLineEdit>(&picker, u"edtpath"_s);
    QVERIFY(!path->isReadOnly());
    auto* ok = Child<QPushButton>(&picker, u"butok"_s);

    path->setText(fixture.chosenFolder() + u"/missing"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!picker.accepted());
    QCOMPARE(fixture.env.prompter.texts().size(), 1);
    QVERIFY(fixture.env.prompter.texts()[0].contains(u"不存在"_s));
    QCOMPARE(path->text(), QDir::toNativeSeparators(shown));

    path->setText(QDir::toNativeSeparators(typed));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(picker.accepted());
    QCOMPARE(picker.currentFolder(), typed);
    QCOMPARE(QDir::fromNativeSeparators(ReadSetting(SettingsKey, Section, u"Outpath"_s, QString())),
             typed);
}

// With LibreOffice each Word file gets its PDF beside it; a conversion that fails is listed
// and leaves the Word file and the other forms in place.
void DataWindowTest::formsWithPdfs() {
#ifdef Q_OS_UNIX
    ExportFixture fixture;
    addApplicants(fixture);
    installTemplates(fixture);
    // A converter that makes a PDF of every document but the evaluation tables.
    const QString converter = fixture.env.programFolder() + u"soffice"_s;
    QFile script(converter);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(u"#!/bin/sh\n"
                 u"case \"$8\" in *评审表*) echo broken; exit 1;; esac\n"
                 u"printf '%%PDF-1.4' > \"$7/$(basename \"$8\" .DOCX).pdf\"\n"_s.toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    SetSofficeProgram(converter);
    const QString folder = fixture.chosenFolder() + u"/表格"_s;
    generateForms(fixture, folder);
    SetSofficeProgram(QString());

    QStringList pdfs;
    for (const QString& name : Names)
        pdfs << u"%1/%1_个人情况表.PDF"_s.arg(name) << u"%1/%1_单位简介.PDF"_s.arg(name);
    const QString report = fixture.env.prompter.texts().constLast();
    QCOMPARE(filesBelow(folder), formFilesOf(Names, pdfs));
    QVERIFY2(report.contains(u"张三：张三_个人情况表.DOCX、张三_个人情况表.PDF、张三_评审表.DOCX、"
                             u"张三_单位简介.DOCX、张三_单位简介.PDF"_s),
             qPrintable(report));
    QVERIFY(report.contains(u"\n张三 评审表：LibreOffice没有转换成PDF文件：broken"_s));
    QVERIFY(!report.contains(u"只生成了Word文件"_s));
#endif
}

QTEST_MAIN(DataWindowTest)
#include "tst_exchange_window.moc"
