// The statement shapes and the helpers that put values into statements, without a database.

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "Statements.h"
#include "SystemInfo.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A text of the given UTF-16 code units, which may be no valid text at all.
QString units(std::initializer_list<char16_t> codes) {
    QString text;
    for (const char16_t code : codes)
        text.append(QChar(code));
    return text;
}

} // namespace

// Each _data slot fills a table for the slot of the same name without the suffix. QTest runs that
// slot once per row, and QFETCH reads the row's columns by name and type.
class TestStatements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectionString_data();
    void connectionString();
    void shapes();
    void quotedValue_data();
    void quotedValue();
    void bareNumber_data();
    void bareNumber();
    void bareNumberFromNumbers();
    void translate_data();
    void translate();
    void translateForServer_data();
    void translateForServer();
    void placeholder_data();
    void placeholder();
    void splitStatements();
};

// The kind column is cast to TDbKind in the test. The rows cover kinds 0 to 3, then 4 and 255,
// which must give an empty string. Only kind 1 reads authMode: 1 gives the password form, while 0
// and 7 both give the integrated-security form. Kind 0 gives the same text for authMode 1 and 0.
void TestStatements::connectionString_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("authMode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("access") << 0 << 1
                            << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/app/database/"
                               u"ledgerev.mdb;Jet OLEDB:Database Password=qzmvt"_s;
    QTest::newRow("access ignores auth mode")
        << 0 << 0
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/app/database/ledgerev.mdb;"
           u"Jet OLEDB:Database Password=qzmvt"_s;
    QTest::newRow("server, password")
        << 1 << 1
        << u"Provider=SQLOLEDB.1;Server=db01;UID=sa;pwd=se;cret;Database=/app/database/"
           u"ledgerev.mdb"_s;
    QTest::newRow("server, integrated security")
        << 1 << 0
        << u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
           u"User ID=sa;Initial Catalog=/app/database/ledgerev.mdb;Data Source=db01"_s;
    QTest::newRow("server, other auth mode")
        << 1 << 7
        << u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
           u"User ID=sa;Initial Catalog=/app/database/ledgerev.mdb;Data Source=db01"_s;
    // The kind-2 row expects an empty server, user and password even though connectionString sets
    // all three, so that form takes none of them.
    QTest::newRow("oracle") << 2 << 1
                            << u"Provider=MSDAORA;Server=;UID=;pwd=;Database=/app/database/"
                               u"ledgerev.mdb"_s;
    // The port 5433 set by connectionString appears only in this form. Here the user and password
    // also come after the database path, not before it.
    QTest::newRow("postgresql")
        << 3 << 1
        << u"Provider=PostgreSQL;Server=db01;Port=5433;Database=/app/database/ledgerev.mdb;"
           u"UID=sa;pwd=se;cret"_s;
    QTest::newRow("kind 4") << 4 << 1 << QString();
    QTest::newRow("kind 255") << 255 << 1 << QString();
}

// SystemInfo is global state. The same server, port, user and password are written before every
// row and only AuthMode varies, so a row never inherits settings from a row that ran earlier.
void TestStatements::connectionString() {
    QFETCH(int, kind);
    QFETCH(int, authMode);
    QFETCH(QString, expected);
    SystemInfo.Server = u"db01"_s;
    SystemInfo.Port = u"5433"_s;
    SystemInfo.DbUser = u"sa"_s;
    SystemInfo.DbPassword = u"se;cret"_s; // inserted verbatim, as every argument is
    SystemInfo.AuthMode = authMode;
    QCOMPARE(BuildConnectionString(static_cast<TDbKind>(kind), u"/app/database/ledgerev.mdb"_s),
             expected);
}

