// The data layer against real database files: connections, queries, statements, record
// sets, the bound record data, row numbers and the removal of applicants.

#include "AdoDbCustom.h"
#include "ApplicantRemoval.h"
#include "DatabaseError.h"
#include "EngineProgress.h"
#include "OperationProgress.h"
#include "RecordSetCustom.h"
#include "RefusedWrites.h"
#include "SaveVersions.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTest>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Two fixed applicant identifiers. Most tests write rows for IdA and then check that IdB's rows
// are untouched, so a statement whose condition leaks shows up as a change to the other applicant.
const QString IdA = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString IdB = u"FEDCBA9876543210FEDCBA9876543210"_s;

// Collects every warning Qt or the code prints while it is installed.
class WarningCatcher {
public:
    // The list is cleared first because it is a function-local static that outlives each catcher;
    // without this, warnings from an earlier test would count against this one. The previous
    // handler is kept so the destructor can put it back.
    WarningCatcher() {
        caught().clear();
        previous_ = qInstallMessageHandler(&WarningCatcher::handle);
    }
    // Restoring the previous handler ends the capture. Until then, every non-debug message goes
    // only into the list and is not passed on.
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // The list is static because a Qt message handler is a plain function pointer and cannot reach
    // an instance. As a result, all catchers share the one list.
    static QStringList& caught() {
        static QStringList list;
        return list;
    }

private:
    // Warning, critical and fatal messages are kept; debug and info are dropped. None of them is
    // forwarded to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            caught().append(text);
    }
    // This is null only until the constructor stores whatever handler was installed before.
    QtMessageHandler previous_ = nullptr;
};

// A random text of up to maxLength UTF-16 code units, drawn mostly from what can break a
// statement: apostrophes, quotes, separators, U+0000, unpaired and paired surrogates and
// noncharacters, besides ordinary Latin and Chinese letters.
QString randomText(QRandomGenerator& random, int maxLength) {
    // Each entry is appended whole, so entries of two units keep their units together and in the
    // listed order, whether or not that order forms a valid surrogate pair. Being a function-local
    // static, the table is built once and shared by every call.
    static const QList<QList<char16_t>> pieces = {{'\''},
                                                  {'\'', '\''},
                                                  {'"'},
                                                  {';'},
                                                  {'-', '-'},
                                                  {','},
                                                  {'%', 's'},
                                                  {'\\'},
                                                  {0x0000},
                                                  {0xD800},
                                                  {0xDBFF},
                                                  {0xDC00},
                                                  {0xDFFF},
                                                  {0xD83D, 0xDE00},
                                                  {0xDE00, 0xD83D},
                                                  {0xFDD0},
                                                  {0xFDD1},
                                                  {0xFDEF},
                                                  {0xFFFE},
                                                  {0xFFFF},
                                                  {0xD83F, 0xDFFE},
                                                  {0xDBFF, 0xDFFF},
                                                  {0xFFFD},
                                                  {0x2019},
                                                  {0x4F1A},
                                                  {0x8BA1},
                                                  {'a'},
                                                  {'Z'},
                                                  {'0'},
                                                  {' '},
                                                  {'\r', '\n'},
                                                  {0x0001},
                                                  {0x00A0}};
    // QRandomGenerator::bounded(n) returns 0 to n−1, so the target length ranges from 0 to
    // maxLength inclusive. A draw of 0 skips the loop and yields an empty string.
    const int length = random.bounded(maxLength + 1);
    QString text;
    // Pieces are appended until the size reaches the drawn length, and a piece is never split. A
    // two-unit piece drawn last is therefore kept whole.
    while (text.size() < length) {
        for (const char16_t unit : pieces.at(random.bounded(int(pieces.size()))))
            text.append(QChar(unit));
    }
    return text;
}

// The text as hexadecimal code units, for a failure message.
QString codeUnits(const QString& text) {
    // Each UTF-16 unit is written in lowercase hexadecimal without padding, so surrogates appear
    // one unit at a time; for example "a'" becomes "61 27".
    QStringList units;
    for (const QChar c : text)
        units << QString::number(c.unicode(), 16);
    return units.join(u' ');
}

// i advances while both strings still have units and these agree, so it ends at the first mismatch
// or at the length of the shorter string. Up to four units from that point are shown for each
// string: "abc" against "abd" stops at 2 and gives "63 / 64".
QString firstDifference(const QString& stored, const QString& expected) {
    qsizetype i = 0;
    while (i < stored.size() && i < expected.size() && stored[i] == expected[i])
        ++i;
    return u"stored and expected differ at %1: %2 / %3"_s.arg(i).arg(codeUnits(stored.mid(i, 4)),
                                                                     codeUnits(expected.mid(i, 4)));
}

// A failing OpenQuery still returns a packet, possibly empty, after printing a warning. Callers
// then find the failure through the row counts or values they compare.
TDataPacket query(const QString& statement) {
    TDataPacket packet;
    if (!OpenQuery(statement, packet))
        qWarning().noquote() << "query failed:" << statement;
    return packet;
}

} // namespace

// Qt Test runs each private slot as a test function. init() and cleanup() run around each of them,
// and for a slot with a matching _data slot, around each data row.
class TestDataAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Called before every test function or data row, so each starts with a new environment and a
    // freshly created database holding the code tables.
    void init();
    // Called after every test function or data row; it fails the test if any named Qt SQL
    // connection is still registered.
    void cleanup();

    void openQueryWithoutRows();
    void openQueryFailure_data();
    void openQueryFailure();
    void blankStatements();
    void unusualFileNames_data();
    void unusualFileNames();
    void serverKindsCannotOpen_data();
    void serverKindsCannotOpen();
    void execSqlFailureChangesNothing_data();
    void execSqlFailureChangesNothing();
    void execSqlListIsAllOrNothing();
    void valuesStoredExactly_data();
    void valuesStoredExactly();
    void randomTextChangesOnlyItsRow();
    void writeInTransactionIsAllOrNothing();
    void refusalsNameTheirCause_data();
    void refusalsNameTheirCause();
    void failureTextReachesTheCaller();
    void bareValueThatIsNoNumberRefused();
    void deleteStarAccepted();
    void namesIgnoreLetterCase();
    void navigation();
    void localEditingStaysLocal();
    void emptyDateIsNoDate();
    void nextIndex();
    void secondSaveOfTheSameApplicantRefused();
    void rowNumbersDistinctUnderConcurrency();
    void execSqlWithIndex_data();
    void execSqlWithIndex();
    void removeApplicant();
    void removeUnknownApplicant();
    void failingDeleteKeepsEverything();
    void recordDataBlobRoundTrip();
    void recordDataEditAndDelete();
    void recordDataInsideOuterTransaction();
    void recordDataNeedsEditState();
    void missingFileNeverCreated();
    void fileThatIsNoDatabase();
    void emptyOrForeignFileRefused_data();
    void emptyOrForeignFileRefused();
    void damagedFileOpenedReadOnly();
    void readOnlyConnectionRefusesWrites();
    void lockedDatabaseFailsAfterTimeout_data();
    void lockedDatabaseFailsAfterTimeout();
    void lockReportedOnceWhileItLasts();
    void thousandOperationsLeaveNoConnection();
    void cancelEndsARunningStatement_data();
    void cancelEndsARunningStatement();

private:
    // Rebuilt by init() and released by cleanup(). Its prompter records every message box the data
    // layer would have shown, which the tests inspect.
    std::unique_ptr<TestEnvironment> env_;
};

void TestDataAccess::init() {
    env_ = std::make_unique<TestEnvironment>();
    // A QVERIFY failing in init() fails the test that was about to run, so no test body runs
    // against a missing database.
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
}

void TestDataAccess::cleanup() {
    // The environment is released before the idle connections are closed. After that, any name
    // still listed belongs to a connection some object still holds, and the names are printed in
    // the failure message.
    env_.reset();
    TDbConnect::CloseIdleConnections();
    QVERIFY2(QSqlDatabase::connectionNames().isEmpty(),
             qPrintable(QSqlDatabase::connectionNames().join(u", "_s)));
}

void TestDataAccess::openQueryWithoutRows() {
    // A condition that matches nothing must still succeed and report the selected columns in their
    // order.
    TDataPacket packet;
    QVERIFY(OpenQuery(SelectSql(u"f_id,f_name"_s, u"t_grzl"_s, u" and f_id='nobody'"_s), packet));
    QCOMPARE(packet.fieldNames, QStringList({u"f_id"_s, u"f_name"_s}));
    TCustomRecordSet set;
    set.SetData(packet);
    // A set with no rows stands at both its beginning and its end at once.
    QVERIFY(set.Bof());
    QVERIFY(set.Eof());
    QCOMPARE(set.RecordCount(), 0);
    QVERIFY(env_->prompter.messages.isEmpty());
}

