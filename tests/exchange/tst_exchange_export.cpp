// The submission export without its window: the copy lists against the template, where the
// file goes and what it is called, the questions and refusals, the rows and values it
// holds, the version row, and that a refused or failed export never leaves a file under
// the final name.

#include "AdmissionRules.h"
#include "ApplicantCarryForward.h"
#include "DossierCompleteness.h"
#include "ExportFixture.h"
#include "OperationProgress.h"
#include "SubmissionExport.h"
#include "SystemInfo.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using SubmissionExport::CopyLists;
using SubmissionExport::CopyMode;
using SubmissionExport::ExportSubmission;

namespace {

const QString Caption = u"提示信息"_s;
const QString Invalid = u"上报的资料中，会计从业资格证号码无效"_s;
const QString Exists = u"导出文件已存在，是否覆盖！"_s;

QString id(int n) {
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

const SubmissionExport::CopyTable& copyTable(const QString& name) {
    for (const auto& table : CopyLists()) {
        if (table.name == name)
            return table;
    }
    qFatal("no copy list for %s", qPrintable(name));
}

QStringList columnNames(const SubmissionExport::CopyTable& table) {
    QStringList names;
    for (const auto& column : table.columns)
        names.append(column.name);
    return names;
}

// A value as the file gives it back: the server's driver reads positive whole numbers as
// unsigned, the file's as signed.
QVariant asInFile(const QVariant& value) {
    return value.typeId() == QMetaType::ULongLong && !value.isNull() ? QVariant(value.toLongLong())
                                                                     : value;
}

// The file's name for the storage type of a value read from either engine.
QString storageType(const QVariant& value) {
    if (value.isNull())
        return u"null"_s;
    switch (value.typeId()) {
    case QMetaType::QString:
        return u"text"_s;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return u"integer"_s;
    case QMetaType::Double:
        return u"real"_s;
    case QMetaType::QByteArray:
        return u"blob"_s;
    }
    return QString::fromLatin1(value.typeName());
}

bool startsWithFailure(const ScriptedPrompter& prompter) {
    return prompter.messages.size() == 1 &&
           prompter.messages.first().text.startsWith(u"数据导出失败!"_s) &&
           prompter.messages.first().caption == Caption;
}

// A progress window that lets something happen once the operation has reported a number of
// steps: another workstation's change in the middle of an export.
class ProgressWithChange : public ProgressView {
public:
    ProgressWithChange(std::unique_ptr<ProgressView> shown, int atStep,
                       std::function<void()> change)
        : shown_(std::move(shown)), atStep_(atStep), change_(std::move(change)) {}
    void setStep(qint64 done, qint64 total, const QString& text) override {
        shown_->setStep(done, total, text);
        if (++steps_ == atStep_)
            change_();
    }
    bool cancelRequested() override { return shown_->cancelRequested(); }

private:
    std::unique_ptr<ProgressView> shown_;
    int atStep_;
    std::function<void()> change_;
    int steps_ = 0;
};

class PrompterWithChange : public ScriptedPrompter {
public:
    int atStep = -1;
    std::function<void()> change;
    std::unique_ptr<ProgressView> progress(const QString& caption) override {
        return std::make_unique<ProgressWithChange>(ScriptedPrompter::progress(caption), atStep,
                                                    change);
    }
};

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void copyListsMatchTemplate_data();
    void copyListsMatchTemplate();
    void copyModes();
    void fileNameAndFolder_data();
    void fileNameAndFolder();
    void nothingTicked();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void validityRefused_data();
    void validityRefused();
    void everyColumnOfEveryYear();
    void fullDataSetValueAndType();
    void notANumberNamed_data();
    void notANumberNamed();
    void versionRow_data();
    void versionRow();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void carriedApplicantExportedWithoutOpening_data();
    void carriedApplicantExportedWithoutOpening();
    void readOnlyTemplate();
    void stalePartFilesRemoved();
    void moreApplicantsThanTermsInOneExpression();
    void serverReadInOneSnapshot();

private:
    // The temporary folder of the program under test, where an export from the server keeps
    // its staging database.
    QTemporaryDir temporaryFolder_;
};

void ExportTest::initTestCase() {
    QVERIFY(temporaryFolder_.isValid());
    qputenv("TMPDIR", QFile::encodeName(temporaryFolder_.path()));
    QCOMPARE(QDir::tempPath(), temporaryFolder_.path());
}

// Whatever the export's end (written, refused, failed, cancelled), its staging database is gone.
void ExportTest::cleanup() {
    const QStringList left =
        QDir(temporaryFolder_.path()).entryList({u"ledgerev-export-*"_s}, QDir::AllEntries);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
}

void ExportTest::copyListsMatchTemplate_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    const QList<std::pair<const char*, int>> tables = {
        {"t_grzl", 47},      {"t_cointrod", 17}, {"t_edu", 15}, {"t_bursar", 8},
        {"t_award", 6},      {"t_art", 11},      {"t_kjal", 4}, {"t_checkyear", 5},
        {"t_grzlother", 36}, {"t_ksdb", 8},      {"t_lwjl", 7}, {"t_rzqyj", 8},
        {"t_rzhyja", 8},     {"t_rzhyjb", 8},    {"t_study", 8}};
    for (const auto& [table, count] : tables)
        QTest::newRow(table) << QString::fromLatin1(table) << count;
}