// SelectSql, UpdateSql and DeleteSql put their condition after "where 1=1 ", so the caller's
// condition begins with " and". That gives two blanks before "and". An empty condition leaves
// "where 1=1 " with its trailing blank.
void TestStatements::shapes() {
    QCOMPARE(
        SelectSql(u"f_id,f_yhh as f_index"_s, u"t_grzl"_s, u" and f_id='A' order by f_index"_s),
        u"select f_id,f_yhh as f_index from t_grzl where 1=1  and f_id='A' order by f_index"_s);
    QCOMPARE(SelectSql(u"*"_s, u"t_area"_s, QString()), u"select * from t_area where 1=1 "_s);
    // InsertSql puts the column list and the value list in parentheses with no blank before
    // either.
    QCOMPARE(InsertSql(u"t_edu"_s, u"f_id,f_index"_s, u"'A',1"_s),
             u"insert into t_edu(f_id,f_index) values('A',1)"_s);
    QCOMPARE(UpdateSql(u"t_edu"_s, u"f_edulevel='x',f_index=2"_s, u" and f_id='A'"_s),
             u"update t_edu set f_edulevel='x',f_index=2 where 1=1  and f_id='A'"_s);
    QCOMPARE(DeleteSql(u"t_edu"_s, u" and f_id='A'"_s),
             u"delete from t_edu where 1=1  and f_id='A'"_s);
    // Arguments holding Qt's own place markers stay as they are.
    QCOMPARE(DeleteSql(u"t_edu"_s, u" and f_id='%1%2'"_s),
             u"delete from t_edu where 1=1  and f_id='%1%2'"_s);
}

// QuotedValue wraps the text in apostrophes and doubles each apostrophe inside. For example,
// O'Neil becomes 'O''Neil', and a text of two apostrophes becomes six characters. An empty QString
// still gives the two enclosing apostrophes. Double quotes, backslashes and the full-width quote
// pass through unchanged.
void TestStatements::quotedValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"abc"_s << u"'abc'"_s;
    QTest::newRow("empty") << QString() << u"''"_s;
    QTest::newRow("apostrophe") << u"O'Neil"_s << u"'O''Neil'"_s;
    QTest::newRow("only apostrophes") << u"''"_s << u"''''''"_s;
    QTest::newRow("double quote, backslash") << u"a\"b\\"_s << u"'a\"b\\'"_s;
    QTest::newRow("full-width quote kept") << u"会计’师"_s << u"'会计’师'"_s;
    // The last two code units form a valid surrogate pair, so they are kept together with the
    // noncharacters from U+FDD0 to U+FDEF.
    QTest::newRow("noncharacters kept")
        << units({'1', 0xFDD0, '2', 0xFDEF, 0xD83F, 0xDFFE})
        << units({'\'', '1', 0xFDD0, '2', 0xFDEF, 0xD83F, 0xDFFE, '\''});
    // The engine reads these two back only as U+FFFD.
    QTest::newRow("last two of the basic plane")
        << units({0xFFFE, 'x', 0xFFFF}) << units({'\'', 0xFFFD, 'x', 0xFFFD, '\''});
    QTest::newRow("surrogate pair kept") << u"😀"_s << u"'😀'"_s;
    // An unpaired high surrogate must not swallow the closing apostrophe.
    QTest::newRow("high surrogate at the end")
        << units({'1', 0xD83D}) << units({'\'', '1', 0xFFFD, '\''});
    // Each unpaired surrogate becomes one U+FFFD, so the text keeps its length. In the wrong-order
    // pair, both halves are unpaired and both are replaced.
    QTest::newRow("low surrogate alone")
        << units({0xDE00, 'b'}) << units({'\'', 0xFFFD, 'b', '\''});
    QTest::newRow("pair in the wrong order")
        << units({0xDE00, 0xD83D}) << units({'\'', 0xFFFD, 0xFFFD, '\''});
    // This row shows the replacement and the doubling together. 0xD800 becomes U+FFFD, and the
    // apostrophe after it still becomes two.
    QTest::newRow("high surrogate before an apostrophe")
        << units({0xD800, '\'', ',', 'x'}) << units({'\'', 0xFFFD, '\'', '\'', ',', 'x', '\''});
    // U+0000 would end the statement where it stands.
    QTest::newRow("null removed") << units({'a', 0, 'b'}) << u"'ab'"_s;
    // The null between two apostrophes is dropped, and each apostrophe is doubled. That makes
    // four, plus the two enclosing ones, six in all.
    QTest::newRow("null between apostrophes") << units({'\'', 0, '\''}) << u"''''''"_s;
}

void TestStatements::quotedValue() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QuotedValue(text), expected);
}