void TestDataAccess::openQueryFailure_data() {
    // Each row pairs a statement that must fail with a piece of text the single message shown for
    // it must contain.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("textPart");
    QTest::newRow("missing table")
        << SelectSql(u"*"_s, u"t_missing"_s, QString()) << u"t_missing"_s;
    QTest::newRow("missing column")
        << SelectSql(u"f_nothing"_s, u"t_grzl"_s, QString()) << u"f_nothing"_s;
    // BareNumber refuses text that is not a number, and the message then contains that text, so
    // the condition never reaches the engine.
    QTest::newRow("bare value no number")
        << SelectSql(u"*"_s, u"t_edu"_s, u" and f_index="_s + BareNumber(u"2 or 1=1"_s))
        << u"2 or 1=1"_s;
}

void TestDataAccess::openQueryFailure() {
    QFETCH(QString, statement);
    QFETCH(QString, textPart);
    TDataPacket packet;
    QVERIFY(!OpenQuery(statement, packet));
    // Exactly one message, carrying the application title and an Ok button, shows that a failing
    // read is reported once and not again further down.
    QCOMPARE(env_->prompter.messages.size(), 1);
    const auto message = env_->prompter.messages.first();
    QVERIFY2(message.text.contains(textPart), qPrintable(message.text));
    QCOMPARE(message.caption, ApplicationTitle);
    QCOMPARE(message.flags, BoxFlags::Ok);
}

void TestDataAccess::blankStatements() {
    LOCAL_FILE_ONLY();
    // Without a database file, any attempt to open one would be reported.
    QVERIFY(QFile::remove(SystemInfo.DbPath));
    TDataPacket packet;
    // Whitespace-only, null and empty inputs are refused before any connection is opened. The
    // removed file is not recreated, and no message about it appears.
    QVERIFY(!OpenQuery(u"  \t "_s, packet));
    QVERIFY(!ExecSql(QString()));
    QVERIFY(!ExecSqlList({}));
    int number = -1;
    // A blank statement fails before a number is handed out, so the -1 placed in the output
    // beforehand must survive.
    QVERIFY(!ExecSqlWithIndex(u"   "_s, 1, u"t_study"_s, number));
    QCOMPARE(number, -1);
    QVERIFY(env_->prompter.messages.isEmpty());
    QVERIFY(!QFile::exists(SystemInfo.DbPath));
}

void TestDataAccess::unusualFileNames_data() {
    // The relative path includes a folder, and its characters could end a connection string or a
    // file URL early if they were passed on unescaped.
    QTest::addColumn<QString>("relative");
    QTest::newRow("chinese, blanks") << u"数据上报/张三等2人.mdb"_s;
    QTest::newRow("url characters") << u"a#b?c%20d/e&f.mdb"_s;
    QTest::newRow("quote and semicolon") << u"O'Neil;x=1/da;ta.mdb"_s;
}

void TestDataAccess::unusualFileNames() {
    LOCAL_FILE_ONLY();
    QFETCH(QString, relative);
    // The new database lives below the program folder, under the name from the data row.
    SystemInfo.DbPath = env_->programFolder() + relative;
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    // A write and a read both have to reach the new file; a single inserted row read back proves
    // they hit the same file.
    QVERIFY(ExecSql(InsertSql(u"t_set"_s, u"f_bj,f_value"_s, u"'version','0'"_s)));
    TDataPacket packet;
    QVERIFY(OpenQuery(SelectSql(u"f_value"_s, u"t_set"_s, QString()), packet));
    QCOMPARE(packet.rows.size(), 1);
    QVERIFY(env_->prompter.messages.isEmpty());
    // Nothing was opened or created under a name cut short at a special character: the
    // program folder holds the database made by init() and the new file's folder only.
    QStringList expected = {u"database"_s, relative.section(u'/', 0, 0)};
    expected.sort();
    QCOMPARE(
        QDir(env_->programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
        expected);
    // The new file's folder must hold only the last segment, for example "张三等2人.mdb", so no stray
    // file was made beside it under a truncated name.
    QCOMPARE(QDir(QFileInfo(SystemInfo.DbPath).absolutePath()).entryList(QDir::Files),
             QStringList({relative.section(u'/', 1)}));
}

void TestDataAccess::serverKindsCannotOpen_data() {
    // The kind is carried as an int so the last row can pass a raw value that is cast to TDbKind
    // without matching a named kind.
    QTest::addColumn<int>("kind");
    QTest::newRow("server") << int(TDbKind::SqlServer);
    QTest::newRow("oracle") << int(TDbKind::Oracle);
    QTest::newRow("unknown") << 7;
}

void TestDataAccess::serverKindsCannotOpen() {
    LOCAL_FILE_ONLY();
    // Only the local file kind has an engine here; the others fail like any failing open,
    // even though a file of that name exists.
    QFETCH(int, kind);
    SystemInfo.DbKind = static_cast<TDbKind>(kind);
    TDataPacket packet;
    QVERIFY(!OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet));
    // The read fails and is reported once. The write that follows also fails but adds no second
    // message, so the count stays at 1.
    QCOMPARE(env_->prompter.messages.size(), 1);
    QVERIFY(!ExecSql(u"delete from t_area"_s));
    QCOMPARE(env_->prompter.messages.size(), 1);
    DirectDatabase direct;
    // The delete did not reach the file: the table still has rows.
    QVERIFY(direct.count(u"t_area"_s) > 0);
}

void TestDataAccess::execSqlFailureChangesNothing_data() {
    // Each statement must fail as a whole and leave t_edu and t_grzl exactly as they were set up.
    QTest::addColumn<QString>("statement");
    QTest::newRow("missing column") << InsertSql(u"t_edu"_s, u"f_id,f_nothing"_s, u"'A','x'"_s);
    QTest::newRow("syntax") << u"update t_edu set where"_s;
    // A statement that changes rows before it fails must leave none of them changed.
    QTest::newRow("fails half way")
        << u"update t_edu set f_edulevel='changed', f_index = case when f_index=2 then "
           u"abs(-9223372036854775807-1) else f_index end"_s;
    // Neither the update nor the delete may run. The unchanged count of t_grzl below shows that
    // the second statement was never executed.
    QTest::newRow("two statements in one") << u"update t_edu set f_edulevel='changed'; "
                                              u"delete from t_grzl"_s;
    // The non-number text is refused by BareNumber, so a condition that would match every row
    // never reaches the engine.
    QTest::newRow("bare value no number") << UpdateSql(
        u"t_edu"_s, u"f_edulevel='changed'"_s, u" and f_index="_s + BareNumber(u"1 or 1=1"_s));
}

void TestDataAccess::execSqlFailureChangesNothing() {
    QFETCH(QString, statement);
    DirectDatabase direct;
    // Setup goes through DirectDatabase with bound values, so it does not depend on the quoting
    // under test. The three indexes give the half-way failure rows both before and after the
    // failing one.
    QVERIFY(direct.exec(u"insert into t_grzl(f_id,f_name) values(?,?)"_s, {IdA, u"张三"_s}));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(direct.exec(u"insert into t_edu(f_id,f_index,f_edulevel) values(?,?,?)"_s,
                            {IdA, i, u"本科"_s}));
    const auto before = direct.rows(u"select * from t_edu order by f_index"_s);

    // A failing ExecSql shows no message, unlike the failing read in openQueryFailure, which shows
    // exactly one.
    QVERIFY(!ExecSql(statement));
    QVERIFY(env_->prompter.messages.isEmpty());
    // Comparing every column of every row shows that no partial change survived.
    QCOMPARE(direct.rows(u"select * from t_edu order by f_index"_s), before);
    QCOMPARE(direct.count(u"t_grzl"_s), 1);
}

