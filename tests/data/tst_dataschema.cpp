// The schema, the code tables of a fresh installation, the creation of database files and
// the databases of the assembled program folder.

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "RecordSetCustom.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every table with the columns the program reads, writes or copies into a submission file,
// spelled as the statements spell them.
const QList<std::pair<QString, QString>> ExpectedColumns = {
    {u"t_grzl"_s,
     u"f_id,f_year,f_yhh,f_name,f_sex,f_borndate,f_cardid,f_area,f_postalcode,f_telephone,"
     u"f_dwlb,f_pg,f_address,f_bm,f_workdw,f_worktime,f_trade,f_nowzc,f_zcvalitime,"
     u"f_zcengagetime,f_nowbusiness,f_bustime,f_result,F_officething,F_rewAndpun,"
     u"f_gsstarttime,f_gsendtime,f_gsposition,f_gsdw,f_gstime,F_commend,F_other,"
     u"f_ksyxstarttime,f_ksyxendtime,f_handset,F_zclettercode,F_oldzc,F_oldzcvalitime,"
     u"F_oldzclettercode,F_kjztime,F_kjzhao,f_hgzhao,f_pgtj,f_dwjb,f_ispunished,f_dwxz,"
     u"f_kjzwxz"_s},
    {u"t_cointrod"_s,
     u"f_id,F_dwxz,f_year,F_assettotal,F_onlyasset,F_gaintotal,F_taxtotal,F_busigath,"
     u"F_casegath,F_personnum,F_bursarnum,F_bursarnum1,F_bursarnum2,F_cointrod,f_other,"
     u"F_bursarnum0,F_bursarnum3"_s},
    {u"t_edu"_s,
     u"f_id,f_year,F_index,F_edulength,F_edulevel,F_specialty,F_specialtysub,F_eduschool,"
     u"F_eduschoolsub,F_edutime,F_edutimesub,f_edulettercode,F_edulettercodesub,"
     u"F_IsSecondEdu,F_IsEcon"_s},
    {u"t_bursar"_s, u"f_id,f_year,F_index,F_bursar,F_startdate,F_enddate,F_workdw,F_workzw"_s},
    {u"t_award"_s, u"f_id,f_year,F_index,F_xmm,F_hjtime,F_place"_s},
    {u"t_art"_s,
     u"f_id,f_year,F_index,F_subcn,F_subcnsub,F_subject,F_publication,F_pubtime,F_place,"
     u"f_art,f_bj"_s},
    {u"t_kjal"_s, u"f_id,f_year,f_content,f_title"_s},
    {u"t_checkyear"_s, u"f_id,f_year,F_index,F_checkyear,F_checkdj"_s},
    {u"t_grzlother"_s,
     u"f_id,f_year,f_mz,f_cym,f_stzk,f_bzgz,f_csd,f_rzzg,f_xzzw,f_rd,f_rmzd,f_jz,f_wy,f_dbyj,"
     u"f_dbfzr,f_dbDate,f_khyj,f_khfzr,f_khDate,f_tjjcyj,f_tjjcfzr,f_tjjcdate,f_tjcbyj,"
     u"f_tjcbfzr,f_tjcbdate,f_pszjyj,f_psqz,f_psrq,f_pszyj,f_pszr,f_pszdate,f_zgqrdate,f_pw,"
     u"f_zi,f_hao,f_bmdate,f_img"_s},
    {u"t_ksdb"_s, u"f_id,f_index,f_year,f_date,f_kszl,f_kskm,f_kscj,f_zzdw"_s},
    {u"t_lwjl"_s, u"f_id,f_index,f_year,f_date,f_nrty,f_jlqk,f_place"_s},
    {u"t_rzqyj"_s, u"f_id,f_index,f_year,f_sdate,f_edate,f_gz,f_gznr,f_wcqk"_s},
    {u"t_rzhyja"_s, u"f_id,f_index,f_year,f_sdate,f_edate,f_gz,f_gznr,f_wcqk"_s},
    {u"t_rzhyjb"_s, u"f_id,f_index,f_year,f_sdate,f_edate,f_gz,f_gznr,f_wcqk"_s},
    {u"t_study"_s, u"f_id,f_index,f_year,f_sdate,f_edate,f_nr,f_dd,f_zmr"_s},
    {u"T_yhgl"_s, u"f_yhh,f_lx,f_name,f_gw,f_mm"_s},
    {u"t_area"_s, u"f_index,f_areaname,f_js,f_end"_s},
    {u"t_eduset"_s, u"f_index,f_eduname,f_js,f_end"_s},
    {u"t_dwlb"_s, u"f_index,f_dwname,f_js,f_end"_s},
    {u"t_dwxz"_s, u"f_index,f_name"_s},
    {u"t_pgtj"_s, u"f_index,f_tj"_s},
    {u"t_set"_s, u"f_bj,f_value"_s},
};