// Each list names every column of its table in the template except the photograph, once.
void ExportTest::copyListsMatchTemplate() {
    QFETCH(QString, table);
    QFETCH(int, count);
    ExportFixture fixture;
    DirectDatabase db(fixture.templatePath());
    QSet<QString> inTemplate;
    for (const QVariantList& column : db.rows(u"pragma table_info(%1)"_s.arg(table)))
        inTemplate.insert(column.at(1).toString().toLower());
    inTemplate.remove(u"f_img"_s);

    const QStringList listed = columnNames(copyTable(table));
    QSet<QString> listedLower;
    for (const QString& name : listed)
        listedLower.insert(name.toLower());
    QCOMPARE(listed.size(), count);
    QCOMPARE(listedLower.size(), count);
    QCOMPARE(listedLower, inTemplate);
}

void ExportTest::copyModes() {
    QStringList tables;
    for (const auto& table : CopyLists())
        tables.append(table.name);
    QCOMPARE(tables,
             QStringList({u"t_grzl"_s, u"t_cointrod"_s, u"t_edu"_s, u"t_bursar"_s, u"t_award"_s,
                          u"t_art"_s, u"t_kjal"_s, u"t_checkyear"_s, u"t_grzlother"_s, u"t_ksdb"_s,
                          u"t_lwjl"_s, u"t_rzqyj"_s, u"t_rzhyja"_s, u"t_rzhyjb"_s, u"t_study"_s}));
    // Everything not named here is copied as text.
    const QMap<QString, QStringList> numbers = {
        {u"t_cointrod"_s,
         {u"F_assettotal"_s, u"F_onlyasset"_s, u"F_gaintotal"_s, u"F_taxtotal"_s, u"F_busigath"_s,
          u"F_casegath"_s}}};
    const QMap<QString, QStringList> values = {
        {u"t_grzl"_s, {u"f_yhh"_s}},
        {u"t_cointrod"_s,
         {u"F_personnum"_s, u"F_bursarnum"_s, u"F_bursarnum1"_s, u"F_bursarnum2"_s,
          u"F_bursarnum0"_s, u"F_bursarnum3"_s}},
        {u"t_ksdb"_s, {u"f_index"_s, u"f_kscj"_s}}};
    for (const auto& table : CopyLists()) {
        for (const auto& column : table.columns) {
            CopyMode expected = CopyMode::Text;
            if (numbers.value(table.name).contains(column.name))
                expected = CopyMode::Number;
            else if (values.value(table.name).contains(column.name) ||
                     column.name.compare(u"f_index"_s, Qt::CaseInsensitive) == 0)
                expected = CopyMode::Value;
            QVERIFY2(column.mode == expected, qPrintable(table.name + u'.' + column.name));
        }
    }
}

void ExportTest::fileNameAndFolder_data() {
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("typedFolder"); // %1 stands for the chosen folder
    QTest::addColumn<QString>("file");
    QTest::newRow("one") << 1 << u"%1"_s << u"张三.mdb"_s;
    QTest::newRow("three") << 3 << u"%1"_s << u"张三等3人.mdb"_s;
    QTest::newRow("trailing separator and blanks") << 2 << u"  %1/ "_s << u"张三等2人.mdb"_s;
    QTest::newRow("several trailing separators") << 1 << u"%1//"_s << u"张三.mdb"_s;
}