void TestDataAccess::randomTextChangesOnlyItsRow() {
    // The seed is fixed so a failure can be repeated; it is printed with the failing text.
    QRandomGenerator random(20261212);
    DirectDatabase direct;
    const QList<QVariantList> other = {{IdB, u"李四"_s, u"福州"_s, u"工作单位"_s}};
    QVERIFY(direct.exec(u"insert into t_grzl(f_id,f_name,f_address,f_workdw) values(?,?,?,?)"_s,
                        other.first()));
    const QString otherRow = u"select f_id,f_name,f_address,f_workdw from t_grzl where f_id=?"_s;
    for (int round = 0; round < 300; ++round) {
        // Every tenth round (0, 10, 20 …) allows a name of up to 3000 units, so 30 of the 300
        // rounds build long statements; the other rounds stay at 40.
        const QString name = randomText(random, round % 10 == 0 ? 3000 : 40);
        const QString address = randomText(random, 40);
        const QString unit = randomText(random, 40);
        // The name and address are printed as code units, so a failing round can be read even when
        // it holds unprintable or lone units.
        const QString shown = codeUnits(name) + u" | "_s + codeUnits(address);
        QVERIFY2(ExecSql(InsertSql(u"t_grzl"_s, u"f_id,f_name"_s,
                                   QuotedValue(IdA) + u","_s + QuotedValue(name))),
                 qPrintable(shown));
        // Updated through a condition that holds the random text itself.
        QVERIFY2(ExecSql(UpdateSql(u"t_grzl"_s, u"f_address="_s + QuotedValue(address),
                                   u" and f_id="_s + QuotedValue(IdA) + u" and f_name="_s +
                                       QuotedValue(name))),
                 qPrintable(shown));
        {
            // And through a bound value.
            TDbConnect connection;
            OpenLocalDatabase(connection);
            TAdoRecordData data;
            data.OpenCommand(connection,
                             SelectSql(u"*"_s, u"t_grzl"_s, u" and f_id="_s + QuotedValue(IdA)));
            // Edit must come before a field is set; recordDataNeedsEditState shows that setting a
            // field without it throws.
            data.Edit();
            data.FieldByName(u"f_workdw"_s).SetAsString(unit);
            data.ApplyBatch();
        }
        // Two rows means the insert was not duplicated and the other applicant's row was not
        // removed.
        QCOMPARE(direct.count(u"t_grzl"_s), 2);
        // The other applicant's row must come back value for value as it was inserted.
        QCOMPARE(direct.rows(otherRow, {IdB}), other);
        // value(0) yields an empty list when no row matched, and the size comparison then fails.
        const QVariantList stored = direct.rows(otherRow, {IdA}).value(0);
        // Stored text is compared with ValidText of each input rather than the raw random text, so
        // the expectation is what ValidText makes of units such as lone surrogates.
        const QStringList expected = {IdA, ValidText(name), ValidText(address), ValidText(unit)};
        QCOMPARE(stored.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(stored[i].toString() == expected[i],
                     qPrintable(firstDifference(stored[i].toString(), expected[i])));
        // The row is deleted so that the next round's insert of IdA starts from a table holding
        // only IdB.
        QVERIFY(ExecSql(DeleteSql(u"t_grzl"_s, u" and f_id="_s + QuotedValue(IdA))));
    }
    QVERIFY(env_->prompter.messages.isEmpty());
}

void TestDataAccess::writeInTransactionIsAllOrNothing() {
    // The outer lambda fixes the flag and returns the work. Both writes use the one connection: a
    // plain statement and a row applied through record data. The failing statement, when asked
    // for, comes last, after both have already run.
    const auto work = [](bool failAtTheEnd) {
        return [failAtTheEnd](TDbConnect& connection) {
            connection.Execute(InsertSql(u"t_grzl"_s, u"f_id,f_name"_s,
                                         QuotedValue(IdA) + u","_s + QuotedValue(u"张三"_s)));
            TAdoRecordData data;
            // The condition is never true, so the set opens with the table's columns and no rows,
            // which Append needs.
            data.OpenCommand(connection, u"select * from t_edu where 1<>1"_s);
            data.Append();
            data.FieldByName(u"f_id"_s).SetAsString(IdA);
            data.FieldByName(u"f_index"_s).SetAsInteger(1);
            data.ApplyBatch();
            if (failAtTheEnd)
                connection.Execute(u"insert into t_nothing(a) values(1)"_s);
        };
    };
    try {
        WriteInTransaction(work(true));
        // WriteInTransaction must pass the failure on as a DatabaseError; reaching this line means
        // nothing was thrown.
        QFAIL("a failing statement was not passed on");
    } catch (const DatabaseError& error) {
        // The message names the missing table, so the engine's cause reaches the caller.
        QVERIFY2(error.message().contains(u"t_nothing"_s), qPrintable(error.message()));
    }
    DirectDatabase direct;
    // Both counts are zero, so the insert and the row applied by ApplyBatch were rolled back
    // together with the failure.
    QCOMPARE(direct.count(u"t_grzl"_s), 0);
    QCOMPARE(direct.count(u"t_edu"_s), 0);
    // The same work without the failing statement commits both rows; any exception here fails the
    // test.
    WriteInTransaction(work(false));
    QCOMPARE(direct.count(u"t_grzl"_s), 1);
    QCOMPARE(direct.count(u"t_edu"_s), 1);
}

void TestDataAccess::execSqlListIsAllOrNothing() {
    const QString good = InsertSql(u"t_edu"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",1"_s);
    const QString bad = InsertSql(u"t_edu"_s, u"f_id,f_nothing"_s, QuotedValue(IdA) + u",1"_s);
    // A failing second statement undoes the first, and a blank entry fails the whole list the same
    // way.
    QVERIFY(!ExecSqlList({good, bad}));
    QVERIFY(!ExecSqlList({good, u" "_s}));
    DirectDatabase direct;
    QCOMPARE(direct.count(u"t_edu"_s), 0);
    // The same statement twice inserts two rows, so the list does not drop duplicates.
    QVERIFY(ExecSqlList({good, good}));
    QCOMPARE(direct.count(u"t_edu"_s), 2);
}

void TestDataAccess::valuesStoredExactly_data() {
    // Each value looks like part of a statement and must be stored and matched as plain text.
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << u"O'Neil's"_s;
    QTest::newRow("ends the literal") << u"x'); delete from t_grzl; --"_s;
    QTest::newRow("double quote") << u"say \"yes\""_s;
    QTest::newRow("semicolon") << u"a;b"_s;
    QTest::newRow("comment") << u"-- not a comment"_s;
    QTest::newRow("backslash") << u"C:\\数据上报\\"_s;
    QTest::newRow("chinese") << u"福建省财政厅会计处（一）"_s;
    QTest::newRow("placeholder text") << u"100%s %1"_s;
    QTest::newRow("condition") << u"' or '1'='1"_s;
    QTest::newRow("full-width quote") << u"会计’师"_s;
}

void TestDataAccess::valuesStoredExactly() {
    QFETCH(QString, value);
    // A second applicant whose rows must not be touched by anything below.
    QVERIFY(ExecSql(InsertSql(u"t_grzl"_s, u"f_id,f_name"_s,
                              QuotedValue(IdB) + u","_s + QuotedValue(u"李四"_s))));

    // The value goes into the statement three ways below: as an inserted literal, as the value of
    // an update, and inside the condition of a select and a delete.
    QVERIFY(ExecSql(InsertSql(u"t_grzl"_s, u"f_id,f_name,f_address"_s,
                              QuotedValue(IdA) + u","_s + QuotedValue(value) + u","_s +
                                  QuotedValue(u"before"_s))));
    QVERIFY(ExecSql(UpdateSql(u"t_grzl"_s, u"f_address="_s + QuotedValue(value),
                              u" and f_id="_s + QuotedValue(IdA))));

    TCustomRecordSet set;
    // The select finds the row by the value itself, so the literal in the condition must equal
    // what the insert stored.
    set.SetData(query(SelectSql(u"f_id,f_name,f_address"_s, u"t_grzl"_s,
                                u" and f_name="_s + QuotedValue(value))));
    QCOMPARE(set.RecordCount(), 1);
    QCOMPARE(set.FieldByName(u"f_id"_s).AsString(), IdA);
    QCOMPARE(set.FieldByName(u"f_name"_s).AsString(), value);
    QCOMPARE(set.FieldByName(u"f_address"_s).AsString(), value);

    DirectDatabase direct;
    QCOMPARE(direct.value(u"select f_name from t_grzl where f_id=?"_s, {IdB}).toString(),
             u"李四"_s);
    // The other applicant's address was never set; it must still be null after the update whose
    // condition named IdA.
    QVERIFY(direct.value(u"select f_address from t_grzl where f_id=?"_s, {IdB}).isNull());
    QCOMPARE(direct.count(u"t_grzl"_s), 2);

    // A delete by the value removes only IdA's row, leaving one.
    QVERIFY(ExecSql(DeleteSql(u"t_grzl"_s, u" and f_name="_s + QuotedValue(value))));
    QCOMPARE(direct.count(u"t_grzl"_s), 1);
    QVERIFY(env_->prompter.messages.isEmpty());
}

// A refusal of the engine reaches the window as its cause in words: a full disk, a file that
// cannot be written, or the engine's own text; the transaction stores nothing.
void TestDataAccess::refusalsNameTheirCause_data() {
    // setUp runs inside the transaction just before the large insert, cause is the exact message
    // expected, and kind is the DatabaseError kind expected.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("kind");
    // A connection that may not grow the file meets a full disk.
    QTest::newRow("disk full") << u"pragma max_page_count=1"_s << u"磁盘空间不足"_s
                               << int(DatabaseError::Kind::DiskFull);
    // With query_only set, the connection refuses every write, which must be reported as a
    // read-only file.
    QTest::newRow("read-only") << u"pragma query_only=1"_s << u"数据库文件只读"_s
                               << int(DatabaseError::Kind::ReadOnly);
    // The temporary trigger aborts the insert with its own text, which must reach the caller
    // unchanged, with the Failure kind.
    QTest::newRow("engine text") << u"create temp trigger refuse before insert on t_edu "
                                    u"begin select raise(abort,'不收此行'); end"_s
                                 << u"不收此行"_s << int(DatabaseError::Kind::Failure);
}

void TestDataAccess::refusalsNameTheirCause() {
    QFETCH(QString, setUp);
    QFETCH(QString, cause);
    QFETCH(int, kind);
    // On the server only the engine-text row applies: the refusing trigger is made through the
    // helper, and setUp becomes a statement that changes nothing.
    if (TestOnServer()) {
        if (kind != int(DatabaseError::Kind::Failure))
            QSKIP("the file engine's own limits");
        DirectDatabase direct;
        QVERIFY(CreateRefusingTrigger(direct, u"refuse"_s, u"before insert on t_edu"_s, cause));
        setUp = u"select 1"_s;
    }
    try {
        WriteInTransaction([&setUp](TDbConnect& connection) {
            // This update succeeds first, so the t_set check after the rollback shows that earlier
            // statements in the transaction are undone too.
            connection.Execute(UpdateSql(u"t_set"_s, u"f_value='1'"_s, QString()));
            connection.Execute(setUp);
            connection.Execute(
                InsertSql(u"t_edu"_s, u"f_id,f_index,f_eduschool"_s,
                          QuotedValue(IdA) + u",1,"_s + QuotedValue(QString(20000, QChar(u'校')))));
        });
        QFAIL("the refused write was not passed on");
    } catch (const DatabaseError& error) {
        // The message equals the cause exactly, with nothing added before or after it.
        QCOMPARE(error.message(), cause);
        QCOMPARE(int(error.kind()), kind);
    }
    DirectDatabase direct;
    QCOMPARE(direct.count(u"t_edu"_s), 0);
    // No row holds '1', so the update at the start of the transaction was rolled back.
    QCOMPARE(direct.value(u"select count(*) from t_set where f_value='1'"_s).toInt(), 0);
    if (TestOnServer())
        return;
    // WriteWhole hands the cause back as a string instead of throwing.
    QCOMPARE(WriteWhole([](TDbConnect& connection) {
                 connection.Execute(u"pragma query_only=1"_s);
                 connection.Execute(u"delete from t_edu"_s);
             }),
             u"数据库文件只读"_s);
    // Work that does nothing succeeds and gives an empty string.
    QCOMPARE(WriteWhole([](TDbConnect&) {}), QString());
}

// ExecSql and ExecSqlWithIndex still answer false, and hand the cause to a caller that asks.
void TestDataAccess::failureTextReachesTheCaller() {
    DirectDatabase direct;
    QVERIFY(CreateRefusingTrigger(direct, u"refuse"_s, u"before insert on t_study"_s,
                                  u"学习经历已锁定"_s));
    // The %s is where ExecSqlWithIndex puts the number it hands out.
    const QString insert =
        InsertSql(u"t_study"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u", %s "_s);
    QString failure;
    // With a failure string passed in, ExecSql still answers false but fills the string with the
    // trigger's text.
    QVERIFY(
        !ExecSql(InsertSql(u"t_study"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",1"_s), &failure));
    QCOMPARE(failure, u"学习经历已锁定"_s);
    failure.clear();
    int number = 0;
    // Refused by the trigger, ExecSqlWithIndex reports the cause and leaves the number at its
    // earlier 0.
    QVERIFY(!ExecSqlWithIndex(insert, 1, u"t_study"_s, number, &failure));
    QCOMPARE(failure, u"学习经历已锁定"_s);
    QCOMPARE(number, 0);
    // When the numbering table is missing, the failure text names that table.
    QVERIFY(!ExecSqlWithIndex(insert, 1, u"t_missing"_s, number, &failure));
    QVERIFY2(failure.contains(u"t_missing"_s), qPrintable(failure));
    // None of these failures showed a message.
    QVERIFY(env_->prompter.messages.isEmpty());
}

void TestDataAccess::bareValueThatIsNoNumberRefused() {
    // Blanks around a number are accepted, so " 3 " is stored as 3.
    QVERIFY(ExecSql(InsertSql(u"t_edu"_s, u"f_id,f_index,f_edulevel"_s,
                              QuotedValue(IdA) + u","_s + BareNumber(u" 3 "_s) + u",'本科'"_s)));
    // "3,4" would add a value, and "3 or 1=1" would widen the delete to every row. Both are
    // refused, so each ExecSql fails without running.
    QVERIFY(!ExecSql(InsertSql(u"t_edu"_s, u"f_id,f_index"_s,
                               QuotedValue(IdA) + u","_s + BareNumber(u"3,4"_s))));
    QVERIFY(!ExecSql(DeleteSql(u"t_edu"_s, u" and f_index="_s + BareNumber(u"3 or 1=1"_s))));
    DirectDatabase direct;
    // One row of type integer (bigint on the server) shows that the number was stored as a number,
    // not as text, and that the refused delete removed nothing.
    QCOMPARE(direct.rows(TestOnServer() ? u"select f_index, pg_typeof(f_index)::text from t_edu"_s
                                        : u"select f_index, typeof(f_index) from t_edu"_s),
             QList<QVariantList>({{3, TestOnServer() ? u"bigint"_s : u"integer"_s}}));
}

void TestDataAccess::deleteStarAccepted() {
    DirectDatabase direct;
    QVERIFY(direct.exec(u"insert into t_bursar(f_id,f_index) values(?,1),(?,2),(?,1)"_s,
                        {IdA, IdA, IdB}));
    // "delete * from" is accepted as a delete. Only IdA's row with index 2 goes; IdA's index 1 and
    // IdB's row stay.
    QVERIFY(ExecSql(u"delete * from t_bursar where f_id="_s + QuotedValue(IdA) +
                    u" and f_index="_s + BareNumber(u"2"_s)));
    QCOMPARE(direct.rows(u"select f_id,f_index from t_bursar order by f_id"_s),
             QList<QVariantList>({{IdA, 1}, {IdB, 1}}));
}

void TestDataAccess::namesIgnoreLetterCase() {
    // Table and column names in upper or mixed case reach the same table as the lowercase names.
    QVERIFY(ExecSql(
        InsertSql(u"T_GRZL"_s, u"F_ID,F_YEAR,f_NAME"_s, u"'"_s + IdA + u"','2005','ABC'"_s)));
    QVERIFY(ExecSql(
        InsertSql(u"t_grzl"_s, u"f_id,f_year,f_name"_s, u"'"_s + IdB + u"','2006','xyz'"_s)));

    TCustomRecordSet set;
    // The condition f_name='abc' selects the row stored as 'ABC', so text comparison ignores
    // letter case too.
    set.SetData(query(
        SelectSql(u"f_id,f_year,F_Name"_s, u"t_grzl"_s, u" and F_year='2005' and f_name='abc'"_s)));
    QCOMPARE(set.RecordCount(), 1);
    QCOMPARE(set.FieldByName(u"F_YEAR"_s).AsString(), u"2005"_s);
    // FieldByName ignores both letter case and surrounding blanks in the name it is given.
    QCOMPARE(set.FieldByName(u" f_name "_s).AsString(), u"ABC"_s);

    set.SetData(query(SelectSql(u"*"_s, u"t_grzl"_s, u" order by f_year"_s)));
    // Locate ignores letter case in the value as well, "xYz" finding "xyz", and moves the current
    // row to the match.
    QVERIFY(set.Locate(u"F_NAME"_s, u"xYz"_s));
    QCOMPARE(set.FieldByName(u"f_id"_s).AsString(), IdB);
    QVERIFY(set.Locate(u"f_name"_s, u"abc"_s));
    // RecNo counts from 1; 'abc' finds the row for 2005, which the order by year puts first.
    QCOMPARE(set.RecNo(), 1);
    // A value that only starts the stored one does not match, and a failed Locate leaves the
    // current row where it was.
    QVERIFY(!set.Locate(u"f_name"_s, u"ab"_s));
    QCOMPARE(set.RecNo(), 1);
    // An unknown field throws from FieldByName and from Locate, while FindField answers with an
    // empty optional instead.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, set.FieldByName(u"f_nothing"_s));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, set.Locate(u"f_nothing"_s, u"abc"_s));
    QVERIFY(!set.FindField(u"f_nothing"_s).has_value());
}

void TestDataAccess::navigation() {
    TCustomRecordSet set;
    // The index is compared as text, so "< '0304'" keeps the three rows 0301 to 0303 of that
    // level.
    set.SetData(query(SelectSql(u"f_index,f_areaname"_s, u"t_area"_s,
                                u" and f_js=2 and f_index<'0304' order by f_index"_s)));
    QCOMPARE(set.RecordCount(), 3);
    QVERIFY(set.Bof());
    QVERIFY(!set.Eof());

    QStringList walked;
    while (!set.Eof()) {
        walked.append(set.FieldByName(u"f_index"_s).AsString());
        set.Next();
    }
    QCOMPARE(walked, QStringList({u"0301"_s, u"0302"_s, u"0303"_s}));
    // Next past the last row sets Eof but leaves RecNo on the last row, 3.
    QCOMPARE(set.RecNo(), 3);

    set.Prior();
    QCOMPARE(set.RecNo(), 2);
    QVERIFY(!set.Bof() && !set.Eof());
    const auto mark = set.GetBookmark();
    set.First();
    // Prior on the first row sets Bof and stays on row 1.
    set.Prior();
    QVERIFY(set.Bof());
    QCOMPARE(set.RecNo(), 1);
    // Last sets Eof at once, and the last row's fields can still be read there.
    set.Last();
    QVERIFY(set.Eof());
    QCOMPARE(set.FieldByName(u"f_areaname"_s).AsString(), u"莆田市"_s);
    set.GotoBookmark(mark);
    QCOMPARE(set.FieldByName(u"f_index"_s).AsString(), u"0302"_s);

    // A bookmark follows its row, and fails once the row is gone.
    set.First();
    // After the first row is deleted, the bookmark still leads to the row 0302 it was taken on,
    // not to whatever row now sits at its old position.
    set.Delete();
    set.GotoBookmark(mark);
    QCOMPARE(set.FieldByName(u"f_index"_s).AsString(), u"0302"_s);
    // This deletes 0302 itself, the current row, so its bookmark now throws.
    set.Delete();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, set.GotoBookmark(mark));

    set.Close();
    // After Close the set is inactive and reports no rows.
    QVERIFY(!set.Active());
    QCOMPARE(set.RecordCount(), 0);
}