// Column name (lower case) -> declared type, of one table.
QMap<QString, QString> declaredColumns(DirectDatabase& db, const QString& table) {
    QMap<QString, QString> columns;
    for (const QVariantList& row :
         db.rows(u"select name, type from pragma_table_info(?)"_s, {table}))
        columns.insert(row.at(0).toString().toLower(), row.at(1).toString().toUpper());
    return columns;
}

// Checks a two-level code tree: codes of two-digit groups, level = number of groups, leaf
// mark 0 exactly for the codes that have children, every parent present.
void checkCodeTree(DirectDatabase& db, const QString& table) {
    // Ordering by f_index only makes failures easier to read. Every check below looks codes up in
    // the full list, not in neighbouring rows.
    const auto rows =
        db.rows(u"select f_index, f_js, f_end from "_s + table + u" order by f_index"_s);
    // With fewer than four rows the tree checks would prove little, so such a table fails.
    QVERIFY(rows.size() >= 4);
    // All codes are gathered in a first pass, so the child and parent lookups below also see rows
    // that come later in the order.
    QStringList codes;
    for (const QVariantList& row : rows)
        codes.append(row.at(0).toString());
    bool twoLevels = false;
    for (const QVariantList& row : rows) {
        const QString code = row.at(0).toString();
        // A code is whole two-digit groups, at most four of them. For example "0102" passes, while
        // "012" or "0102030405" fail.
        QVERIFY2(code.size() % 2 == 0 && code.size() <= 8, qPrintable(code));
        for (const QChar c : code)
            QVERIFY2(c.isDigit(), qPrintable(code));
        // f_js must equal the number of groups. For example "01" gives 1 and "0102" gives 2.
        QCOMPARE(row.at(1).toInt(), code.size() / 2);
        // A direct child is exactly one group longer and starts with this code. For example "01"
        // has the child "0102", but "010203" is not counted for "01".
        const bool hasChildren = std::any_of(codes.begin(), codes.end(), [&](const QString& other) {
            return other.size() == code.size() + 2 && other.startsWith(code);
        });
        // f_end is 0 for a code with children and 1 for a leaf.
        QCOMPARE(row.at(2).toInt(), hasChildren ? 0 : 1);
        if (code.size() > 2) {
            // A code below the top level needs its parent, the code without its last group. For
            // example "0102" requires "01".
            QVERIFY2(codes.contains(code.left(code.size() - 2)), qPrintable(code));
            twoLevels = true;
        }
    }
    // At least one code must sit below the top level, so a flat list of two-digit codes fails.
    QVERIFY(twoLevels);
}

} // namespace

// Each test slot gets a fresh TestEnvironment from init(), which cleanup() destroys, so no test
// sees files or connections left by another.
class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyColumnExists_data();
    void everyColumnExists();
    void textColumnsIgnoreLetterCase();
    void templateHasNoRows();
    void codeTables();
    void codeTrees_data();
    void codeTrees();
    void existingFileNeverReplaced();
    void localColumns();
    void failedCreationLeavesNothing();
    void programFolderDatabases();
    void makedbKeepsExistingDatabase();
    void upgradeAddsWhatAnEarlierVersionLacks();
    void upgradeOfLockedDatabaseAddsNothing();