void ExportTest::fileNameAndFolder() {
    QFETCH(int, ticked);
    QFETCH(QString, typedFolder);
    QFETCH(QString, file);
    ExportFixture fixture;
    QStringList ids;
    for (int n = 1; n <= ticked; ++n) {
        ids.append(id(n));
        fixture.addDossier(id(n), u"2005"_s, n == 1 ? u"张三"_s : u"李四%1"_s.arg(n));
    }
    QVERIFY(ExportSubmission(ids, u"张三(110101197001010011)"_s,
                             typedFolder.arg(fixture.chosenFolder())));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    QCOMPARE(fixture.submissionFiles(), QStringList{file});
    DirectDatabase out(fixture.submissionFolder() + u'/' + file);
    QCOMPARE(out.count(u"t_grzl"_s), ticked);
}

void ExportTest::nothingTicked() {
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    QVERIFY(!ExportSubmission({}, QString(), fixture.chosenFolder()));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    QVERIFY(!QDir(fixture.submissionFolder()).exists());
}

void ExportTest::overwriteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("no") << BoxAnswer::No;
    QTest::newRow("yes") << BoxAnswer::Yes;
}

void ExportTest::overwriteQuestion() {
    QFETCH(int, answer);
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    QVERIFY(QDir().mkpath(fixture.submissionFolder()));
    const QString target = fixture.submissionFolder() + u"/张三.mdb"_s;
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier submission");
    }
    fixture.env.prompter.answers.enqueue(answer);

    const bool exported = ExportSubmission({id(1)}, u"张三(1)"_s, fixture.chosenFolder());

    QCOMPARE(exported, answer == BoxAnswer::Yes);
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    QCOMPARE(fixture.env.prompter.messages.first().text, Exists);
    QCOMPARE(fixture.env.prompter.messages.first().caption, Caption);
    QCOMPARE(fixture.env.prompter.messages.first().flags, BoxFlags::YesNo);
    QCOMPARE(fixture.submissionFiles(), QStringList{u"张三.mdb"_s});
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (answer == BoxAnswer::No) {
        QCOMPARE(file.readAll(), QByteArray("the earlier submission"));
    } else {
        file.close();
        DirectDatabase out(target);
        QCOMPARE(out.count(u"t_grzl"_s), 1);
    }
}

void ExportTest::validityRefused_data() {
    QTest::addColumn<QVariant>("validityEnd");
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("null") << QVariant() << false;
    QTest::newRow("empty") << QVariant(QString(u""_s)) << false;
    QTest::newRow("blank") << QVariant(QString(u"  "_s)) << false;
    QTest::newRow("empty, earlier file replaced on Yes") << QVariant(QString(u""_s)) << true;
}

// One ticked applicant without the end of the validity refuses the whole export; nothing
// appears under the final name and an earlier file stays as it was.
void ExportTest::validityRefused() {
    QFETCH(QVariant, validityEnd);
    QFETCH(bool, earlierFile);
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    fixture.addDossier(id(2), u"2004"_s, u"李四"_s, validityEnd);
    const QString target = fixture.submissionFolder() + u"/张三等2人.mdb"_s;
    if (earlierFile) {
        QVERIFY(QDir().mkpath(fixture.submissionFolder()));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
        fixture.env.prompter.answers.enqueue(BoxAnswer::Yes);
    }

    QVERIFY(!ExportSubmission({id(1), id(2)}, u"张三(1)"_s, fixture.chosenFolder()));

    QCOMPARE(fixture.env.prompter.messages.size(), earlierFile ? 2 : 1);
    const auto& message = fixture.env.prompter.messages.last();
    // The refusal keeps its words and names who lacks the validity and what to do.
    QCOMPARE(message.text,
             Invalid + u"：李四（高师考试合格证有效期为空，请打开个人资料核对合格证号后保存）"_s);
    QCOMPARE(message.caption, Caption);
    QCOMPARE(message.flags, BoxFlags::Ok);
    if (earlierFile) {
        QCOMPARE(fixture.submissionFiles(), QStringList{u"张三等2人.mdb"_s});
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));
    } else {
        QCOMPARE(fixture.submissionFiles(), QStringList());
    }
}