void TestDataAccess::localEditingStaysLocal() {
    TCustomRecordSet set;
    set.SetData(query(SelectSql(u"f_index,f_name"_s, u"t_dwxz"_s, u" order by f_index"_s)));
    // Edits, an append and a delete follow; the append and the delete leave the row count where it
    // started.
    const int rows = set.RecordCount();
    // Edit changes the first row, the current one after SetData.
    set.Edit();
    set.FieldByName(u"f_name"_s).SetAsString(u"改过"_s);
    set.Post();
    set.Append();
    set.FieldByName(u"f_index"_s).SetAsString(u"99"_s);
    set.Post();
    set.First();
    // The second row is deleted, so the edited first row and the appended last row remain.
    set.Next();
    set.Delete();

    const TDataPacket local = set.GetData();
    QCOMPARE(local.rows.size(), rows);
    // Column 1 is f_name and column 0 is f_index, in the order of the select.
    QCOMPARE(local.rows.first().at(1).toString(), u"改过"_s);
    QCOMPARE(local.rows.last().at(0).toString(), u"99"_s);

    DirectDatabase direct;
    // The table keeps its row count, and neither the new name nor index 99 was written, so all
    // edits stayed in the set's packet.
    QCOMPARE(direct.count(u"t_dwxz"_s), rows);
    QCOMPARE(direct.value(u"select count(*) from t_dwxz where f_name='改过' or f_index='99'"_s),
             QVariant(0));

    // A packet is a value: the copy taken before the edits is unchanged by them.
    TCustomRecordSet other;
    // The edited packet is loaded into a second set and must come back unchanged.
    other.SetData(local);
    QCOMPARE(other.GetData(), local);
}

