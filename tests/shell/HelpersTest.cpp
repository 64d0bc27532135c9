/*
 * Qt Test cases for the shared helpers: start-up paths in SystemInfo, reading and writing
 * settings, date text in stored and dashed form, the numeric key filter, counting and number
 * parsing, line counts and wrapping by GBK byte width, character substitution, record ids,
 * password encoding, program file lookup, folder handling and the toolkit's Chinese texts.
 * Data-driven cases pair a _data slot with the slot of the same name. The _data slot adds named
 * rows, and the paired slot fetches each column by name and type, once per row. Tests that touch
 * settings or the program folder first create a TestEnvironment, which lives for that test only.
 * Helpers that reject text throw ConversionError, and the tests expect this through
 * QVERIFY_THROWS_EXCEPTION.
 */
#include "HelpersTest.h"

#include "FilterNumericKey.h"
#include "Helpers.h"
#include "PasswordEncoder.h"
#include "SystemInfo.h"
#include "TestEnvironment.h"
#include "ToolkitTranslations.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Each row gives the folder passed to InitSystemInfo, then the AppPath and DbPath expected. A
// folder given with or without a trailing separator yields the same AppPath, which ends in exactly
// one separator. The root yields no doubled separator.
void HelpersTest::startUpPaths_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("appPath");
    QTest::addColumn<QString>("dbPath");
    QTest::newRow("folder") << "/opt/prog"
                            << "/opt/prog/"
                            << "/opt/prog/database/ledgerev.mdb";
    QTest::newRow("trailing separator") << "/opt/prog/"
                                        << "/opt/prog/"
                                        << "/opt/prog/database/ledgerev.mdb";
    QTest::newRow("file-system root") << "/"
                                      << "/"
                                      << "/database/ledgerev.mdb";
#ifdef Q_OS_WIN
    // Only on Windows: a drive root written with a backslash comes back with forward slashes.
    QTest::newRow("drive root") << "C:\\"
                                << "C:/"
                                << "C:/database/ledgerev.mdb";
#endif
}

void HelpersTest::startUpPaths() {
    QFETCH(QString, folder);
    QFETCH(QString, appPath);
    QFETCH(QString, dbPath);
    // InitSystemInfo fills the global SystemInfo. Every row must then show the local Access
    // defaults, with the server, database user and password all left empty.
    InitSystemInfo(folder);
    QCOMPARE(SystemInfo.AppPath, appPath);
    QCOMPARE(SystemInfo.DbPath, dbPath);
    QCOMPARE(SystemInfo.DbExt, QStringLiteral(".mdb"));
    QCOMPARE(SystemInfo.DbKind, TDbKind::Access);
    QCOMPARE(SystemInfo.AuthMode, 1);
    QVERIFY(SystemInfo.Server.isEmpty() && SystemInfo.DbUser.isEmpty() &&
            SystemInfo.DbPassword.isEmpty());
}

void HelpersTest::dbKindFromNumber() {
    QCOMPARE(DbKindFromNumber(1), TDbKind::Access);
    QCOMPARE(DbKindFromNumber(2), TDbKind::SqlServer);
    QCOMPARE(DbKindFromNumber(3), TDbKind::Oracle);
    QCOMPARE(DbKindFromNumber(4), TDbKind::PostgreSQL);
    // Any number outside 1 to 4 must map to none of the four known kinds; 5 is the sample, and
    // what it maps to is left open.
    for (const TDbKind known :
         {TDbKind::Access, TDbKind::SqlServer, TDbKind::Oracle, TDbKind::PostgreSQL})
        QVERIFY(DbKindFromNumber(5) != known);
}