// Two ticked applicants with dossiers in two years and one that is not ticked: every
// column of every copy list arrives value for value and type for type, rich texts byte
// for byte; the photograph does not travel.
void ExportTest::everyColumnOfEveryYear() {
    ExportFixture fixture;
    const QStringList ticked = {id(1), id(2)};
    for (const QString& applicant : ticked) {
        fixture.addDossier(applicant, u"2005"_s, u"王'五"_s + applicant.right(1));
        fixture.addDossier(applicant, u"2004"_s, u"王'五"_s + applicant.right(1));
    }
    fixture.addDossier(id(3), u"2005"_s, u"赵六"_s);

    QVERIFY(ExportSubmission(ticked, u"王'五1(x)"_s, fixture.chosenFolder()));
    QVERIFY(fixture.env.prompter.messages.isEmpty());

    DirectDatabase local;
    DirectDatabase out(fixture.submissionFolder() + u"/王'五1等2人.mdb"_s);
    for (const auto& table : CopyLists()) {
        const QStringList names = columnNames(table);
        const bool numbered = names.contains(u"F_index"_s, Qt::CaseInsensitive);
        const QString order =
            numbered ? u" order by f_id, f_year, f_index"_s : u" order by f_id, f_year"_s;
        const QList<QVariantList> expected = local.rows(
            u"select %1 from %2 where f_id in (?, ?)"_s.arg(names.join(u','), table.name) + order,
            {ticked.at(0), ticked.at(1)});
        const QList<QVariantList> copied =
            out.rows(u"select %1 from %2"_s.arg(names.join(u','), table.name) + order);
        QCOMPARE(expected.size(), (numbered ? 2 : 1) * 2 * 2);
        QCOMPARE(copied.size(), expected.size());
        for (qsizetype r = 0; r < expected.size(); ++r) {
            for (qsizetype c = 0; c < names.size(); ++c) {
                const QString where = u"%1.%2 row %3"_s.arg(table.name, names.at(c)).arg(r);
                const QVariant stored = asInFile(expected[r][c]);
                QVERIFY2(!stored.isNull(), qPrintable(where));
                QVERIFY2(copied[r][c].typeId() == stored.typeId(), qPrintable(where));
                QVERIFY2(copied[r][c] == stored, qPrintable(where));
            }
        }
    }
    QVERIFY(local.value(u"select count(*) from t_grzlother where f_img is not null"_s).toInt() > 0);
    QCOMPARE(out.value(u"select count(*) from t_grzlother where f_img is not null"_s).toInt(), 0);
    QCOMPARE(out.rows(u"select f_bj, f_value from t_set"_s),
             QList<QVariantList>({{u"version"_s, u"0"_s}}));
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// Every table of a full data set, with nulls and with values the engine alone would convert
// otherwise than the export reads them: each column of the file holds what the stored row
// holds, value for value and storage type for storage type, except the cells the copy
// modes convert, which hold the converted value. The local database stays untouched. On the
// server, whose columns hold only values of their own type, the file is the one a local
// database with the same values gives.
void ExportTest::fullDataSetValueAndType() {
    ExportFixture fixture;
    const QStringList ticked = {id(1), id(2)};
    for (const QString& applicant : ticked)
        fixture.addDossier(applicant, u"2005"_s, u"王五"_s);
    {
        DirectDatabase local;
        // Applicant 1: a real in a column copied as text, and nulls.
        QVERIFY(local.exec(u"update t_grzl set F_other=null where f_id=?"_s, {id(1)}));
        QVERIFY(local.exec(u"update t_kjal set f_content=null where f_id=?"_s, {id(1)}));
        QVERIFY(local.exec(u"update t_grzlother set f_bzgz=? where f_id=?"_s, {0.1 + 0.2, id(1)}));
        QVERIFY(local.exec(u"update t_cointrod set f_taxtotal=null, f_personnum=null "
                           "where f_id=?"_s,
                           {id(1)}));
        // Applicant 2: nulls in every mode.
        QVERIFY(local.exec(u"update t_grzl set f_yhh=null, f_commend=null, f_name=null "
                           "where f_id=?"_s,
                           {id(2)}));
        QVERIFY(local.exec(u"update t_ksdb set f_kscj=null, f_index=null where f_id=?"_s, {id(2)}));
        // Only the file's columns hold values of another type: a number in each rich-text
        // column and amounts stored as text or bytes.
        if (!local.onServer()) {
            QVERIFY(local.exec(u"update t_grzl set f_commend=0.1+0.2 where f_id=?"_s, {id(1)}));
            QVERIFY(local.exec(u"update t_art set f_art=42 where f_id=?"_s, {id(1)}));
            QVERIFY(local.exec(u"update t_cointrod set f_assettotal='', f_onlyasset=?, "
                               "f_gaintotal=cast('42.5' as blob) where f_id=?"_s,
                               {u"\u30007"_s, id(1)}));
        }
    }
    // table, column, applicant: the value the copy mode makes of the stored one.
    QMap<QString, QVariant> converted = {{u"t_grzlother.f_bzgz.1"_s, 0.30000000000000004}};
    if (!TestOnServer()) {
        converted.insert({{u"t_grzl.f_commend.1"_s, u"0.30000000000000004"_s},
                          {u"t_art.f_art.1"_s, u"42"_s},
                          {u"t_cointrod.f_assettotal.1"_s, 0.0},
                          {u"t_cointrod.f_onlyasset.1"_s, 7.0},
                          {u"t_cointrod.f_gaintotal.1"_s, 42.5}});
    }
    const QByteArray localBefore = TestOnServer() ? QByteArray() : fileHash(SystemInfo.DbPath);

    QVERIFY(ExportSubmission(ticked, u"王五(x)"_s, fixture.chosenFolder()));
    QVERIFY(fixture.env.prompter.messages.isEmpty());

    if (!TestOnServer())
        QCOMPARE(fileHash(SystemInfo.DbPath), localBefore);
    DirectDatabase local;
    DirectDatabase out(fixture.submissionFolder() + u"/王五等2人.mdb"_s);
    int convertedSeen = 0;
    for (const auto& table : CopyLists()) {
        QStringList names;
        QStringList withTypes;
        for (const auto& column : table.columns) {
            names << column.name;
            withTypes << column.name << u"typeof(%1)"_s.arg(column.name);
        }
        const QString order = names.contains(u"f_index"_s, Qt::CaseInsensitive)
                                  ? u" order by f_id, f_year, f_index"_s
                                  : u" order by f_id, f_year"_s;
        const QList<QVariantList> expected = local.rows(
            u"select f_id, %1 from %2 where f_id in (?, ?)"_s.arg(names.join(u','), table.name) +
                order,
            {id(1), id(2)});
        const QList<QVariantList> copied =
            out.rows(u"select f_id, %1 from %2"_s.arg(withTypes.join(u','), table.name) + order);
        QVERIFY2(!expected.isEmpty(), qPrintable(table.name));
        QCOMPARE(copied.size(), expected.size());
        for (qsizetype r = 0; r < expected.size(); ++r) {
            const QString applicant = expected[r][0] == id(1) ? u"1"_s : u"2"_s;
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const QString cell =
                    u"%1.%2.%3"_s.arg(table.name, table.columns[c].name.toLower(), applicant);
                const QVariant value = copied[r][1 + 2 * c];
                const QString type = copied[r][2 + 2 * c].toString();
                if (converted.contains(cell)) {
                    ++convertedSeen;
                    QVERIFY2(value.typeId() == converted[cell].typeId(), qPrintable(cell));
                    QVERIFY2(value == converted[cell], qPrintable(cell + u' ' + value.toString()));
                    continue;
                }
                const QVariant stored = asInFile(expected[r][1 + c]);
                QVERIFY2(type == storageType(stored), qPrintable(cell + u' ' + type));
                QVERIFY2(value.isNull() == stored.isNull(), qPrintable(cell));
                QVERIFY2(value.isNull() || value == stored, qPrintable(cell));
            }
        }
    }
    QCOMPARE(convertedSeen, converted.size() + (TestOnServer() ? 0 : 1)); // t_art: two rows
    QVERIFY(out.value(u"select f_commend from t_grzl where f_id=?"_s, {id(2)}).isNull());
}

