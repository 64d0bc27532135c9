// Carrying an applicant forward into another year, against a real database (the file or the
// office's server): every column of every applicant table filled, the copy compared column by
// column with the rules, the old year untouched, and refusals and failures writing nothing.

#include "AdmissionRules.h"
#include "AdoDbCustom.h"
#include "ApplicantCarryForward.h"
#include "DatabaseError.h"
#include "OperationProgress.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QHash>
#include <QSqlDatabase>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ApplicantCarryForward;

namespace {

const QString OldId = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString OtherId = u"FEDCBA9876543210FEDCBA9876543210"_s;

struct TableColumn {
    QString name;
    QString type;
};

// The table's columns in their order, each with the file engine's name of its type.
QList<TableColumn> schemaColumns(DirectDatabase& db, const QString& table) {
    QList<TableColumn> columns;
    if (!db.onServer()) {
        for (const QVariantList& row : db.rows(u"pragma table_info("_s + table + u")"_s))
            columns.append({row.at(1).toString(), row.at(2).toString()});
        return columns;
    }
    static const QHash<QString, QString> fileTypes = {
        {u"bigint"_s, u"INTEGER"_s}, {u"double precision"_s, u"REAL"_s}, {u"bytea"_s, u"BLOB"_s}};
    for (const QVariantList& row :
         db.rows(u"select column_name,data_type from information_schema.columns where "
                 u"table_schema='public' and table_name=? order by ordinal_position"_s,
                 {table}))
        columns.append({row.at(0).toString(), fileTypes.value(row.at(1).toString(), u"TEXT"_s)});
    return columns;
}

// An order of an applicant table's rows that both engines keep: the applicant, then the
// number where the table has one (the tests give each applicant's rows distinct numbers).
QString rowOrder(const CarriedTable& table) {
    const bool numbered =
        std::any_of(table.columns.cbegin(), table.columns.cend(),
                    [](const CarriedColumn& column) { return column.name == u"f_index"_s; });
    return numbered ? u" order by f_id,f_index"_s : u" order by f_id"_s;
}

// A value of the column's own storage type that differs per column and row; binary columns
// carry zero bytes, so a copy through text would show.
QVariant sampleValue(const TableColumn& column, int row) {
    if (column.name.compare(u"f_index"_s, Qt::CaseInsensitive) == 0)
        return row + 1;
    if (column.type == u"INTEGER"_s)
        return 40 + row;
    if (column.type == u"REAL"_s)
        return 12.5 + row;
    if (column.type == u"BLOB"_s)
        return QByteArray("rich\0text-", 10) + column.name.toLatin1() + QByteArray::number(row);
    return column.name + u"-值-"_s + QString::number(row);
}

// Two rows in each table with several rows per applicant, one in the others.
void fillApplicant(DirectDatabase& db, const QString& id, const QString& year,
                   const QString& card) {
    for (const CarriedTable& table : CarryRules()) {
        const QList<TableColumn> columns = schemaColumns(db, table.name);
        const bool single = table.name == u"t_grzl"_s || table.name == u"t_grzlother"_s ||
                            table.name == u"t_cointrod"_s || table.name == u"t_kjal"_s;
        for (int row = 0; row < (single ? 1 : 2); ++row) {
            QStringList names;
            QStringList marks;
            QVariantList values;
            for (const TableColumn& column : columns) {
                names.append(column.name);
                marks.append(u"?"_s);
                if (column.name.compare(u"f_id"_s, Qt::CaseInsensitive) == 0)
                    values.append(id);
                else if (column.name.compare(u"f_year"_s, Qt::CaseInsensitive) == 0)
                    values.append(year);
                else if (column.name == u"f_cardid"_s)
                    values.append(card);
                else
                    values.append(sampleValue(column, row));
            }
            QVERIFY(db.exec(u"insert into "_s + table.name + u"("_s + names.join(u',') +
                                u") values("_s + marks.join(u',') + u")"_s,
                            values));
        }
    }
}

// Every row of every applicant table with the storage type of each value, for comparing
// the database before and after.
QList<QVariantList> snapshot(DirectDatabase& db) {
    QList<QVariantList> all;
    for (const CarriedTable& table : CarryRules()) {
        for (const QVariantList& row :
             db.rows(u"select * from "_s + table.name + rowOrder(table))) {
            QVariantList tagged{table.name};
            tagged.append(row);
            all.append(tagged);
        }
    }
    return all;
}

int rowsOfYear(DirectDatabase& db, const QString& year) {
    int total = 0;
    for (const CarriedTable& table : CarryRules()) {
        const QString yearColumn = table.name == u"t_cointrod"_s ? u"F_year"_s : u"f_year"_s;
        total +=
            db.value(u"select count(*) from "_s + table.name + u" where "_s + yearColumn + u"=?"_s,
                     {year})
                .toInt();
    }
    return total;
}

// The carry-forward with the admission rules' own examination validity.
Outcome carry(const QStringList& ids, const QString& year = u"2027"_s) {
    return CarryForward(ids, year, AdmissionRules::CarriedExamValidity);
}

} // namespace