// A read returns its default both when the section is missing and when only the key is missing.
// Writing an empty string stores it, so the final read returns that empty value, not "dflt".
void HelpersTest::settings() {
    TestEnvironment env;
    const QString key = QStringLiteral("Quorvane");
    QCOMPARE(ReadSetting(key, QStringLiteral("systemlogin"), QStringLiteral("loginyear"),
                         QStringLiteral("none")),
             QStringLiteral("none"));
    WriteSetting(key, QStringLiteral("Accessdataout"), QStringLiteral("Outpath"),
                 QStringLiteral("/tmp/out"));
    // The section exists now, but this value does not.
    QCOMPARE(ReadSetting(key, QStringLiteral("Accessdataout"), QStringLiteral("Inpath"),
                         QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    QCOMPARE(
        ReadSetting(key, QStringLiteral("Accessdataout"), QStringLiteral("Outpath"), QString()),
        QStringLiteral("/tmp/out"));
    WriteSetting(key, QStringLiteral("Accessdataout"), QStringLiteral("Outpath"), QString());
    QCOMPARE(ReadSetting(key, QStringLiteral("Accessdataout"), QStringLiteral("Outpath"),
                         QStringLiteral("dflt")),
             QString());
}

// Each row gives the input text and what DashedDate and CompactDate must return. Both accept
// either the stored eight-digit form or the dashed form, and both trim blanks. Empty or blank
// input yields an empty string rather than an error.
void HelpersTest::dashedAndCompactDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dashed");
    QTest::addColumn<QString>("compact");
    QTest::newRow("stored") << "20050102"
                            << "2005-01-02"
                            << "20050102";
    QTest::newRow("shown") << "2005-01-02"
                           << "2005-01-02"
                           << "20050102";
    // One-digit month and day are padded: 2005-1-2 becomes 2005-01-02.
    QTest::newRow("short parts") << "2005-1-2"
                                 << "2005-01-02"
                                 << "20050102";
    QTest::newRow("blanks around") << " 20051231 "
                                   << "2005-12-31"
                                   << "20051231";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << ""
                           << "";
}

void HelpersTest::dashedAndCompactDates() {
    QFETCH(QString, text);
    QFETCH(QString, dashed);
    QFETCH(QString, compact);
    QCOMPARE(DashedDate(text), dashed);
    QCOMPARE(CompactDate(text), compact);
}

void HelpersTest::dateFromText() {
    // Empty text and an all-zero date, in either form, both fall back to today. Month 13 throws
    // from DateFromText and from DashedDate alike.
    QCOMPARE(DateFromText(QStringLiteral("20050102")), QDate(2005, 1, 2));
    QCOMPARE(DateFromText(QString()), QDate::currentDate());
    QCOMPARE(DateFromText(QStringLiteral("00000000")), QDate::currentDate());
    QCOMPARE(DateFromText(QStringLiteral("0000-00-00")), QDate::currentDate());
    QVERIFY_THROWS_EXCEPTION(ConversionError, DateFromText(QStringLiteral("20051340")));
    QVERIFY_THROWS_EXCEPTION(ConversionError, DashedDate(QStringLiteral("2005-13-01")));
    // Shown, a date nobody entered is no date at all.
    QCOMPARE(ShownDate(QStringLiteral("20050102")), QStringLiteral("2005-01-02"));
    // The leading blank is trimmed before the zero date is recognised.
    QCOMPARE(ShownDate(QStringLiteral(" 00000000")), QString());
    QCOMPARE(ShownDate(QStringLiteral("0000-00-00")), QString());
}

// Each row sets the edit's text, caret and selection, the filter's options and the key typed;
// accepted tells whether the key must survive. The filter judges the text the key would leave. In
// "12.34" with the caret at 5, a "5" gives "12.345", three decimals, so it is refused. With the
// caret at 1 it gives "152.34", still two decimals, so it is accepted.
void HelpersTest::numericKeyFilter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected"); // characters selected from the caret on
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("third decimal refused")
        << "12.34" << 5 << 0 << false << 2 << QChar(u'5') << false;
    QTest::newRow("digit before the point")
        << "12.34" << 1 << 0 << false << 2 << QChar(u'5') << true;
    QTest::newRow("second decimal") << "12.3" << 4 << 0 << false << 2 << QChar(u'5') << true;
    QTest::newRow("minus at start") << "5" << 0 << 0 << true << 2 << QChar(u'-') << true;
    QTest::newRow("second minus") << "-5" << 0 << 0 << true << 2 << QChar(u'-') << false;
    QTest::newRow("minus inside") << "5" << 1 << 0 << true << 2 << QChar(u'-') << false;
    QTest::newRow("minus not allowed") << "5" << 0 << 0 << false << 2 << QChar(u'-') << false;
    QTest::newRow("second point") << "1.5" << 3 << 0 << false << 2 << QChar(u'.') << false;
    QTest::newRow("point without decimals") << "15" << 2 << 0 << false << 0 << QChar(u'.') << false;
    QTest::newRow("letter") << "15" << 2 << 0 << true << 2 << QChar(u'a') << false;
    // Control characters pass unchanged: Enter (13) here and, below, backspace (8).
    QTest::newRow("enter") << "12.34" << 5 << 0 << false << 2 << QChar(13) << true;
    // A key typed over a selection replaces it: the text it gives is what counts.
    QTest::newRow("score typed over its text")
        << "0.00" << 0 << 4 << false << 2 << QChar(u'6') << true;
    // Selecting ".5" in "1.5" and typing "." leaves "1.", which has a single point.
    QTest::newRow("point over the point") << "1.5" << 1 << 2 << false << 2 << QChar(u'.') << true;
    // The point of "12.34" is replaced: "12534" has no decimals left, so it is accepted.
    QTest::newRow("digit over the point") << "12.34" << 2 << 1 << false << 2 << QChar(u'5') << true;
    // The "4" is replaced, giving "12.35", which still has two decimals.
    QTest::newRow("third decimal over a digit")
        << "12.34" << 4 << 1 << false << 2 << QChar(u'5') << true;
    // A letter is refused even when it would replace the whole text.
    QTest::newRow("letter over all") << "12.34" << 0 << 5 << false << 2 << QChar(u'x') << false;
    QTest::newRow("backspace") << "12.34" << 5 << 0 << false << 2 << QChar(8) << true;
}