void ExportTest::notANumberNamed_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("named");
    QTest::newRow("a word") << u"many"_s << u"many"_s;
    QTest::newRow("a grouped number, blanks around") << u" 12,345 "_s << u"12,345"_s;
}

// An amount that does not read as a number fails the export with the message naming the
// column and the value, and leaves no file.
void ExportTest::notANumberNamed() {
    QFETCH(QString, stored);
    QFETCH(QString, named);
    LOCAL_FILE_ONLY(); // the server's amount columns hold numbers only
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    fixture.addDossier(id(2), u"2005"_s, u"李四"_s);
    {
        DirectDatabase local;
        QVERIFY(local.exec(u"update t_cointrod set f_busigath=? where f_id=?"_s, {stored, id(2)}));
    }

    QVERIFY(!ExportSubmission({id(1), id(2)}, u"张三(1)"_s, fixture.chosenFolder()));

    QCOMPARE(fixture.env.prompter.texts(),
             QStringList{u"数据导出失败!\n字段“f_busigath”的值“%1”不是有效的数字。"_s.arg(named)});
    QCOMPARE(fixture.submissionFiles(), QStringList());
}

void ExportTest::versionRow_data() {
    QTest::addColumn<QList<QVariantList>>("before");
    QTest::addColumn<QList<QVariantList>>("after");
    QTest::newRow("empty t_set") << QList<QVariantList>()
                                 << QList<QVariantList>({{u"version"_s, u"0"_s}});
    QTest::newRow("version present")
        << QList<QVariantList>({{u"other"_s, u"x"_s}, {u"version"_s, u"7"_s}})
        << QList<QVariantList>({{u"other"_s, u"x"_s}, {u"version"_s, u"0"_s}});
}