private:
    // Owned per test: created in init(), reset in cleanup().
    std::unique_ptr<TestEnvironment> env_;
};

namespace {

// The tables and indexes of a database with their columns, for comparing two databases.
QStringList schemaItems(DirectDatabase& db) {
    // Builds one string per schema object, such as "table t_set(f_bj,f_value)" or "index
    // name(col1,col2)". Two databases with the same list have the same tables, indexes and column
    // sets.
    QStringList items;
    for (const QVariantList& row :
         db.rows(u"select type, name from sqlite_master order by type, name"_s)) {
        const QString name = row.at(1).toString();
        QStringList columns;
        const QString pragma =
            row.at(0) == u"index"_s ? u"pragma_index_info(?)"_s : u"pragma_table_info(?)"_s;
        for (const QVariantList& column : db.rows(u"select name from "_s + pragma, {name}))
            columns.append(column.at(0).toString().toLower());
        // An added column comes last; an index's columns keep their order.
        if (row.at(0) == u"table"_s)
            columns.sort();
        items.append(row.at(0).toString() + u' ' + name + u'(' + columns.join(u',') + u')');
    }
    // The whole list is sorted, so the result does not depend on the order sqlite_master returns.
    items.sort();
    return items;
}

// A database as an earlier version made it: without the indexes on the row numbers and on
// year and card, without the settings table and without the last column of t_grzl; one
// applicant stored.
void makeEarlierDatabase() {
    // Starts from a current, empty database and strips it back, so it stays in step with today's
    // schema apart from the removed items.
    QVERIFY(CreateTestDatabase(DatabaseContent::TablesOnly));
    DirectDatabase db;
    const QList<QVariantList> indexes =
        db.rows(u"select name from sqlite_master where type='index' and "
                u"(name like '%_index' or name='ix_t_grzl_year_card')"_s);
    // Exactly nine indexes must match. This count, plus t_set and f_kjzwxz, is where the 11
    // expected from UpgradeSchema comes from.
    QCOMPARE(indexes.size(), 9);
    for (const QVariantList& index : indexes)
        QVERIFY(db.exec(u"drop index "_s + index.at(0).toString()));
    QVERIFY(db.exec(u"drop table t_set"_s));
    QVERIFY(db.exec(u"alter table t_grzl drop column f_kjzwxz"_s));
    // One applicant is stored after the column is dropped, so the upgrade must keep an existing
    // row and leave the restored column empty.
    QVERIFY(db.exec(u"insert into t_grzl(f_id,f_year,f_name) values('A','2026','张三')"_s));
}

} // namespace

void TestSchema::init() {
    env_ = std::make_unique<TestEnvironment>();
}

void TestSchema::cleanup() {
    env_.reset();
    // Once the environment is gone, no named Qt SQL connection may stay registered. A test that
    // leaves a DirectDatabase or TDbConnect open fails here.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestSchema::everyColumnExists_data() {
    // One data row per ExpectedColumns entry, named after the table, so a failure names the table.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    for (const auto& [table, columns] : ExpectedColumns)
        QTest::newRow(qPrintable(table)) << table << columns;
}

void TestSchema::everyColumnExists() {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QVERIFY(CreateTestDatabase(DatabaseContent::TablesOnly));
    DirectDatabase db;
    const auto declared = declaredColumns(db, table.toLower());
    // An empty map means the table itself is missing. That is reported before any column is
    // checked.
    QVERIFY2(!declared.isEmpty(), qPrintable(table));
    // Each expected column is compared lower-case against the lower-cased keys. For example
    // "F_officething" checks "f_officething".
    for (const QString& column : columns.split(u','))
        QVERIFY2(declared.contains(column.toLower()), qPrintable(table + u'.' + column));
    // Rich texts and the photograph keep their bytes; row numbers are integers.
    for (const QString& blob : {u"f_commend"_s, u"f_art"_s, u"f_content"_s, u"f_img"_s}) {
        // Only the byte columns this table actually has are checked. For example f_img is checked
        // in t_grzlother only.
        if (declared.contains(blob))
            QCOMPARE(declared.value(blob), u"BLOB"_s);
    }
    // f_index must be INTEGER only in tables that also have f_id. Code tables such as t_area have
    // f_index without f_id and are not checked, since their codes are strings like "0102".
    if (declared.contains(u"f_id"_s) && declared.contains(u"f_index"_s))
        QCOMPARE(declared.value(u"f_index"_s), u"INTEGER"_s);
}