void HelpersTest::numericKeyFilter() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(bool, allowMinus);
    QFETCH(int, decimals);
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    // A real QLineEdit carries the caret and the selection. FilterNumericKey gets the key by
    // reference. The expected values show it clears the key to QChar(0) to refuse it and leaves
    // the key as it was to accept it.
    QLineEdit edit(text);
    edit.setCursorPosition(caret);
    // setSelection(start, length) selects forward from the caret, matching the selected column. A
    // zero length leaves only the caret.
    if (selected > 0)
        edit.setSelection(caret, selected);
    QChar typed = key;
    FilterNumericKey(&edit, allowMinus, decimals, typed);
    QCOMPARE(typed, accepted ? key : QChar(0));
}

// Matches may overlap: "aa" occurs twice in "aaa". An empty part counts as 0, and so does a part
// longer than the text. Chinese characters are matched as whole characters, so they count like
// Latin ones.
void HelpersTest::countOccurrences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("count");
    QTest::newRow("commas") << "a,b,c"
                            << "," << 2;
    QTest::newRow("overlapping") << "aaa"
                                 << "aa" << 2;
    QTest::newRow("trimmed") << "  01,03 "
                             << "01,03" << 1;
    QTest::newRow("empty part") << "abc"
                                << "" << 0;
    QTest::newRow("part longer") << "ab"
                                 << "abc" << 0;
    QTest::newRow("chinese") << "中直中直"
                             << "中直" << 2;
}

void HelpersTest::countOccurrences() {
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(int, count);
    QCOMPARE(CountOccurrences(text, part), count);
}

void HelpersTest::parseNumbers() {
    // Thousands separators and surrounding blanks are dropped. Empty or blank text gives 0 for
    // both ParseAmount and ParseCount. A stray character, or a fraction given to ParseCount,
    // throws ConversionError.
    QCOMPARE(ParseAmount(QStringLiteral(" 1,234.5 ")), 1234.5);
    QCOMPARE(ParseAmount(QString()), 0.0);
    QCOMPARE(ParseCount(QStringLiteral("1,200")), 1200);
    QCOMPARE(ParseCount(QStringLiteral("  ")), 0);
    QVERIFY_THROWS_EXCEPTION(ConversionError, ParseAmount(QStringLiteral("12元")));
    QVERIFY_THROWS_EXCEPTION(ConversionError, ParseCount(QStringLiteral("1.5")));
    // Values this close to zero are cleared: 1e-9 becomes 0.0, while -2e-8 is already kept as it
    // is.
    QCOMPARE(ZeroIfTiny(1e-9), 0.0);
    QCOMPARE(ZeroIfTiny(-2e-8), -2e-8);
    QCOMPARE(RepeatStr(QStringLiteral("G"), 3), QStringLiteral("GGG"));
    // A negative repeat count gives an empty string, not an error.
    QCOMPARE(RepeatStr(QStringLiteral("G"), -1), QString());
}