// An empty accepted column means the statement built from BareNumber's result must make
// TranslateStatement throw. Otherwise BareNumber returns the trimmed text, as " 42 " gives "42".
// Plain digits, one leading minus, a leading point and an exponent pass. Hexadecimal, thousands
// separators, full-width digits, a doubled sign and any text after the number are refused.
void TestStatements::bareNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accepted"); // empty: refused
    QTest::newRow("integer") << u"6"_s << u"6"_s;
    QTest::newRow("trimmed") << u" 42 "_s << u"42"_s;
    QTest::newRow("negative decimal") << u"-1.50"_s << u"-1.50"_s;
    QTest::newRow("leading point") << u".5"_s << u".5"_s;
    QTest::newRow("exponent") << u"1e3"_s << u"1e3"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("letters") << u"abc"_s << QString();
    QTest::newRow("condition") << u"1 or 1=1"_s << QString();
    QTest::newRow("second statement") << u"1;delete from t_grzl"_s << QString();
    QTest::newRow("comment") << u"1--"_s << QString();
    QTest::newRow("double sign") << u"--1"_s << QString();
    QTest::newRow("hexadecimal") << u"0x10"_s << QString();
    QTest::newRow("thousands separator") << u"1,000"_s << QString();
    QTest::newRow("full-width digits") << u"１２"_s << QString();
    QTest::newRow("apostrophe") << u"1'"_s << QString();
}

// BareNumber is called outside the try, so it returns a result even for refused text. The refusal
// comes only when TranslateStatement reads the statement, and its message must contain the
// original text.
void TestStatements::bareNumber() {
    QFETCH(QString, text);
    QFETCH(QString, accepted);
    const QString statement = DeleteSql(u"t_edu"_s, u" and f_index="_s + BareNumber(text));
    if (accepted.isEmpty()) {
        try {
            TranslateStatement(statement);
            QFAIL("a statement with a value that is no number was let through");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(text), qPrintable(error.message()));
        }
    } else {
        // For accepted text, both the value BareNumber returns and the whole translated statement
        // are compared.
        QCOMPARE(BareNumber(text), accepted);
        QCOMPARE(TranslateStatement(statement),
                 u"delete from t_edu where 1=1  and f_index="_s + accepted);
    }
}

// Numbers come back with the digits as written, with no exponent or padding. The texts BareNumber
// gives for infinity and NaN are refused by TranslateStatement, as the refused texts are in
// bareNumber.
void TestStatements::bareNumberFromNumbers() {
    QCOMPARE(BareNumber(qint64(-41)), u"-41"_s);
    QCOMPARE(BareNumber(0.1), u"0.1"_s);
    QCOMPARE(BareNumber(12345.678), u"12345.678"_s);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, TranslateStatement(BareNumber(qInf())));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, TranslateStatement(BareNumber(qQNaN())));
}

// Without a dialect, only the star after delete is dropped, in any letter case and even with no
// blank before it. The blanks around the star collapse to one: "  DELETE  *  FROM" becomes "
// DELETE FROM", with the leading blanks kept. A star inside a quoted value and the star of a
// select stay.
void TestStatements::translate_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("delete star") << u"delete * from t_edu where f_id='A'"_s
                                 << u"delete from t_edu where f_id='A'"_s;
    QTest::newRow("upper case, spaces") << u"  DELETE  *  FROM t_Edu"_s << u"  DELETE FROM t_Edu"_s;
    QTest::newRow("no blank before star") << u"delete* from t"_s << u"delete from t"_s;
    QTest::newRow("plain delete unchanged") << u"delete from t_edu"_s << u"delete from t_edu"_s;
    QTest::newRow("text inside a value unchanged")
        << u"update t_edu set f_edulevel='delete * from x'"_s
        << u"update t_edu set f_edulevel='delete * from x'"_s;
    QTest::newRow("select star unchanged") << u"select * from t_edu"_s << u"select * from t_edu"_s;
}

void TestStatements::translate() {
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(TranslateStatement(statement), expected);
}