void TestSchema::textColumnsIgnoreLetterCase() {
    QVERIFY(CreateTestDatabase(DatabaseContent::TablesOnly));
    DirectDatabase db;
    // Counts the TEXT columns seen, so the bound at the end proves the loop really checked the
    // schema.
    int textColumns = 0;
    for (const auto& [table, columns] : ExpectedColumns) {
        const auto declared = declaredColumns(db, table);
        for (auto it = declared.cbegin(); it != declared.cend(); ++it) {
            if (it.value() != u"TEXT"_s)
                continue;
            ++textColumns;
            // The table is emptied before each insert, so the count below sees only the one row
            // just written. The insert sets a single column and relies on the table's other
            // columns taking their defaults.
            QVERIFY(db.exec(u"delete from "_s + table));
            QVERIFY(db.exec(u"insert into "_s + table + u"("_s + it.key() + u") values('Abc')"_s));
            // The value is stored as 'Abc' and looked up as 'aBC'. A count of 1 shows that
            // comparisons on this column ignore letter case.
            QCOMPARE(
                db.value(u"select count(*) from "_s + table + u" where "_s + it.key() + u"='aBC'"_s)
                    .toInt(),
                1);
        }
    }
    QVERIFY(textColumns > 150);
}

void TestSchema::templateHasNoRows() {
    QVERIFY(CreateTestDatabase(DatabaseContent::TablesOnly));
    DirectDatabase db;
    // The TablesOnly content leaves every listed table empty, code tables included.
    for (const auto& [table, columns] : ExpectedColumns)
        QCOMPARE(db.count(table), 0);
}

void TestSchema::codeTables() {
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    DirectDatabase db;
    QCOMPARE(db.value(u"select count(*) from t_area where f_areaname='省直'"_s).toInt(), 1);
    QCOMPARE(db.value(u"select count(*) from t_area where f_areaname like '%中直%'"_s).toInt(), 1);
    // At least nine second-level areas must end in 市.
    QVERIFY(
        db.value(u"select count(*) from t_area where f_js=2 and f_areaname like '%市'"_s).toInt() >=
        9);
    QVERIFY(db.count(u"t_dwxz"_s) >= 5);
    const auto conditions = db.rows(u"select f_index from t_pgtj order by f_index"_s);
    QVERIFY(conditions.size() >= 6);
    // The t_pgtj codes are consecutive two-digit strings from "01". For example row 0 is "01", row
    // 8 is "09" and row 9 is "10", as rightJustified pads to two characters.
    for (int i = 0; i < conditions.size(); ++i)
        QCOMPARE(conditions.at(i).first().toString(),
                 QString::number(i + 1).rightJustified(2, u'0'));
    // WithCodeTables fills only code tables; user records, users, settings and case texts stay
    // empty.
    for (const QString& table : {u"t_grzl"_s, u"T_yhgl"_s, u"t_set"_s, u"t_kjal"_s})
        QCOMPARE(db.count(table), 0);
}

void TestSchema::codeTrees_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("areas") << u"t_area"_s;
    QTest::newRow("education") << u"t_eduset"_s;
    QTest::newRow("unit categories") << u"t_dwlb"_s;
}

void TestSchema::codeTrees() {
    QFETCH(QString, table);
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    DirectDatabase db;
    checkCodeTree(db, table);
}

void TestSchema::existingFileNeverReplaced() {
    QVERIFY(CreateTestDatabase(DatabaseContent::TablesOnly));
    {
        DirectDatabase db;
        // The block closes the connection before the creation attempt below.
        QVERIFY(db.exec(u"insert into t_grzl(f_id,f_name) values('A','用户的档案')"_s));
    }
    // Creating over an existing file must throw DatabaseError.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, CreateDatabaseFile(SystemInfo.DbPath, DatabaseContent::WithCodeTables));
    DirectDatabase db;
    // The inserted row survives and t_area is still empty. This shows the file was neither
    // replaced nor given code tables.
    QCOMPARE(db.count(u"t_grzl"_s), 1);
    QCOMPARE(db.count(u"t_area"_s), 0);
}