void HelpersTest::lineCountAndPadLines() {
    const QString text41 = QString(41, QLatin1Char('x'));
    // LineCount measures GBK bytes against lines twice the given width. At width 10 a line holds
    // 20 bytes: 41 letters need 3 lines and 40 need 2. Blank text still takes one line.
    QCOMPARE(LineCount(text41, 10), 3);
    QCOMPARE(LineCount(QString(40, QLatin1Char('x')), 10), 2);
    QCOMPARE(LineCount(QStringLiteral("   "), 10), 1);
    // Ten Chinese characters fill one 20-byte line exactly; eleven need two.
    QCOMPARE(LineCount(QString(10, QChar(0x4E2D)), 10), 1);
    QCOMPARE(LineCount(QString(11, QChar(0x4E2D)), 10), 2);
    // PadLines appends carriage returns up to the asked line count: 41 letters take 3 lines, so
    // two "\r" bring them to 5. Text within a single line is trimmed and gets none.
    QCOMPARE(PadLines(text41, 5, 10), text41 + QStringLiteral("\r\r"));
    QCOMPARE(PadLines(QStringLiteral(" ab "), 1, 10), QStringLiteral("ab"));
}

void HelpersTest::wrapTextKeepsDoubleByteCharacters() {
    // "a" then Chinese characters: every full line would end in the middle of one.
    const QString text = QStringLiteral("a") + QString(30, QChar(0x4E2D));
    int lines = 0;
    QString result;
    WrapText(text, 5, lines, result);
    // Lines are separated by CRLF twice; splitting on that and dropping the empty parts leaves one
    // part per reported line.
    const QStringList parts = result.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(parts.size(), lines);
    // At width 5 the first line holds 10 bytes of text. "a" plus four characters is 9 bytes, since
    // a fifth character would need bytes 10 and 11, so it moves to the next line.
    QCOMPARE(parts.first(), QStringLiteral("    a") + QString(4, QChar(0x4E2D)));
    QString joined;
    for (const QString& part : parts) {
        const QString line = part.trimmed();
        // Later lines hold 12 bytes, so no trimmed line may exceed that. Joining the lines back
        // must give the original text, proving that no character was split or lost.
        QVERIFY(GbkLength(line) <= 12);
        joined += line;
    }
    QCOMPARE(joined, text);
}

void HelpersTest::wrapTextLayout() {
    int lines = 0;
    QString result;
    // Text that fits on one line comes back trimmed, with no indent and no line breaks, and counts
    // as one line.
    WrapText(QStringLiteral("  short  "), 10, lines, result);
    QCOMPARE(lines, 1);
    QCOMPARE(result, QStringLiteral("short"));

    // At width 5 the first line gets a four-space indent and 10 letters, twice the width. Each
    // later line starts with one space and takes 12 letters. Every line, the last one included,
    // ends in CRLF twice.
    WrapText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 5, lines, result);
    QCOMPARE(lines, 3);
    QCOMPARE(result, QStringLiteral("    abcdefghij\r\n\r\n klmnopqrstuv\r\n\r\n wxyz\r\n\r\n"));
}

void HelpersTest::unencodableCharactersCountAsOneByte() {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // A character GBK cannot encode counts as one byte, like a letter, while "个人a" is two
    // double-byte characters plus one letter.
    QCOMPARE(GbkLength(emoji), 1);
    QCOMPARE(GbkLength(QStringLiteral("个人a")), 5);
    int lines = 0;
    QString result;
    // With 25 such characters at width 5, WrapText puts 10 on the first line, 12 on the second and
    // 3 on the third, so 3 lines. LineCount also gives 3.
    WrapText(emoji.repeated(25), 5, lines, result);
    QCOMPARE(lines, 3);
    QCOMPARE(LineCount(emoji.repeated(25), 5), 3);
    // A character that is not in the alphabet becomes "0".
    QCOMPARE(SubstituteChars(emoji, QStringLiteral("ABC")), QStringLiteral("0"));
}

void HelpersTest::substituteChars() {
    // i=1, j=1: n - (3 mod 4) = 1 -> "A"; i=2 ("B"), j=2: n - (6 mod 4) = 2 -> "B";
    // i=3 ("z" is missing) -> "0"; i=4 ("d"), j=4: n - (12 mod 4) = 4 -> "D".
    QCOMPARE(SubstituteChars(QStringLiteral("ABzD"), QStringLiteral("ABCD")),
             QStringLiteral("AB0D"));
    // The lookup is case sensitive: an upper-case "C" is not found in "abcd" and becomes "0".
    QCOMPARE(SubstituteChars(QStringLiteral("C"), QStringLiteral("abcd")), QStringLiteral("0"));
    // i=1 "B", j=2: 4 - (4 mod 4) = 4 -> "D"; i=2 "A", j=1: 4 - (5 mod 4) = 3 -> "C".
    QCOMPARE(SubstituteChars(QStringLiteral("BA"), QStringLiteral("ABCD")), QStringLiteral("DC"));
    // The result is upper case: "c" maps to the alphabet's own "c".
    QCOMPARE(SubstituteChars(QStringLiteral("c"), QStringLiteral("abcd")), QStringLiteral("C"));
}