void ExportTest::versionRow() {
    QFETCH(QList<QVariantList>, before);
    QFETCH(QList<QVariantList>, after);
    ExportFixture fixture;
    {
        DirectDatabase templ(fixture.templatePath());
        for (const QVariantList& row : before)
            QVERIFY(templ.exec(u"insert into t_set(f_bj, f_value) values(?, ?)"_s, row));
    }
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    QVERIFY(ExportSubmission({id(1)}, u"张三(1)"_s, fixture.chosenFolder()));
    DirectDatabase out(fixture.submissionFolder() + u"/张三.mdb"_s);
    QCOMPARE(out.rows(u"select f_bj, f_value from t_set order by rowid"_s), after);
}

void ExportTest::failureLeavesNothing_data() {
    QTest::addColumn<QString>("templateChange"); // run on the template before the export
    QTest::addColumn<QString>("localChange");    // run on the local database
    QTest::addColumn<bool>("targetIsFolder");    // a folder already holds the final name
    QTest::newRow("last table missing in the template")
        << u"drop table t_study"_s << QString() << false;
    QTest::newRow("a column missing in the template")
        << u"alter table t_art drop column f_art"_s << QString() << false;
    QTest::newRow("an amount that is no number")
        << QString() << u"update t_cointrod set f_assettotal='many'"_s << false;
    QTest::newRow("a local table missing") << QString() << u"drop table t_award"_s << false;
    QTest::newRow("the final name taken by a folder") << QString() << QString() << true;
}

// A failure anywhere after the question leaves no file under the final name and no
// partial file beside it, reports the failure and never the success.
void ExportTest::failureLeavesNothing() {
    QFETCH(QString, templateChange);
    QFETCH(QString, localChange);
    QFETCH(bool, targetIsFolder);
    if (localChange.contains(u"'many'"_s))
        LOCAL_FILE_ONLY(); // the server's amount columns hold numbers only
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    fixture.addDossier(id(2), u"2005"_s, u"李四"_s);
    if (!templateChange.isEmpty()) {
        DirectDatabase templ(fixture.templatePath());
        QVERIFY(templ.exec(templateChange));
    }
    if (!localChange.isEmpty()) {
        DirectDatabase local;
        QVERIFY(local.exec(localChange));
    }
    const QString target = fixture.submissionFolder() + u"/张三等2人.mdb"_s;
    if (targetIsFolder) {
        QVERIFY(QDir().mkpath(target));
        fixture.env.prompter.answers.enqueue(BoxAnswer::Yes);
    }

    QVERIFY(!ExportSubmission({id(1), id(2)}, u"张三(1)"_s, fixture.chosenFolder()));

    if (targetIsFolder) {
        QCOMPARE(fixture.env.prompter.messages.takeFirst().text, Exists);
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(fixture.submissionFiles(), QStringList{u"张三等2人.mdb"_s});
    } else {
        QCOMPARE(fixture.submissionFiles(), QStringList());
    }
    QVERIFY2(startsWithFailure(fixture.env.prompter),
             qPrintable(fixture.env.prompter.texts().join(u" | ")));
}