// The columns only the local database has: absent from the submission template, present in
// a fresh local database, added to an older one without touching its rows, and adding them
// again changes nothing.
void TestSchema::localColumns() {
    // Opens the given file and returns t_grzlother's column names, taken from the name field
    // (index 1) of table_info. The connection closes when the lambda returns.
    const auto columns = [](const QString& path) {
        QStringList names;
        DirectDatabase db(path);
        for (const QVariantList& row : db.rows(u"pragma table_info(t_grzlother)"_s))
            names << row.value(1).toString();
        return names;
    };
    // The template is a TablesOnly file, which lacks the local columns.
    const QString templateFile = env_->programFolder() + u"modedb.mdb"_s;
    CreateDatabaseFile(templateFile, DatabaseContent::TablesOnly);
    QVERIFY(!columns(templateFile).contains(u"f_jg"_s));
    const QString fresh = env_->programFolder() + u"fresh.mdb"_s;
    CreateDatabaseFile(fresh, DatabaseContent::WithCodeTables);
    QVERIFY(columns(fresh).contains(u"f_hj"_s));

    {
        DirectDatabase db(templateFile);
        // A row stored before the upgrade shows whether AddLocalColumns keeps existing data.
        QVERIFY(db.exec(u"insert into t_grzlother(f_id,f_mz) values('A','汉')"_s));
    }
    AddLocalColumns(templateFile);
    // Calling it twice checks that a repeat adds nothing: each column must appear exactly once.
    AddLocalColumns(templateFile);
    const QStringList upgraded = columns(templateFile);
    for (const QString& name : {u"f_jg"_s, u"f_hf"_s, u"f_hj"_s})
        QCOMPARE(upgraded.count(name), 1);
    DirectDatabase db(templateFile);
    QCOMPARE(db.value(u"select f_mz from t_grzlother where f_id='A'"_s).toString(), u"汉"_s);
    // A path with no file behind it must throw DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, AddLocalColumns(env_->programFolder() + u"none.mdb"_s));
}

void TestSchema::failedCreationLeavesNothing() {
    // The folder the file would go into is an ordinary file.
    const QString blocker = env_->programFolder() + u"database"_s;
    // Removes an empty folder of that name if there is one, so the plain file below can take its
    // place.
    QDir().rmdir(blocker);
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The file would need a folder that is really a file, so creation must fail with
    // DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, CreateDatabaseFile(blocker + u"/ledgerev.mdb"_s,
                                                               DatabaseContent::TablesOnly));
    // Afterwards the program folder holds only the blocker. This shows no partial database or
    // journal was left anywhere in it.
    QCOMPARE(QDir(env_->programFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({u"database"_s}));
}

void TestSchema::programFolderDatabases() {
    // appDir() names the assembled program folder, which this test inspects instead of the
    // temporary environment.
    const QString app = TestEnvironment::appDir();
    QVERIFY(!app.isEmpty());
    {
        // The shipped local database must open and already carry areas and at least six
        // conditions.
        DirectDatabase local(app + u"/database/ledgerev.mdb"_s);
        QVERIFY(local.isOpen());
        QVERIFY(local.count(u"t_area"_s) > 0);
        QVERIFY(local.count(u"t_pgtj"_s) >= 6);
    }
    DirectDatabase submission(app + u"/ModeData/modedb.mdb"_s);
    QVERIFY(submission.isOpen());
    for (const auto& [table, columns] : ExpectedColumns) {
        QVERIFY2(!declaredColumns(submission, table).isEmpty(), qPrintable(table));
        // The shipped submission template must have every table, each of them empty.
        QCOMPARE(submission.count(table), 0);
    }
}