void TestDataAccess::emptyDateIsNoDate() {
    DirectDatabase direct;
    // Three forms of date are stored through bound values: an empty string, yyyymmdd text, and
    // NULL.
    QVERIFY(
        direct.exec(u"insert into t_grzl(f_id,f_borndate,f_worktime,f_bustime) values(?,?,?,?)"_s,
                    {IdA, u""_s, u"19900701"_s, QVariant()}));
    TCustomRecordSet set;
    set.SetData(query(SelectSql(u"f_borndate,f_worktime,f_bustime"_s, u"t_grzl"_s, QString())));
    // An empty string reads as a null date and as an empty string.
    QVERIFY(set.FieldByName(u"f_borndate"_s).AsDate().isNull());
    QCOMPARE(set.FieldByName(u"f_borndate"_s).AsString(), QString());
    // A NULL column also reads as a null date.
    QVERIFY(set.FieldByName(u"f_bustime"_s).AsDate().isNull());
    // The yyyymmdd text "19900701" reads as 1 July 1990.
    QCOMPARE(set.FieldByName(u"f_worktime"_s).AsDate(), QDate(1990, 7, 1));
}

// Two workstations save the same applicant: the second is refused and stores nothing, whether
// it starts after the first ended or while the first still holds its transaction.
void TestDataAccess::secondSaveOfTheSameApplicantRefused() {
    DirectDatabase direct;
    QVERIFY(direct.exec(u"insert into t_grzl(f_id,f_name) values(?,?)"_s, {IdA, u"张三"_s}));
    // One WriteWhole claims the save version the caller last saw and writes the name. The result
    // is the cause text on refusal, or empty on success.
    const auto save = [](const QString& part, qint64 shown, const QString& name) {
        return WriteWhole([&](TDbConnect& connection) {
            ClaimSaveVersion(connection, IdA, part, shown);
            connection.Execute(UpdateSql(u"t_grzl"_s, u"f_name="_s + QuotedValue(name),
                                         u" and f_id="_s + QuotedValue(IdA)));
        });
    };
    // Both fixed parts must be there, and the length must be over 40. The parts make 16 and 11
    // units, 27 together, so at least 14 units stand between them.
    const auto refused = [](const QString& cause) {
        return cause.startsWith(u"该申报人的资料已被其他用户修改（"_s) &&
               cause.endsWith(u"），请重新打开后再保存"_s) && cause.size() > 40;
    };
    const QString storedName = u"select f_name from t_grzl"_s;

    // A claim with 0 succeeds and raises the dossier count to 1. The second claim still shows 0,
    // is refused, and leaves the first name stored.
    QCOMPARE(save(SaveParts::Dossier, 0, u"第一"_s), QString());
    QVERIFY(refused(save(SaveParts::Dossier, 0, u"第二"_s)));
    QCOMPARE(direct.value(storedName).toString(), u"第一"_s);
    QCOMPARE(ReadSaveVersion(IdA, SaveParts::Dossier), 1);

    QString second;
    {
        // This connection claims version 1 (the claim returns 2) and keeps its transaction open
        // while the other thread starts its own save.
        TDbConnect first;
        OpenLocalDatabase(first);
        first.BeginUnlessInContext();
        QCOMPARE(ClaimSaveVersion(first, IdA, SaveParts::Dossier, 1), 2);
        first.Execute(UpdateSql(u"t_grzl"_s, u"f_name='第三'"_s, QString()));
        // The other thread's save, also claiming 1, starts while the first transaction is still
        // open.
        std::thread other([&] { second = save(SaveParts::Dossier, 1, u"第四"_s); });
        // The pause lets the other thread reach its claim before the first commits; without it,
        // the save could run wholly after the commit and test only the earlier case.
        QThread::msleep(300);
        first.CommitUnlessInContext();
        // second is written by the other thread and read only after join, which orders that
        // access.
        other.join();
    }
    QVERIFY2(refused(second), qPrintable(second));
    QCOMPARE(direct.value(storedName).toString(), u"第三"_s);
    // Another part of the same applicant keeps a count of its own.
    QCOMPARE(save(SaveParts::Summary, 0, u"第五"_s), QString());
    QCOMPARE(ReadSaveVersion(IdA, SaveParts::Dossier), 2);
}