void ExportTest::cancelLeavesNothing_data() {
    QTest::addColumn<int>("afterSteps");
    QTest::newRow("before the check") << 1;
    QTest::newRow("after seven tables") << 9;
    QTest::newRow("after the last table, before the commit") << 17;
}

// The user cancels in the progress window: no file, no partial file, one message saying so.
void ExportTest::cancelLeavesNothing() {
    QFETCH(int, afterSteps);
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    fixture.addDossier(id(2), u"2005"_s, u"李四"_s);
    fixture.env.prompter.cancelAfterSteps = afterSteps;

    QVERIFY(!ExportSubmission({id(1), id(2)}, u"张三(1)"_s, fixture.chosenFolder()));

    QCOMPARE(fixture.submissionFiles(), QStringList());
    QCOMPARE(fixture.env.prompter.texts(), QStringList{u"已取消数据导出，没有生成导出文件。"_s});
    QCOMPARE(fixture.env.prompter.progressSteps.size(), afterSteps);
    QCOMPARE(fixture.env.prompter.progressSteps.last().total, 16);
    QVERIFY(fixture.env.prompter.progressSteps.last().text.contains(u"2人"_s));
}

void ExportTest::carriedApplicantExportedWithoutOpening_data() {
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("validityEnd"); // empty: the rules refuse the score
    QTest::newRow("the rules hold") << u"72"_s << u"200612"_s;
    QTest::newRow("score below the certificate's") << u"58"_s << QString();
}

// Carried into the next year and exported at once, without a save in between: the
// examination's validity comes with the copy; where the rules refuse the stored certificate
// and score, the export refuses and the completeness report names the rule.
void ExportTest::carriedApplicantExportedWithoutOpening() {
    QFETCH(QString, score);
    QFETCH(QString, validityEnd);
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    {
        DirectDatabase local;
        QVERIFY(local.exec(u"update t_grzl set f_hgzHao='JS0412345', f_result=?"_s, {score}));
    }
    const ApplicantCarryForward::Outcome outcome = ApplicantCarryForward::CarryForward(
        {id(1)}, u"2006"_s, AdmissionRules::CarriedExamValidity);
    QCOMPARE(outcome.copied.size(), 1);
    const QString carried = outcome.copied.first().second;
    fixture.env.prompter.progressSteps.clear();

    const bool exported = ExportSubmission({carried}, u"张三(1)"_s, fixture.chosenFolder());
    QCOMPARE(exported, !validityEnd.isEmpty());
    if (exported) {
        QVERIFY(fixture.env.prompter.messages.isEmpty());
        DirectDatabase out(fixture.submissionFolder() + u"/张三.mdb"_s);
        QCOMPARE(out.rows(u"select f_id,f_year,f_ksyxstarttime,f_ksyxendtime from t_grzl"_s),
                 QList<QVariantList>({{carried, u"2006"_s, u"200401"_s, validityEnd}}));
        return;
    }
    QVERIFY(fixture.env.prompter.texts().value(0).startsWith(Invalid));
    QStringList reported;
    for (const auto& item :
         DossierCompleteness::CheckApplicants({carried}, u"2006"_s).value(0).missing)
        reported.append(item.text);
    QVERIFY2(reported.contains(u"考试成绩与考试合格证号不相符"_s),
             qPrintable(reported.join(u" | "_s)));
}