void HelpersTest::newRecordId() {
    // Each id must be 32 upper-case hexadecimal digits. The set drops duplicates, so a size of 100
    // after 100 calls proves that all the ids differ.
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = NewRecordId();
        // QVERIFY2 reports the failing id itself.
        QVERIFY2(hex32.match(id).hasMatch(), qPrintable(id));
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 100);
}

void HelpersTest::encodePassword() {
    // This character class covers the digits and every upper-case letter except O.
    const QRegularExpression finalAlphabet(QStringLiteral("^[0-9A-NP-Z]*$"));
    const QString empty = EncodePassword(1, QString(), QString());
    // Empty user and password still give 8 characters. "zhang" with "abc123" gives 5 + 6 + 2 = 13.
    QCOMPARE(empty.size(), 8);
    const QString encoded = EncodePassword(7, QStringLiteral("zhang"), QStringLiteral("abc123"));
    QCOMPARE(encoded.size(), 5 + 6 + 2);
    QVERIFY(finalAlphabet.match(encoded).hasMatch());
    // The letter case of the user and the password does not change the result, but one changed
    // password character does.
    QCOMPARE(EncodePassword(7, QStringLiteral("ZHANG"), QStringLiteral("ABC123")), encoded);
    QVERIFY(EncodePassword(7, QStringLiteral("zhang"), QStringLiteral("abc124")) != encoded);
    // "个人" is four GBK bytes, none in the final alphabet: four "0"s among 2 + 4 + 2.
    const QString chinese = EncodePassword(1, QStringLiteral("个人"), QStringLiteral("pw"));
    QCOMPARE(chinese.size(), 8);
    QCOMPARE(chinese.mid(2, 4), QStringLiteral("0000"));
    // The final alphabet lacks four symbols; none of them can appear.
    QString all;
    // Two hundred varied inputs are encoded together. Of the 35 symbols listed below (the digits
    // and the letters without O), at least four must never appear.
    for (int i = 0; i < 200; ++i)
        all += EncodePassword(i, QString::number(i * 7919), QString::number(i));
    int absent = 0;
    for (QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNPQRSTUVWXYZ"))
        absent += all.contains(c) ? 0 : 1;
    QVERIFY(absent >= 4);
}

void HelpersTest::programFileIgnoresLetterCase() {
    TestEnvironment env;
    // Only "ModeData/modedb.mdb" is created on disk. The lower-case request must find it and
    // return the path spelt as it is on disk.
    QDir(env.programFolder()).mkpath(QStringLiteral("ModeData"));
    QFile file(env.programFolder() + QStringLiteral("ModeData/modedb.mdb"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(ProgramFile(QStringLiteral("modedata/modedb.mdb")),
             env.programFolder() + QStringLiteral("ModeData/modedb.mdb"));
    // A path with no file behind it comes back as given, joined to the program folder.
    QCOMPARE(ProgramFile(QStringLiteral("BkPicture/BkPic.Bmp")),
             env.programFolder() + QStringLiteral("BkPicture/BkPic.Bmp"));
}

void HelpersTest::folders() {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("数据上报"));
    // A folder with a Chinese name is created, and a second call on an existing folder keeps its
    // contents.
    QVERIFY(EnsureFolder(folder, false));
    QVERIFY(QDir(folder).exists());
    QFile inside(folder + QStringLiteral("/a.mdb"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    QVERIFY(EnsureFolder(folder, false));
    QVERIFY(inside.exists());
    // Remove-first deletes the folder with its contents and does not create it again.
    QVERIFY(EnsureFolder(folder, true));
    QVERIFY(!QDir(folder).exists());
    // Once the folder is gone, RemoveFolder reports false.
    QVERIFY(!RemoveFolder(folder));
    // The parent "a" does not exist, and EnsureFolder fails rather than creating both levels.
    QVERIFY(!EnsureFolder(temp.filePath(QStringLiteral("a/b")), false));
}

void HelpersTest::toolkitTranslations() {
    // The toolkit's own buttons and file dialogs speak Chinese once its texts are loaded.
    QVERIFY(LoadToolkitTranslations(*QCoreApplication::instance()));
    // The lookups use the toolkit's own contexts, QPlatformTheme for standard buttons and
    // QFileDialog for dialog labels, so the loaded texts must cover both.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("打开"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}