// Two workstations add rows to the same table at the same time: every row gets a number of
// its own. The file's engine may refuse a writer while another writes; the server lets each
// wait its turn.
void TestDataAccess::rowNumbersDistinctUnderConcurrency() {
    // Each thread writes only its own element of failures and stored, and both are read after the
    // joins.
    constexpr int RowsEach = 30;
    QStringList failures[2];
    int stored[2] = {0, 0};
    const auto addRows = [&](int workstation) {
        const QString insert = InsertSql(u"t_study"_s, u"f_id,f_index"_s,
                                         QuotedValue(workstation == 0 ? IdA : IdB) + u", %s "_s);
        for (int i = 0; i < RowsEach; ++i) {
            int number = 0;
            QString failure;
            // On the file engine a refusal with the lock message is allowed and not counted. Any
            // other failure, or any failure on the server, is recorded and fails the test.
            if (ExecSqlWithIndex(insert, 1, u"t_study"_s, number, &failure))
                ++stored[workstation];
            else if (TestOnServer() || failure != TDbConnect::LockedMessage())
                failures[workstation] << failure;
        }
    };
    std::thread first(addRows, 0);
    std::thread second(addRows, 1);
    first.join();
    second.join();
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(),
             qPrintable((failures[0] + failures[1]).join(u'\n')));
    if (TestOnServer())
        QCOMPARE(stored[0] + stored[1], 2 * RowsEach);
    DirectDatabase direct;
    // The distinct numbers equal the stored rows, so no number was given out twice.
    QCOMPARE(direct.value(u"select count(distinct f_index) from t_study"_s).toInt(),
             stored[0] + stored[1]);
    QCOMPARE(direct.count(u"t_study"_s), stored[0] + stored[1]);
}

void TestDataAccess::nextIndex() {
    // An empty table starts numbering at 1.
    QCOMPARE(NextIndex(u"t_study"_s), 1);
    DirectDatabase direct;
    QVERIFY(direct.exec(u"insert into t_study(f_id,f_index) values(?,3),(?,41),(?,7)"_s,
                        {IdA, IdB, IdA}));
    // The next number follows the highest in the whole table, whichever applicant holds it: 41
    // gives 42.
    QCOMPARE(NextIndex(u"t_study"_s), 42);
    // A missing table throws rather than giving a number.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, NextIndex(u"t_missing"_s));
}

void TestDataAccess::execSqlWithIndex_data() {
    QTest::addColumn<int>("highest"); // 0: empty table
    QTest::addColumn<int>("expected");
    // With substitution the rows expect at least 6, otherwise one more than the highest in the
    // table: empty or 2 gives 6, and 41 gives 42.
    QTest::newRow("empty table") << 0 << 6;
    QTest::newRow("below six") << 2 << 6;
    QTest::newRow("another applicant's 41") << 41 << 42;
}

void TestDataAccess::execSqlWithIndex() {
    QFETCH(int, highest);
    QFETCH(int, expected);
    DirectDatabase direct;
    if (highest > 0)
        QVERIFY(direct.exec(u"insert into t_study(f_id,f_index) values(?,?)"_s, {IdB, highest}));

    int number = 0;
    // The first %s stands outside quotes and receives the number. The second sits inside a quoted
    // literal and must be stored exactly as written.
    const QString statement =
        InsertSql(u"t_study"_s, u"f_id,f_year,f_index,f_nr"_s,
                  QuotedValue(IdA) + u",'2005', %s ,"_s + QuotedValue(u"增长50%s以上"_s));
    QVERIFY(ExecSqlWithIndex(statement, 1, u"t_study"_s, number));
    QCOMPARE(number, expected);
    // IdA's only row holds the number and the literal with its %s untouched.
    QCOMPARE(direct.rows(u"select f_index,f_nr from t_study where f_id=?"_s, {IdA}),
             QList<QVariantList>({{expected, u"增长50%s以上"_s}}));

    // Without substitution the statement runs as written and the number is still handed out.
    number = 0;
    // A flag of 0 runs the statement as written, storing index 1, yet the number handed out is
    // still one above the highest so far.
    QVERIFY(ExecSqlWithIndex(InsertSql(u"t_study"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",1"_s),
                             0, u"t_study"_s, number));
    QCOMPARE(number, expected + 1);

    // With substitution a statement without its place for the number fails.
    number = 0;
    // With a flag of 1, a statement without %s fails, and so does a missing numbering table; the
    // number stays at 0.
    QVERIFY(
        !ExecSqlWithIndex(InsertSql(u"t_study"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",1"_s), 1,
                          u"t_study"_s, number));
    QVERIFY(!ExecSqlWithIndex(statement, 1, u"t_missing"_s, number));
    QCOMPARE(number, 0);
    // The rows are IdB's row if there was one, plus the two successful inserts for IdA.
    QCOMPARE(direct.count(u"t_study"_s), highest > 0 ? 3 : 2);
    QVERIFY(env_->prompter.messages.isEmpty());
}

namespace {

// One row for each applicant in every applicant table.
void fillApplicantTables(DirectDatabase& direct) {
    // The list is copied so that t_kjal, which removal leaves alone, is filled without changing
    // the shared list.
    QStringList tables = ApplicantRemovalTables;
    tables.append(u"t_kjal"_s);
    for (const QString& table : std::as_const(tables)) {
        for (const QString& id : {IdA, IdB})
            QVERIFY(direct.exec(u"insert into "_s + table + u"(f_id) values(?)"_s, {id}));
    }
}

} // namespace

void TestDataAccess::removeApplicant() {
    DirectDatabase direct;
    fillApplicantTables(direct);
    // Every removal table keeps only IdB's row.
    QVERIFY(RemoveApplicant(IdA));
    for (const QString& table : ApplicantRemovalTables) {
        QCOMPARE(direct.rows(u"select f_id from "_s + table).size(), 1);
        QCOMPARE(direct.value(u"select f_id from "_s + table).toString(), IdB);
    }
    // t_kjal is not among the removal tables, so both of its rows remain.
    QCOMPARE(direct.count(u"t_kjal"_s), 2);
    QVERIFY(env_->prompter.messages.isEmpty());
}

void TestDataAccess::removeUnknownApplicant() {
    DirectDatabase direct;
    fillApplicantTables(direct);
    // An identifier with no rows still counts as success.
    QVERIFY(RemoveApplicant(u"00000000000000000000000000000000"_s));
    // An identifier that would close the literal removes nothing either.
    QVERIFY(RemoveApplicant(u"x' or '1'='1"_s));
    for (const QString& table : ApplicantRemovalTables)
        QCOMPARE(direct.count(table), 2);
}

void TestDataAccess::failingDeleteKeepsEverything() {
    DirectDatabase direct;
    fillApplicantTables(direct);
    // The ninth of the fourteen deletes fails; the eight before it must be undone.
    QVERIFY(CreateRefusingTrigger(direct, u"refuse"_s, u"before delete on t_ksdb"_s, u"refused"_s));
    // Removal answers false and shows no message, and every table still holds both rows.
    QVERIFY(!RemoveApplicant(IdA));
    for (const QString& table : ApplicantRemovalTables)
        QCOMPARE(direct.count(table), 2);
    QVERIFY(env_->prompter.messages.isEmpty());
}

void TestDataAccess::recordDataBlobRoundTrip() {
    QByteArray content(1024 * 1024, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 7919) % 256 * (i % 3 != 0)); // every third byte zero
    // More than a third of the bytes are zero, so content cut at its first zero byte would fail
    // the comparison.
    QVERIFY(content.count('\0') > content.size() / 3);

    DirectDatabase direct;
    QVERIFY(direct.exec(u"insert into t_kjal(f_id,f_year) values(?,'2005')"_s, {IdA}));
    {
        TDbConnect connection;
        OpenLocalDatabase(connection);
        TAdoRecordData data;
        data.OpenCommand(connection,
                         SelectSql(u"*"_s, u"t_kjal"_s, u" and f_id="_s + QuotedValue(IdA)));
        QCOMPARE(data.RecordCount(), 1);
        // The table name is taken from the select that opened the data.
        QCOMPARE(data.TableName(), u"t_kjal"_s);
        data.Edit();
        data.FieldByName(u"f_content"_s).SetAsBytes(content);
        data.FieldByName(u"f_title"_s).SetAsString(u"案例'一'"_s);
        // Post is called before ApplyBatch so that the edited row is written.
        data.Post();
        data.ApplyBatch();
    }
    QCOMPARE(direct.count(u"t_kjal"_s), 1);
    // The stored type must be blob, or bytea on the server, not text.
    QCOMPARE(direct
                 .value(TestOnServer() ? u"select pg_typeof(f_content)::text from t_kjal"_s
                                       : u"select typeof(f_content) from t_kjal"_s)
                 .toString(),
             TestOnServer() ? u"bytea"_s : u"blob"_s);
    // Byte-for-byte equal through DirectDatabase.
    QCOMPARE(direct.value(u"select f_content from t_kjal"_s).toByteArray(), content);

    TCustomRecordSet set;
    set.SetData(query(SelectSql(u"f_content,f_title"_s, u"t_kjal"_s, QString())));
    // The same bytes come back through OpenQuery and the record set, and the title keeps its
    // quotes.
    QCOMPARE(set.FieldByName(u"f_content"_s).AsBytes(), content);
    QCOMPARE(set.FieldByName(u"f_title"_s).AsString(), u"案例'一'"_s);
}