// A template installed without write permission still gives a writable submission file.
void ExportTest::readOnlyTemplate() {
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    QVERIFY(QFile::setPermissions(fixture.templatePath(), QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(ExportSubmission({id(1)}, u"张三(1)"_s, fixture.chosenFolder()));
    DirectDatabase out(fixture.submissionFolder() + u"/张三.mdb"_s);
    QCOMPARE(out.count(u"t_edu"_s), 2);
}

// Files interrupted exports left behind go before a new export; everything else stays.
void ExportTest::stalePartFilesRemoved() {
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    QVERIFY(QDir().mkpath(fixture.submissionFolder()));
    const QString hex = u"0123456789abcdef0123456789abcdef"_s;
    const QStringList stale = {u"张三.mdb."_s + hex + u".part"_s,
                               u"李四等3人.mdb."_s + hex + u".part-journal"_s};
    const QStringList kept = {u"李四等3人.mdb"_s,
                              u"notes.part"_s,
                              u"张三.mdb.0123.part"_s,
                              u"张三.mdb."_s + hex + u".part.bak"_s,
                              u"张三.doc."_s + hex + u".part"_s,
                              u"报告.mdb."_s + hex.toUpper() + u".part"_s};
    for (const QString& name : stale + kept) {
        QFile file(fixture.submissionFolder() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    QVERIFY(ExportSubmission({id(1)}, u"张三(1)"_s, fixture.chosenFolder()));
    QStringList expected = kept;
    expected << u"张三.mdb"_s;
    expected.sort();
    QCOMPARE(fixture.submissionFiles(), expected);
}

// Far more applicants than the engine accepts terms in one expression.
void ExportTest::moreApplicantsThanTermsInOneExpression() {
    ExportFixture fixture;
    QStringList ids;
    {
        DirectDatabase db;
        QVERIFY(db.exec(u"begin"_s));
        for (int n = 1; n <= 1200; ++n) {
            ids.append(id(n));
            QVERIFY(db.exec(u"insert into t_grzl(f_id, f_year, f_name, f_ksyxendtime) "
                            "values(?, '2005', ?, '200912')"_s,
                            {id(n), u"甲%1"_s.arg(n)}));
        }
        QVERIFY(db.exec(u"commit"_s));
    }
    QVERIFY(ExportSubmission(ids, u"甲1(1)"_s, fixture.chosenFolder()));
    QVERIFY(fixture.env.prompter.messages.isEmpty());
    DirectDatabase out(fixture.submissionFolder() + u"/甲1等1200人.mdb"_s);
    QCOMPARE(out.count(u"t_grzl"_s), 1200);
}

// Another workstation changes the chosen applicants while the export reads the server: the
// file holds every table as it was when the export began.
void ExportTest::serverReadInOneSnapshot() {
    if (!TestOnServer())
        QSKIP("about the office server: on the local file readers keep writers out");
    ExportFixture fixture;
    fixture.addDossier(id(1), u"2005"_s, u"张三"_s);
    fixture.addDossier(id(2), u"2005"_s, u"李四"_s);
    PrompterWithChange prompter;
    // Once the applicants' table is read, before the others are.
    prompter.atStep = 2;
    prompter.change = [] {
        DirectDatabase other;
        QVERIFY(other.exec(u"update t_grzl set f_name='改名' where f_id=?"_s, {id(1)}));
        QVERIFY(other.exec(u"delete from t_edu where f_id=?"_s, {id(2)}));
        QVERIFY(other.exec(u"update t_study set f_nr='改后' where f_id=?"_s, {id(1)}));
    };
    SetPrompter(&prompter);
    const auto restore = qScopeGuard([&fixture] { SetPrompter(&fixture.env.prompter); });

    QVERIFY(ExportSubmission({id(1), id(2)}, u"张三(1)"_s, fixture.chosenFolder()));

    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(DirectDatabase().count(u"t_edu"_s), 2);
    DirectDatabase out(fixture.submissionFolder() + u"/张三等2人.mdb"_s);
    QCOMPARE(out.value(u"select f_name from t_grzl where f_id=?"_s, {id(1)}).toString(), u"张三"_s);
    QCOMPARE(out.value(u"select count(*) from t_edu where f_id=?"_s, {id(2)}).toInt(), 2);
    QCOMPARE(out.value(u"select count(*) from t_study where f_nr='改后'"_s).toInt(), 0);
}

QTEST_MAIN(ExportTest)
#include "tst_exchange_export.moc"