void TestSchema::makedbKeepsExistingDatabase() {
    const QString path = env_->programFolder() + u"database/ledgerev.mdb"_s;
    // The makedb tool, whose path is set at build time, must exit with 0 when it creates the local
    // database with code tables.
    QCOMPARE(QProcess::execute(QStringLiteral(MAKEDB_PATH), {u"--code-tables"_s, path}), 0);
    {
        DirectDatabase db(path);
        QVERIFY(db.count(u"t_area"_s) > 0);
        QVERIFY(db.exec(u"insert into t_grzl(f_id,f_name) values('A','用户的档案')"_s));
        // The user row and the emptied t_area let the second run be told apart. A rebuilt file
        // would have no user row and a filled t_area again.
        QVERIFY(db.exec(u"delete from t_area"_s));
    }
    // Running with --code-tables again on an existing file must succeed and leave it as it was.
    QCOMPARE(QProcess::execute(QStringLiteral(MAKEDB_PATH), {u"--code-tables"_s, path}), 0);
    {
        DirectDatabase db(path);
        QCOMPARE(db.count(u"t_grzl"_s), 1);
        QCOMPARE(db.count(u"t_area"_s), 0);
    }
    // The template is rebuilt on request, and comes back empty.
    QCOMPARE(QProcess::execute(QStringLiteral(MAKEDB_PATH), {u"--replace"_s, path}), 0);
    DirectDatabase db(path);
    QCOMPARE(db.count(u"t_grzl"_s), 0);
    QCOMPARE(db.count(u"t_area"_s), 0);
    // Only the database file is left in the folder, with no backup or temporary copies.
    QCOMPARE(QDir(env_->programFolder() + u"database"_s).entryList(QDir::Files),
             QStringList({u"ledgerev.mdb"_s}));
}

void TestSchema::upgradeAddsWhatAnEarlierVersionLacks() {
    QVERIFY(CreateTestDatabase(DatabaseContent::TablesOnly));
    QStringList current;
    {
        DirectDatabase db;
        // The schema of a current database is captured, then its file is deleted.
        // makeEarlierDatabase needs the path free, since creating over an existing file throws.
        current = schemaItems(db);
    }
    QVERIFY(QFile::remove(SystemInfo.DbPath));
    makeEarlierDatabase();

    TDbConnect connection;
    OpenLocalDatabase(connection);
    // UpgradeSchema must return 11: the nine dropped indexes, the t_set table and the f_kjzwxz
    // column.
    QCOMPARE(UpgradeSchema(connection), 11);
    DirectDatabase db;
    QCOMPARE(schemaItems(db), current);
    // The stored applicant keeps its id and name, and the restored column is null, shown by the 1
    // from "is null".
    QCOMPARE(db.rows(u"select f_id,f_name,f_kjzwxz is null from t_grzl"_s),
             QList<QVariantList>({{u"A"_s, u"张三"_s, 1}}));
    // Once current, nothing more to add.
    QCOMPARE(UpgradeSchema(connection), 0);
}

void TestSchema::upgradeOfLockedDatabaseAddsNothing() {
    makeEarlierDatabase();
    const std::chrono::milliseconds savedTimeout = TDbConnect::CommandTimeout();
    // The command timeout is shortened so the blocked upgrade below fails quickly. The saved value
    // is put back at the end.
    TDbConnect::SetCommandTimeout(std::chrono::milliseconds(100));
    {
        DirectDatabase db;
        QStringList before = schemaItems(db);
        DirectDatabase other;
        // "begin immediate" gives the other connection the write lock, so the upgrade cannot write
        // and must throw DatabaseError once the timeout runs out.
        QVERIFY(other.exec(u"begin immediate"_s));
        TDbConnect connection;
        OpenLocalDatabase(connection);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, UpgradeSchema(connection));
        // The lock is released before the schema is read again.
        QVERIFY(other.exec(u"rollback"_s));
        // The schema must match the earlier one, so none of the eleven missing items was added in
        // part.
        QCOMPARE(schemaItems(db), before);
    }
    TDbConnect::SetCommandTimeout(savedTimeout);
}

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_dataschema.moc"