void TestDataAccess::recordDataEditAndDelete() {
    DirectDatabase direct;
    QVERIFY(direct.exec(u"insert into t_art(f_id,f_index,f_bj,f_subject) values(?,1,'2','a'),"
                        u"(?,2,'2','b'),(?,1,'2','other')"_s,
                        {IdA, IdA, IdB}));
    TDbConnect connection;
    OpenLocalDatabase(connection);
    TAdoRecordData data;
    // Only IdA's two rows are loaded; IdB's row must come through unchanged.
    data.OpenCommand(connection,
                     SelectSql(u"f_id,f_index,f_subject,f_bj"_s, u"t_art"_s,
                               u" and f_id="_s + QuotedValue(IdA) + u" order by f_index"_s));
    QCOMPARE(data.RecordCount(), 2);
    data.Edit();
    // The field name is matched ignoring letter case.
    data.FieldByName(u"F_SUBJECT"_s).SetAsString(u"a2"_s);
    data.Next(); // moving on keeps the change
    // Deletes the second row, index 2, which became current through Next.
    data.Delete();
    data.Append();
    data.FieldByName(u"f_id"_s).SetAsString(IdA);
    data.FieldByName(u"f_index"_s).SetAsInteger(3);
    data.FieldByName(u"f_bj"_s).SetAsString(u"3"_s);
    data.ApplyBatch(); // posts the appended row first
    // A second batch after the first has nothing left to write twice.
    data.ApplyBatch();
    // After the batch, the appended row is still current, so Edit changes index 3 and not index 1.
    data.Edit();
    data.FieldByName(u"f_subject"_s).SetAsString(u"c"_s);
    data.ApplyBatch();

    // Index 1 keeps the edit made before Next, index 2 is gone, index 3 was written once with the
    // later subject, and IdB's row is unchanged.
    QCOMPARE(
        direct.rows(u"select f_id,f_index,f_subject,f_bj from t_art order by f_id,f_index"_s),
        QList<QVariantList>(
            {{IdA, 1, u"a2"_s, u"2"_s}, {IdA, 3, u"c"_s, u"3"_s}, {IdB, 1, u"other"_s, u"2"_s}}));
}

void TestDataAccess::recordDataInsideOuterTransaction() {
    TDbConnect connection;
    OpenLocalDatabase(connection);
    // An outer transaction is opened before the record data writes.
    connection.BeginUnlessInContext();
    TAdoRecordData data;
    data.OpenCommand(connection, u"select * from t_set where 1<>1"_s);
    QCOMPARE(data.RecordCount(), 0);
    // The empty result still carries the table's columns.
    QVERIFY(data.FieldNames().contains(u"f_value"_s));
    data.Append();
    data.FieldByName(u"f_bj"_s).SetAsString(u"version"_s);
    data.FieldByName(u"f_value"_s).SetAsString(u"0"_s);
    data.ApplyBatch();
    // ApplyBatch leaves the outer transaction open, so the row stays undecided until the
    // connection ends that transaction.
    QVERIFY(connection.InTransaction());
    connection.RollbackUnlessInContext();

    DirectDatabase direct;
    // The rollback removed the appended row.
    QCOMPARE(direct.count(u"t_set"_s), 0);
}

void TestDataAccess::recordDataNeedsEditState() {
    DirectDatabase direct;
    QVERIFY(direct.exec(u"insert into t_grzlother(f_id,f_mz) values(?,'汉')"_s, {IdA}));
    TDbConnect connection;
    OpenLocalDatabase(connection);
    TAdoRecordData data;
    data.OpenCommand(connection,
                     SelectSql(u" * "_s, u"t_grzlother"_s, u" and f_id="_s + QuotedValue(IdA)));
    // Setting a field without Edit throws.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, data.FieldByName(u"f_mz"_s).SetAsString(u"回"_s));
    // Opening record data with a statement that is not a select throws, and the update is not run.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             data.OpenCommand(connection, u"update t_grzlother set f_mz='x'"_s));
    // ApplyBatch also throws afterwards, and the stored value stays the same.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, data.ApplyBatch());
    QCOMPARE(direct.value(u"select f_mz from t_grzlother"_s).toString(), u"汉"_s);
}

void TestDataAccess::missingFileNeverCreated() {
    LOCAL_FILE_ONLY();
    QVERIFY(QFile::remove(SystemInfo.DbPath));
    TDataPacket packet;
    QVERIFY(!OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet));
    // A read of a missing file is reported once, and the message names the path.
    QCOMPARE(env_->prompter.messages.size(), 1);
    QVERIFY2(env_->prompter.messages.first().text.contains(SystemInfo.DbPath),
             qPrintable(env_->prompter.messages.first().text));
    // The later write, removal and numbering all fail without creating the file.
    QVERIFY(!ExecSql(u"create table t_x (a)"_s));
    QVERIFY(!RemoveApplicant(IdA));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, NextIndex(u"t_study"_s));
    // Even the write of a create table left no file behind.
    QVERIFY(!QFile::exists(SystemInfo.DbPath));
}