// The server's terms replace the file engine's words outside quoted values only; an empty
// expected text means the statement is refused.
void TestStatements::translateForServer_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // "temp" is matched in any letter case, and the blanks around its dot are removed, so "Temp .
    // y" becomes "pg_temp.y".
    QTest::newRow("temporary table") << u"insert into temp.x select f_id from Temp . y"_s
                                     << u"insert into pg_temp.x select f_id from pg_temp.y"_s;
    // "IFNULL (" becomes "coalesce(" without the blank. "collate nocase" is removed together with
    // the blank before it, so "f_id collate nocase in" becomes "f_id in".
    QTest::newRow("collate, ifnull")
        << u"select IFNULL (f_a,'') from t where f_id collate nocase in ('a')"_s
        << u"select coalesce(f_a,'') from t where f_id in ('a')"_s;
    // "or ignore" is removed from the insert, and " on conflict do nothing" is added at the end of
    // the statement.
    QTest::newRow("insert or ignore")
        << u"insert or ignore into temp.k values ('a')"_s
        << u"insert into pg_temp.k values ('a') on conflict do nothing"_s;
    QTest::newRow("words inside values kept")
        << u"update t set f_a='temp.x ifnull( collate nocase; insert or ignore into'"_s
        << u"update t set f_a='temp.x ifnull( collate nocase; insert or ignore into'"_s;
    // One closing semicolon is allowed, and it stays in place together with the blanks after it.
    QTest::newRow("closing semicolon") << u"delete * from t;  "_s << u"delete from t;  "_s;
    QTest::newRow("two statements") << u"update t set f_a='x'; delete from t_grzl"_s << QString();
}

// A refused row must throw. If it does not, the QCOMPARE against the empty text fails, and the
// check after the try asks for the throw again. For an accepted row that throws, QVERIFY2 fails
// and prints the error message.
void TestStatements::translateForServer() {
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    try {
        QCOMPARE(TranslateStatement(statement, SqlDialect::Postgres), expected);
    } catch (const DatabaseError& error) {
        QVERIFY2(expected.isEmpty(), qPrintable(error.message()));
    }
    if (expected.isEmpty())
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 TranslateStatement(statement, SqlDialect::Postgres));
}

// SubstitutePlaceholder replaces one %s that stands outside quoted values and returns true. With
// none, or with two, it returns false and leaves the statement as it was. In the "typed inside a
// value" row, the two %s inside the quoted value do not count, even beside doubled apostrophes, so
// only the third %s is replaced.
void TestStatements::placeholder_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << u"insert into t_study(f_id,f_index) values('A', %s )"_s << true
                         << u"insert into t_study(f_id,f_index) values('A', 7 )"_s;
    QTest::newRow("typed inside a value")
        << u"insert into t_study(f_id,f_nr,f_index) values('A','50%s and ''%s''', %s )"_s << true
        << u"insert into t_study(f_id,f_nr,f_index) values('A','50%s and ''%s''', 7 )"_s;
    QTest::newRow("none") << u"insert into t_study(f_id) values('A')"_s << false
                          << u"insert into t_study(f_id) values('A')"_s;
    QTest::newRow("two") << u"insert into t_study(f_index,f_nr) values(%s,%s)"_s << false
                         << u"insert into t_study(f_index,f_nr) values(%s,%s)"_s;
}

// The statement is changed in place, so the variable itself is compared after the call.
void TestStatements::placeholder() {
    QFETCH(QString, statement);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    QCOMPARE(SubstitutePlaceholder(statement, u"7"_s), ok);
    QCOMPARE(statement, expected);
}

// The comment line ends at its newline, so its semicolon and apostrophe neither split the script
// nor open a quote. A semicolon inside quotes does not split. Each piece loses its semicolon and
// surrounding newlines, and the blank line adds no empty piece. The last statement needs no
// semicolon, and its doubled apostrophe stays inside the value.
void TestStatements::splitStatements() {
    const QString script = u"-- a comment; with 'quotes\n"
                           u"create table a (x TEXT);\n"
                           u"insert into a values ('one; two');\n\n"
                           u"insert into a values ('it''s')"_s;
    QCOMPARE(SplitStatements(script),
             QStringList({u"create table a (x TEXT)"_s, u"insert into a values ('one; two')"_s,
                          u"insert into a values ('it''s')"_s}));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStatements)
#include "tst_datastatements.moc"