class TestCarryForward : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rulesCoverEveryColumn();
    void copiesEveryRowByTheRules();
    void applicantAlreadyInTargetYearIsLeftAlone();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void examinationValidityByTheRules_data();
    void examinationValidityByTheRules();
    void severalApplicantsNumberedInTurn();
    void rowsOfOneNumberStayInOrder();
    void cancelWritesNothing_data();
    void cancelWritesNothing();

private:
    std::unique_ptr<TestEnvironment> env_;
};

void TestCarryForward::init() {
    env_ = std::make_unique<TestEnvironment>();
    QVERIFY(CreateTestDatabase());
}

void TestCarryForward::cleanup() {
    env_.reset();
    TDbConnect::CloseIdleConnections();
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestCarryForward::rulesCoverEveryColumn() {
    DirectDatabase db;
    QCOMPARE(CarryRules().size(), 15);
    for (const CarriedTable& table : CarryRules()) {
        QStringList expected;
        for (const TableColumn& column : schemaColumns(db, table.name))
            expected.append(column.name.toLower());
        QStringList ruled;
        for (const CarriedColumn& column : table.columns)
            ruled.append(column.name.toLower());
        QCOMPARE(ruled, expected);
    }
}

void TestCarryForward::copiesEveryRowByTheRules() {
    DirectDatabase db;
    fillApplicant(db, OldId, u"2026"_s, u"35010219800101123X"_s);
    // Another applicant's rows with high numbers: fresh numbers go above them.
    QVERIFY(db.exec(u"insert into t_study(f_id,f_year,f_index) values(?,?,41)"_s,
                    {OtherId, u"2026"_s}));
    const QList<QVariantList> before = snapshot(db);

    const Outcome outcome = carry({OldId});
    QCOMPARE(outcome.copied.size(), 1);
    QVERIFY(outcome.alreadyPresent.isEmpty());
    const QString newId = outcome.copied.first().second;
    QCOMPARE(outcome.copied.first().first, OldId);
    QVERIFY(newId != OldId);
    QCOMPARE(newId.size(), 32);

    for (const CarriedTable& table : CarryRules()) {
        const QString order = rowOrder(table);
        const QList<QVariantList> oldRows =
            db.rows(u"select * from "_s + table.name + u" where f_id=?"_s + order, {OldId});
        const QList<QVariantList> newRows =
            db.rows(u"select * from "_s + table.name + u" where f_id=?"_s + order, {newId});
        QCOMPARE(newRows.size(), oldRows.size());
        qint64 lastIndex = 0;
        for (int r = 0; r < newRows.size(); ++r) {
            for (int c = 0; c < table.columns.size(); ++c) {
                const CarriedColumn& column = table.columns.at(c);
                const QVariant oldValue = oldRows.at(r).at(c);
                const QVariant newValue = newRows.at(r).at(c);
                const QByteArray where = (table.name + u"."_s + column.name).toUtf8();
                switch (column.rule) {
                case ColumnRule::Copy:
                    QVERIFY2(newValue == oldValue && newValue.typeId() == oldValue.typeId(),
                             where.constData());
                    break;
                case ColumnRule::NewId:
                    QCOMPARE(newValue.toString(), newId);
                    break;
                case ColumnRule::TargetYear:
                    QCOMPARE(newValue.toString(), u"2027"_s);
                    break;
                case ColumnRule::FreshIndex:
                    // Above every number in the table, never 1 to 5, in the old order.
                    QVERIFY2(newValue.toLongLong() > std::max<qint64>(lastIndex, 5),
                             where.constData());
                    if (table.name == u"t_study"_s)
                        QVERIFY(newValue.toLongLong() > 41);
                    lastIndex = newValue.toLongLong();
                    break;
                case ColumnRule::Clear:
                    QVERIFY2(newValue.isNull(), where.constData());
                    break;
                case ColumnRule::ExamStart:
                case ColumnRule::ExamEnd:
                    // The sample certificate is no certificate: the rules give no months.
                    QVERIFY2(newValue.isNull(), where.constData());
                    break;
                }
            }
        }
    }
    // The old year is exactly as it was.
    QList<QVariantList> untouched = snapshot(db);
    untouched.removeIf([&](const QVariantList& row) { return row.at(1) == newId; });
    QCOMPARE(untouched, before);
}

void TestCarryForward::applicantAlreadyInTargetYearIsLeftAlone() {
    DirectDatabase db;
    fillApplicant(db, OldId, u"2026"_s, u"35010219800101123X"_s);
    // The same person already entered for 2027, the check character in lower case.
    QVERIFY(db.exec(u"insert into t_grzl(f_id,f_year,f_name,f_cardid) values(?,?,?,?)"_s,
                    {OtherId, u"2027"_s, u"张三"_s, u"35010219800101123x"_s}));
    const QList<QVariantList> before = snapshot(db);

    const Outcome outcome = carry({OldId});
    QVERIFY(outcome.copied.isEmpty());
    QCOMPARE(outcome.alreadyPresent.size(), 1);
    QVERIFY(outcome.alreadyPresent.first().contains(u"35010219800101123X"_s));
    QCOMPARE(snapshot(db), before);
}

void TestCarryForward::failureWritesNothing_data() {
    QTest::addColumn<bool>("locked");
    // The last table's copy fails after fourteen tables were written.
    QTest::newRow("last table refuses") << false;
    // Another workstation holds the last table (the file: the whole database).
    QTest::newRow("database locked") << true;
}

void TestCarryForward::failureWritesNothing() {
    QFETCH(bool, locked);
    const std::chrono::milliseconds savedTimeout = TDbConnect::CommandTimeout();
    TDbConnect::SetCommandTimeout(std::chrono::milliseconds(100));
    // Server connections kept for taking up again wait as long as when they were opened.
    TDbConnect::CloseIdleConnections();
    {
        DirectDatabase db;
        fillApplicant(db, OldId, u"2026"_s, u"35010219800101123X"_s);
        DirectDatabase other;
        if (!locked)
            QVERIFY(CreateRefusingTrigger(other, u"refuse"_s, u"before insert on t_study"_s,
                                          u"refused"_s));
        else if (other.onServer())
            QVERIFY(other.exec(u"begin"_s) &&
                    other.exec(u"lock table t_study in exclusive mode"_s));
        else
            QVERIFY(other.exec(u"begin immediate"_s));
        const DatabaseError error = [] {
            try {
                carry({OldId});
            } catch (const DatabaseError& failure) {
                return failure;
            }
            return DatabaseError(QString());
        }();
        QVERIFY(!error.message().isEmpty());
        QCOMPARE(error.kind() == DatabaseError::Kind::Locked, locked);
        if (locked)
            QVERIFY(other.exec(u"rollback"_s));
        QCOMPARE(rowsOfYear(db, u"2027"_s), 0);
    }
    TDbConnect::SetCommandTimeout(savedTimeout);
    TDbConnect::CloseIdleConnections();
}

void TestCarryForward::examinationValidityByTheRules_data() {
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Empty months: the rules refuse certificate and score, and the report says why.
    QTest::newRow("nine characters, three years")
        << u"JS0812345"_s << u"61"_s << u"200801"_s << u"201012"_s;
    QTest::newRow("passed in 2006 counts from 2007")
        << u"JS0612345"_s << u"75.5"_s << u"200701"_s << u"200912"_s;
    QTest::newRow("ten characters, that year")
        << u"3201151234"_s << u"50"_s << u"201501"_s << u"201512"_s;
    QTest::newRow("score too low for nine") << u"JS0812345"_s << u"60"_s << QString() << QString();
    QTest::newRow("year characters no digits")
        << u"JSAB12345"_s << u"80"_s << QString() << QString();
    QTest::newRow("score no number") << u"JS0812345"_s << u"八十"_s << QString() << QString();
    QTest::newRow("certificate too short") << u"JS081234"_s << u"80"_s << QString() << QString();
}

void TestCarryForward::examinationValidityByTheRules() {
    QFETCH(QString, certificate);
    QFETCH(QString, score);
    QFETCH(QString, start);
    QFETCH(QString, end);
    DirectDatabase db;
    // Stored with last year's validity, which the copy must not keep.
    QVERIFY(db.exec(u"insert into t_grzl(f_id,f_year,f_cardid,f_hgzHao,f_result,"
                    u"f_ksyxstarttime,f_ksyxendtime) values(?,'2026','1',?,?,'200001','200012')"_s,
                    {OldId, certificate, score}));
    const Outcome outcome = carry({OldId});
    QCOMPARE(outcome.copied.size(), 1);
    const QList<QVariantList> rows =
        db.rows(u"select f_ksyxstarttime,f_ksyxendtime from t_grzl where f_id=?"_s,
                {outcome.copied.first().second});
    QCOMPARE(rows.size(), 1);
    // Null, as in a dossier never saved, when the rules give no months.
    QCOMPARE(rows.first().at(0).isNull(), start.isEmpty());
    QCOMPARE(rows.first().at(1).isNull(), end.isEmpty());
    QCOMPARE(rows.first().at(0).toString(), start);
    QCOMPARE(rows.first().at(1).toString(), end);
}

void TestCarryForward::severalApplicantsNumberedInTurn() {
    DirectDatabase db;
    fillApplicant(db, OldId, u"2026"_s, u"35010219800101123X"_s);
    fillApplicant(db, OtherId, u"2026"_s, u"110105194912310029"_s);
    // The first applicant once more, from an earlier year: one card goes over once.
    const QString earlierId = u"00000000000000000000000000000001"_s;
    fillApplicant(db, earlierId, u"2025"_s, u"35010219800101123x"_s);
    QVERIFY(db.exec(u"insert into t_bursar(f_id,f_year,f_index) values('X','2026',100)"_s));

    const Outcome outcome = carry({OtherId, OldId, earlierId});
    QCOMPARE(outcome.copied.size(), 2);
    QCOMPARE(outcome.copied.at(0).first, OtherId);
    QCOMPARE(outcome.copied.at(1).first, OldId);
    QCOMPARE(outcome.alreadyPresent.size(), 1);
    // In every table numbered over the whole table the copies follow the highest number,
    // applicant by applicant in the order chosen, each applicant's rows in their order.
    for (const CarriedTable& table : CarryRules()) {
        if (table.columns.at(2).rule != ColumnRule::FreshIndex)
            continue;
        const qint64 first = std::max<qint64>(
            db.value(u"select max(f_index) from "_s + table.name + u" where f_year<>'2027'"_s)
                    .toLongLong() +
                1,
            6);
        QList<QVariantList> expected;
        for (const auto& [oldId, newId] : outcome.copied) {
            for (int row = 0; row < 2; ++row)
                expected.append({newId, first + expected.size()});
        }
        QCOMPARE(db.rows(u"select f_id,f_index from "_s + table.name +
                         u" where f_year='2027' order by f_index"_s),
                 expected);
    }
}

// Two rows of one applicant under one number (as an old import may leave them) get their
// new numbers in a fixed order, not in the order the engine happens to hold them: a row
// written to since moves elsewhere on the server.
void TestCarryForward::rowsOfOneNumberStayInOrder() {
    DirectDatabase db;
    QVERIFY(db.exec(u"insert into t_grzl(f_id,f_year,f_cardid) values(?,'2026','1')"_s, {OldId}));
    for (const QString& work : {u"A 审计"_s, u"B 核算"_s})
        QVERIFY(
            db.exec(u"insert into t_bursar(f_id,f_year,f_index,f_bursar) values(?,'2026',3,?)"_s,
                    {OldId, work}));
    QVERIFY(db.exec(u"update t_bursar set F_workzw='会计' where f_bursar='A 审计'"_s));
    const Outcome outcome = carry({OldId});
    QCOMPARE(outcome.copied.size(), 1);
    const QList<QVariantList> expected{{u"A 审计"_s, 6}, {u"B 核算"_s, 7}};
    QCOMPARE(db.rows(u"select f_bursar,f_index from t_bursar where f_id=? order by f_index"_s,
                     {outcome.copied.first().second}),
             expected);
}

void TestCarryForward::cancelWritesNothing_data() {
    QTest::addColumn<int>("afterSteps");
    QTest::newRow("before the first table") << 1;
    QTest::newRow("after eight tables") << 9;
    QTest::newRow("after the last table, before the commit") << 17;
}

void TestCarryForward::cancelWritesNothing() {
    QFETCH(int, afterSteps);
    DirectDatabase db;
    fillApplicant(db, OldId, u"2026"_s, u"35010219800101123X"_s);
    const QList<QVariantList> before = snapshot(db);
    env_->prompter.cancelAfterSteps = afterSteps;
    QVERIFY_THROWS_EXCEPTION(OperationCancelled, carry({OldId}));
    QCOMPARE(env_->prompter.progressSteps.size(), afterSteps);
    QCOMPARE(env_->prompter.progressSteps.last().total, 16);
    QCOMPARE(snapshot(db), before);
}

QTEST_GUILESS_MAIN(TestCarryForward)
#include "tst_carryforward.moc"