void TestDataAccess::fileThatIsNoDatabase() {
    LOCAL_FILE_ONLY();
    // The text is long enough to have a header's length, so it is refused by its content, not by
    // its size.
    const QByteArray text = "这不是数据库\nnot a database at all, but long enough to look like one "
                            "to a careless reader of the first hundred bytes of a file.\n";
    {
        QFile file(SystemInfo.DbPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    TDataPacket packet;
    QVERIFY(!OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet));
    // A file that is not a database is reported once, with a message saying so.
    QCOMPARE(env_->prompter.messages.size(), 1);
    QVERIFY2(env_->prompter.messages.first().text.contains(u"不是有效的数据库"_s),
             qPrintable(env_->prompter.messages.first().text));
    QVERIFY(!ExecSql(u"create table t_x (a)"_s));
    QFile file(SystemInfo.DbPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's content is unchanged, so the failed open and the failed create did not write to
    // it.
    QCOMPARE(file.readAll(), text);
}

void TestDataAccess::emptyOrForeignFileRefused_data() {
    QTest::addColumn<QString>("schema");
    // One row is a zero-length file; the other is a real database holding only a table of another
    // program.
    QTest::newRow("empty file") << QString();
    QTest::newRow("database without our tables") << u"create table notes(a text)"_s;
}

void TestDataAccess::emptyOrForeignFileRefused() {
    LOCAL_FILE_ONLY();
    QFETCH(QString, schema);
    // The test file is replaced by an empty one before the row's schema, if any, is written into
    // it.
    QVERIFY(QFile::remove(SystemInfo.DbPath));
    {
        QFile file(SystemInfo.DbPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!schema.isEmpty()) {
        DirectDatabase direct;
        QVERIFY(direct.exec(schema));
    }
    // The size is taken after setup, so any later write shows up as a change.
    const qint64 size = QFileInfo(SystemInfo.DbPath).size();
    TDataPacket packet;
    QVERIFY(!OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet));
    // Even the table the file does hold cannot be read through the data layer.
    QVERIFY(!OpenQuery(SelectSql(u"*"_s, u"notes"_s, QString()), packet));
    // The data layer will not create its own tables in such a file.
    QVERIFY(!ExecSql(u"create table t_area(f_index text)"_s));
    // Reported once, however many reads fail on it right after.
    QCOMPARE(env_->prompter.texts(),
             QStringList(u"文件“%1”不是本程序的数据库。"_s.arg(SystemInfo.DbPath)));
    // The unchanged size shows nothing was written to the file.
    QCOMPARE(QFileInfo(SystemInfo.DbPath).size(), size);
}

void TestDataAccess::damagedFileOpenedReadOnly() {
    LOCAL_FILE_ONLY();
    {
        DirectDatabase direct;
        // 200 rows of 200 characters, each taking 3 bytes in UTF-8, make about 120000 bytes,
        // enough for the size check below.
        for (int i = 0; i < 200; ++i)
            QVERIFY(direct.exec(u"insert into t_study(f_id,f_index,f_nr) values(?,?,?)"_s,
                                {IdA, i, QString(200, QChar(u'学'))}));
    }
    // Overwrite the middle of the file: the header stays intact, the tables do not.
    QFile file(SystemInfo.DbPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Above 64 KiB, the middle of the file lies well beyond its start.
    QVERIFY(size > 64 * 1024);
    file.seek(size / 2);
    // 16 KiB of one repeated byte cover whatever pages lie at the middle of the file.
    file.write(QByteArray(16 * 1024, '\x5A'));
    file.close();

    TDbConnect connection;
    // The connection is opened read-only and directly, without OpenLocalDatabase.
    connection.SetConnectionString(BuildConnectionString(TDbKind::Access, SystemInfo.DbPath));
    connection.SetReadOnly(true);
    try {
        connection.Open();
        QFAIL("a damaged file was opened");
    } catch (const DatabaseError& error) {
        // The damage is found when the connection opens, and the message says the file is damaged.
        QVERIFY2(error.message().contains(u"已损坏"_s), qPrintable(error.message()));
    }
    // After the failed open the connection is left unconnected.
    QVERIFY(!connection.Connected());
}

void TestDataAccess::readOnlyConnectionRefusesWrites() {
    LOCAL_FILE_ONLY();
    TDbConnect connection;
    connection.SetConnectionString(BuildConnectionString(TDbKind::Access, SystemInfo.DbPath));
    connection.SetReadOnly(true);
    connection.Open();
    // Reads work on a read-only connection.
    QVERIFY(connection.Query(SelectSql(u"*"_s, u"t_area"_s, QString())).rows.size() > 10);
    // Writes on it throw, and the delete never reaches the table.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.Execute(u"delete from t_area"_s));
    connection.CloseConnection();
    DirectDatabase direct;
    QVERIFY(direct.count(u"t_area"_s) > 10);
}

void TestDataAccess::lockedDatabaseFailsAfterTimeout_data() {
    // readsBlocked states whether the other connection's lock also stops reads.
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("readsBlocked");
    // Under "begin immediate" another writer holds the file, but reads may still go on.
    QTest::newRow("another writer") << u"begin immediate"_s << false;
    // Under "begin exclusive" reads are shut out too.
    QTest::newRow("exclusive") << u"begin exclusive"_s << true;
}

void TestDataAccess::lockedDatabaseFailsAfterTimeout() {
    LOCAL_FILE_ONLY();
    QFETCH(QString, lock);
    QFETCH(bool, readsBlocked);
    // The 150 ms timeout makes each blocked statement fail after a short wait.
    const CommandTimeoutGuard timeout(std::chrono::milliseconds(150));
    const QString insert = InsertSql(u"t_edu"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",1"_s);
    {
        DirectDatabase other;
        QVERIFY(other.exec(lock));
        // Blocked writes, numbering and removal all fail without a message.
        QVERIFY(!ExecSql(insert));
        int number = 0;
        QVERIFY(
            !ExecSqlWithIndex(InsertSql(u"t_edu"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",%s"_s),
                              1, u"t_edu"_s, number));
        QVERIFY(!RemoveApplicant(IdA));
        QVERIFY(env_->prompter.messages.isEmpty());

        TDataPacket packet;
        // A blocked read fails and is reported once; an unblocked read succeeds with no message.
        QCOMPARE(OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet), !readsBlocked);
        QCOMPARE(env_->prompter.messages.size(), readsBlocked ? 1 : 0);
        // The lock is released inside the scope; then the same insert succeeds and stores one row.
        QVERIFY(other.exec(u"rollback"_s));
    }
    QVERIFY(ExecSql(insert));
    DirectDatabase direct;
    QCOMPARE(direct.count(u"t_edu"_s), 1);
}

void TestDataAccess::lockReportedOnceWhileItLasts() {
    LOCAL_FILE_ONLY();
    const CommandTimeoutGuard timeout(std::chrono::milliseconds(200));
    DirectDatabase other;
    QVERIFY(other.exec(u"begin exclusive"_s));
    // A window that reads five times while another program holds the file.
    TDataPacket packet;
    // The five reads all fail.
    for (int read = 0; read < 5; ++read)
        QVERIFY(!OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet));
    // The five failures produce a single message.
    QCOMPARE(env_->prompter.texts(), QStringList({u"数据库正被其他程序占用，请稍后再试"_s}));
    // A blocked write fails without another message.
    QVERIFY(!ExecSql(InsertSql(u"t_edu"_s, u"f_id,f_index"_s, QuotedValue(IdA) + u",1"_s)));
    try {
        WriteInTransaction(
            [](TDbConnect& connection) { connection.Execute(u"delete from t_edu"_s); });
        QFAIL("a locked database was written");
    } catch (const DatabaseError& error) {
        // A blocked transaction throws with the Locked kind.
        QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
    }
    // Once the other connection rolls back, the lock is gone.
    QVERIFY(other.exec(u"rollback"_s));
    // Once the lock is gone the file is read again at once.
    QVERIFY(OpenQuery(SelectSql(u"*"_s, u"t_area"_s, QString()), packet));
    // The successful read adds no message, so the count stays at 1.
    QCOMPARE(env_->prompter.messages.size(), 1);
}

void TestDataAccess::thousandOperationsLeaveNoConnection() {
    // The catcher covers the whole test and is destroyed at its end, after its list has been
    // checked.
    const WarningCatcher catcher;
    for (int i = 0; i < 500; ++i) {
        // The numbers 0 to 499 are passed as qint64 to BareNumber.
        QVERIFY(ExecSql(InsertSql(u"t_bursar"_s, u"f_id,f_index"_s,
                                  QuotedValue(IdA) + u","_s + BareNumber(qint64(i)))));
        TDataPacket packet;
        QVERIFY(OpenQuery(SelectSql(u"count(*) as n"_s, u"t_bursar"_s, QString()), packet));
        // Each count equals i + 1, so every insert is seen by the next read.
        QCOMPARE(packet.rows.first().first().toInt(), i + 1);
    }
    {
        // Two connections at the same time have names of their own.
        TDbConnect first;
        TDbConnect second;
        OpenLocalDatabase(first);
        OpenLocalDatabase(second);
        // Two connections open at the same time are registered under two names.
        QCOMPARE(QSqlDatabase::connectionNames().size(), 2);
        TAdoRecordData data;
        data.OpenCommand(first, SelectSql(u"*"_s, u"t_bursar"_s, QString()));
        TCustomRecordSetQuery reader;
        reader.OpenSql(second, SelectSql(u"*"_s, u"t_bursar"_s, QString()));
        // Both readers, on separate connections, see the same rows.
        QCOMPARE(data.RecordCount(), reader.RecordCount());
    }
    // The server's closed connections wait to be taken up again: the one the operations
    // above shared, and the second one of the pair.
    QCOMPARE(QSqlDatabase::connectionNames().size(), TestOnServer() ? 2 : 0);
    // Once idle connections are closed, no name may remain.
    TDbConnect::CloseIdleConnections();
    QVERIFY2(QSqlDatabase::connectionNames().isEmpty(),
             qPrintable(QSqlDatabase::connectionNames().join(u", "_s)));
    // No warning may have been printed, such as QSqlDatabase's warning about removing a connection
    // that is still in use.
    QVERIFY2(WarningCatcher::caught().isEmpty(), qPrintable(WarningCatcher::caught().join(u'\n')));
}

void TestDataAccess::cancelEndsARunningStatement_data() {
    // onWorker selects whether the same work runs on the calling thread or on a worker thread.
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("on the thread of the windows") << false;
    QTest::newRow("on a worker thread") << true;
}

// The user's cancel ends a statement in the middle, wherever the operation runs; on a worker
// thread the waiting thread's progress window passes it on.
void TestDataAccess::cancelEndsARunningStatement() {
    LOCAL_FILE_ONLY();
    QFETCH(bool, onWorker);
    // A statement that would count for many seconds; the user cancels at the first look.
    env_->prompter.cancelAfterLooks = 0;
    // These flags are set by the lambda on whichever thread it runs, and read after it returns.
    bool ended = false;
    bool cancelled = false;
    bool goesOn = false;
    const auto count = [&] {
        TDbConnect connection;
        OpenLocalDatabase(connection);
        // The connection and progress are made inside the lambda, on the thread that runs the
        // statement.
        OperationProgress progress(u"导出"_s, 1);
        {
            // EngineProgress links the connection to the progress only within this scope.
            const EngineProgress cancelInStatements(connection, progress);
            try {
                // The recursive query counts up to 200 million rows, long enough to be cancelled
                // while it runs.
                connection.Query(u"with recursive n(x) as (select 1 union all select x+1 from n "
                                 u"limit 200000000) select count(*) from n"_s);
            } catch (const DatabaseError&) {
                // A cancelled statement ends with a DatabaseError.
                ended = true;
            }
            // The progress is checked inside the scope, before the link ends.
            cancelled = progress.wasCancelled();
        }
        // Without the cancel the connection goes on as before.
        goesOn = connection.Query(u"select 1"_s).rows.size() == 1;
    };
    if (onWorker)
        RunOnWorkerThread(count);
    else
        count();
    QVERIFY(ended);
    QVERIFY(cancelled);
    QVERIFY(goesOn);
}

// Qt Test's main function without a GUI creates a QCoreApplication and runs every test function of
// the class.
QTEST_GUILESS_MAIN(TestDataAccess)
#include "tst_dataaccess.moc"
