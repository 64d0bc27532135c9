// The formatted-text editor driven as a user drives it: the row and column of each mode,
// formatting through save and reload, the discard question, Open, the exports and the tool
// bar.

#include "DocxDocument.h"
#include "ModalDriver.h"
#include "PasteEdit.h"
#include "RefusedWrites.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "frmEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Applicant is the id that selectMode installs as CurrentId. Other owns a work row and a dossier
// row of its own, and those must keep their text whenever the applicant's rows are saved.
const QString Applicant = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString Other = u"FEDCBA9876543210FEDCBA9876543210"_s;

// Stored content as the editor writes it: its default font is Times New Roman, 12 points.
QByteArray htmlOf(const QString& text) {
    // The seeded HTML is built the way the editor builds it, so plainOf on a seeded row gives back
    // exactly the text passed in, and a window that loads the row starts with that text.
    QTextDocument document;
    document.setDefaultFont(QFont(u"Times New Roman"_s, 12));
    document.setPlainText(text);
    return document.toHtml().toUtf8();
}

// Assertions compare wording, not markup. A null stored value becomes an empty byte array and so
// an empty string.
QString plainOf(const QVariant& stored) {
    QTextDocument document;
    document.setHtml(QString::fromUtf8(stored.toByteArray()));
    return document.toPlainText();
}

// The rows every mode can find: works of the applicant and of another applicant, the
// applicant's dossier and accounting cases of two years (2004 stored first).
void arrangeRows() {
    // The rows are written past the editor. Work number 6 is stored twice (f_bj 2 and 3) and once
    // more for Other, so a load or save must match id, f_index and f_bj together to reach the
    // right row.
    DirectDatabase db;
    const QString art = u"insert into t_art (f_id, f_year, f_index, f_subject, f_art, f_bj) "
                        u"values (?, '2005', ?, ?, ?, ?)"_s;
    // By the row names of the data tables, f_bj 1 is the representative work, 2 an article and 3 a
    // book.
    db.exec(art, {Applicant, 1, u"代表作"_s, htmlOf(u"代表作内容"_s), u"1"_s});
    db.exec(art, {Applicant, 6, u"文章"_s, htmlOf(u"文章内容"_s), u"2"_s});
    db.exec(art, {Applicant, 6, u"专著"_s, htmlOf(u"专著内容"_s), u"3"_s});
    db.exec(art, {Other, 6, u"他人文章"_s, htmlOf(u"他人文章内容"_s), u"2"_s});
    const QString grzl = u"insert into t_grzl (f_id, f_year, f_name, f_commend) "
                         u"values (?, '2005', ?, ?)"_s;
    db.exec(grzl, {Applicant, u"张三"_s, htmlOf(u"推荐意见"_s)});
    db.exec(grzl, {Other, u"李四"_s, htmlOf(u"他人推荐意见"_s)});
    const QString kjal =
        u"insert into t_kjal (f_id, f_year, f_title, f_content) values (?, ?, ?, ?)"_s;
    // 2004 is inserted first: loading an accounting case shows this row, while saving goes to the
    // row of the login year 2005, as accountingCaseSavesOnlyLoginYear checks.
    db.exec(kjal, {Applicant, u"2004"_s, u"旧案例"_s, htmlOf(u"2004年案例"_s)});
    db.exec(kjal, {Applicant, u"2005"_s, u"新案例"_s, htmlOf(u"2005年案例"_s)});
}

// Reads one value through a fresh DirectDatabase; artText, commendText and caseText wrap it and
// turn the stored HTML into plain text.
QVariant stored(const QString& statement, const QVariantList& values = {}) {
    return DirectDatabase().value(statement, values);
}

QString artText(const QString& id, int index, const QString& kind) {
    return plainOf(stored(u"select f_art from t_art where f_id=? and f_index=? and f_bj=?"_s,
                          {id, index, kind}));
}

QString commendText(const QString& id) {
    return plainOf(stored(u"select f_commend from t_grzl where f_id=?"_s, {id}));
}

QString caseText(const QString& year) {
    return plainOf(
        stored(u"select f_content from t_kjal where f_id=? and f_year=?"_s, {Applicant, year}));
}

// Sets the globals the window reads while it loads, so it must run before openEditor. LoginYear
// 2005 matches the seeded rows, and CurrentId is always reset to Applicant.
void selectMode(quint8 mode, const QString& index = QString(), const QString& kind = QString()) {
    LoginYear = u"2005"_s;
    CurrentId = Applicant;
    WindowMode = mode;
    CurrentWorkIndex = index;
    CurrentWorkKind = kind;
}

// A window opened in the selected mode, shown (which loads the text).
std::unique_ptr<Tfrm_Edit> openEditor() {
    // The unique_ptr closes and frees the window when a test ends. A second openEditor in the same
    // test builds an independent window that reads the database again.
    auto window = std::make_unique<Tfrm_Edit>();
    window->show();
    return window;
}

// The text goes through the editor at its end, so the document's modified flag is set just as by
// typing, which the save and discard tests rely on.
void typeText(Tfrm_Edit& window, const QString& text) {
    window.editor()->moveCursor(QTextCursor::End);
    window.editor()->insertPlainText(text);
}

// The effective character format at a position of the document (the character after it).
QFont fontAt(QTextEdit* editor, int position) {
    // A cursor's charFormat is that of the character before it, hence position + 1: position 0
    // puts the cursor at 1 and reads the first character. Resolving against the default font fills
    // unset properties, so plain text reports Times New Roman at 12 points.
    QTextCursor cursor(editor->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().font().resolve(editor->document()->defaultFont());
}

// The first block containing the text is returned, or an invalid block when none does; the
// alignment checks then see a default block format and fail.
QTextBlock blockWith(QTextEdit* editor, const QString& text) {
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

// Document positions count one character per block separator, as the newlines of toPlainText do,
// so the index is a valid position. A missing text gives -1, and fontAt then reads the first
// character.
int positionOf(QTextEdit* editor, const QString& text) {
    return int(editor->document()->toPlainText().indexOf(text));
}

} // namespace

// Each slot gets a fresh environment and freshly seeded database from init. The _data slots feed
// the rows of the slot of the same name.
class EditorWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void captionAndHint_data();
    void captionAndHint();
    void loadsOwnRow_data();
    void loadsOwnRow();
    void savesOwnRow_data();
    void savesOwnRow();
    void accountingCaseSavesOnlyLoginYear();
    void missingRowWritesNothing_data();
    void missingRowWritesNothing();
    void justifyAsAttribute_data();
    void justifyAsAttribute();
    void pastedFormattingSurvivesReload();
    void toolBarFormattingSurvivesReload();
    void canDiscard_data();
    void canDiscard();
    void closingAsksWhenModified_data();
    void closingAsksWhenModified();
    void openCancelledLeavesEmptyEditor();
    void openReadsOwnFileBack();
    void saveAsExportsAfterSave_data();
    void saveAsExportsAfterSave();
    void exportFailureIsReported();
    void exportOnAFullDiskLeavesNoFile_data();
    void exportOnAFullDiskLeavesNoFile();
    void sizeBox_data();
    void sizeBox();
    void fontDialogAppliesWholeFont();
    void caretFeedback();
    void clipboardCommands();
    void undoStartsDisabled();

private:
    // The tests queue answers, file names, filters and fonts on env->prompter and read back the
    // messages and dialog captions it recorded; it is rebuilt for each test.
    std::unique_ptr<TestEnvironment> env;
    // One temporary folder serves the whole run, so export files of earlier tests stay; each test
    // picks its own names.
    QTemporaryDir files;
};

// The order matters: the environment first, then the database with its code tables, then the rows.
// A failed creation ends the test before rows are seeded.
void EditorWindowTest::init() {
    env = std::make_unique<TestEnvironment>();
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
    arrangeRows();
}

void EditorWindowTest::cleanup() {
    // Dropping the environment here lets the next init start from nothing.
    env.reset();
}

// openerHint is the hint the opener leaves in WorkContentHint. The work mode shows it unchanged,
// the recommendation shows its own hint whatever the opener left, and the accounting case shows an
// empty label.
void EditorWindowTest::captionAndHint_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("openerHint");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("work: the grid's hint")
        << 0 << u"提示：只贴入简介和目录"_s << u"文章内容"_s << u"提示：只贴入简介和目录"_s;
    QTest::newRow("recommendation: its own hint")
        << 4 << u"提示：贴入内容"_s << u"单位推荐意见表"_s << u"标题统一为：单位推荐意见"_s;
    QTest::newRow("accounting case: no hint")
        << 30 << u"提示：贴入内容"_s << u"会计案例"_s << QString();
}

void EditorWindowTest::captionAndHint() {
    QFETCH(int, mode);
    QFETCH(QString, openerHint);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    // Every row uses index 6 and kind 3, so only the mode decides caption and hint.
    selectMode(quint8(mode), u"6"_s, u"3"_s);
    WorkContentHint = openerHint;
    // The guard clears the global hint even when a QCOMPARE returns early, so later tests never
    // open with a leftover hint.
    const auto cleared = qScopeGuard([] { WorkContentHint.clear(); });
    const auto window = openEditor();
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(Child<QLabel>(window.get(), u"lblMsg"_s)->text(), hint);
}

// A work number with no row and mode 2 both load an empty editor. Neither case may raise a
// message, as the slot checks.
void EditorWindowTest::loadsOwnRow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("representative work") << 0 << u"1"_s << u"1"_s << u"代表作内容"_s;
    QTest::newRow("article beside a book of the same number")
        << 0 << u"6"_s << u"2"_s << u"文章内容"_s;
    QTest::newRow("book beside an article of the same number")
        << 0 << u"6"_s << u"3"_s << u"专著内容"_s;
    QTest::newRow("work that does not exist") << 0 << u"7"_s << u"2"_s << QString();
    QTest::newRow("recommendation") << 4 << QString() << QString() << u"推荐意见"_s;
    QTest::newRow("accounting case: first row whatever its year")
        << 30 << QString() << QString() << u"2004年案例"_s;
    QTest::newRow("no mode of the editor") << 2 << QString() << QString() << QString();
}

void EditorWindowTest::loadsOwnRow() {
    QFETCH(int, mode);
    QFETCH(QString, index);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    selectMode(quint8(mode), index, kind);
    const auto window = openEditor();
    QCOMPARE(window->editor()->toPlainText(), text);
    // A freshly loaded text must not count as an edit, otherwise closing or Open would ask to save
    // it.
    QVERIFY(!window->editor()->document()->isModified());
    QVERIFY(env->prompter.messages.isEmpty());
}

// Recommendation rows leave index and kind empty, and the save then targets the applicant's t_grzl
// row.
void EditorWindowTest::savesOwnRow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("kind");
    QTest::newRow("article") << 0 << u"6"_s << u"2"_s;
    QTest::newRow("book") << 0 << u"6"_s << u"3"_s;
    QTest::newRow("representative work") << 0 << u"1"_s << u"1"_s;
    QTest::newRow("recommendation") << 4 << QString() << QString();
}

void EditorWindowTest::savesOwnRow() {
    QFETCH(int, mode);
    QFETCH(QString, index);
    QFETCH(QString, kind);
    selectMode(quint8(mode), index, kind);
    const auto window = openEditor();
    const QString before = window->editor()->toPlainText();
    // The appended text holds an apostrophe, so the check covers a save of text with a quote in
    // it.
    typeText(*window, u"，补充 O'Neil"_s);
    QVERIFY(window->editor()->document()->isModified());
    // A successful save returns true and clears the modified flag, and it reports nothing.
    QVERIFY(window->SaveContent());
    QVERIFY(!window->editor()->document()->isModified());
    QVERIFY(env->prompter.messages.isEmpty());

    // Only the row chosen by mode, index and kind may equal saved. For the article row (0, 6, 2),
    // only artText(Applicant, 6, "2") becomes 文章内容，补充 O'Neil; the book with the same number, the
    // representative work and both dossiers keep their seeded text.
    const QString saved = before + u"，补充 O'Neil"_s;
    // Every other row keeps its own text.
    QCOMPARE(artText(Applicant, 1, u"1"_s), kind == u"1"_s ? saved : u"代表作内容"_s);
    QCOMPARE(artText(Applicant, 6, u"2"_s), kind == u"2"_s ? saved : u"文章内容"_s);
    QCOMPARE(artText(Applicant, 6, u"3"_s), kind == u"3"_s ? saved : u"专著内容"_s);
    QCOMPARE(artText(Other, 6, u"2"_s), u"他人文章内容"_s);
    // Mode 4 writes f_commend of the applicant's t_grzl row; Other's row stays as seeded in every
    // case.
    QCOMPARE(commendText(Applicant), mode == 4 ? saved : u"推荐意见"_s);
    QCOMPARE(commendText(Other), u"他人推荐意见"_s);

    // A new window shows what was saved.
    const auto again = openEditor();
    // The first window is still open; the second reads the row straight from the database, so this
    // proves the text was stored.
    QCOMPARE(again->editor()->toPlainText(), saved);
}

// Loading shows the first stored case (2004), but saving writes only to the row of LoginYear. Once
// that row is deleted, the save returns false, writes no other year, inserts no row (the count
// stays 1) and leaves the edit marked modified.
void EditorWindowTest::accountingCaseSavesOnlyLoginYear() {
    selectMode(WindowModes::AccountingCase);
    const auto window = openEditor();
    QCOMPARE(window->editor()->toPlainText(), u"2004年案例"_s);
    window->editor()->selectAll();
    window->editor()->insertPlainText(u"2005年的新案例"_s);
    QVERIFY(window->SaveContent());
    QCOMPARE(caseText(u"2004"_s), u"2004年案例"_s);
    QCOMPARE(caseText(u"2005"_s), u"2005年的新案例"_s);

    // Without a row of the login year nothing is written, into no year.
    DirectDatabase().exec(u"delete from t_kjal where f_year='2005'"_s);
    window->editor()->selectAll();
    window->editor()->insertPlainText(u"无处可存"_s);
    QVERIFY(!window->SaveContent());
    QCOMPARE(caseText(u"2004"_s), u"2004年案例"_s);
    QCOMPARE(DirectDatabase().count(u"t_kjal"_s), 1);
    QVERIFY(window->editor()->document()->isModified());
}

// Each row names a target with no stored row. The third passes an index that is not a number; it
// must match no row and change nothing.
void EditorWindowTest::missingRowWritesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("index");
    QTest::newRow("work row not stored") << 0 << Applicant << u"9"_s;
    QTest::newRow("dossier not stored") << 4 << u"00000000000000000000000000000000"_s << QString();
    QTest::newRow("works row number that is no number") << 0 << Applicant << u"1 or 1=1"_s;
}

void EditorWindowTest::missingRowWritesNothing() {
    QFETCH(int, mode);
    QFETCH(QString, id);
    QFETCH(QString, index);
    // The kind is 2 for every row. CurrentId is overwritten after selectMode, because selectMode
    // always sets Applicant.
    selectMode(quint8(mode), index, u"2"_s);
    CurrentId = id;
    const auto window = openEditor();
    // Clearing the messages leaves only those raised by the click to check.
    env->prompter.messages.clear();
    // Whole-table snapshots prove that the failed save neither changed nor inserted any row.
    const QList<QVariantList> artBefore = DirectDatabase().rows(u"select * from t_art"_s);
    const QList<QVariantList> grzlBefore = DirectDatabase().rows(u"select * from t_grzl"_s);
    typeText(*window, u"新内容"_s);

    // The name and the rtf filter are queued as if the user would pick them. The click on 存Word
    // saves first, and the save fails.
    env->prompter.saveFileNames.enqueue(files.filePath(u"out.rtf"_s));
    env->prompter.saveFilters.enqueue(u"Word文件(*.rtf)"_s);
    Child<QToolButton>(window.get(), u"btnSaveAs"_s)->click();
    // The failed save is reported, and 存Word then exports nothing.
    QVERIFY(!env->prompter.messages.isEmpty());
    QCOMPARE(env->prompter.messages.last().caption, u"错误"_s);
    // No dialog is recorded, so the click stops before any file dialog and the queued name stays
    // unused.
    QVERIFY(env->prompter.dialogCaptions.isEmpty());
    QVERIFY(!QFile::exists(files.filePath(u"out.rtf"_s)));
    QCOMPARE(DirectDatabase().rows(u"select * from t_art"_s), artBefore);
    QCOMPARE(DirectDatabase().rows(u"select * from t_grzl"_s), grzlBefore);
    // The edit stays marked as unsaved after the failed save.
    QVERIFY(window->editor()->document()->isModified());
}

// The rows show the rule of JustifyAsAttribute. A justify declaration is cut out of the style
// value, together with its trailing semicolon, and an align="justify" attribute is added. For
// example, style='text-align:justify;text-indent:21pt' becomes style='text-indent:21pt'
// align="justify". Case and spaces around the colon don't matter, other alignments stay, and text
// between tags is never touched.
void EditorWindowTest::justifyAsAttribute_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("adjusted");
    QTest::newRow("word processor paragraph")
        << u"<p class=MsoNormal style='text-align:justify;text-indent:21pt'>甲</p>"_s
        << u"<p class=MsoNormal style='text-indent:21pt' align=\"justify\">甲</p>"_s;
    QTest::newRow("browser, spaces and letter case")
        << u"<DIV STYLE=\"color:red; Text-Align : Justify\">乙</DIV>"_s
        << u"<DIV STYLE=\"color:red; \" align=\"justify\">乙</DIV>"_s;
    QTest::newRow("other alignments stay") << u"<p style='text-align:center'>丙</p><p>丁</p>"_s
                                           << u"<p style='text-align:center'>丙</p><p>丁</p>"_s;
    QTest::newRow("text that only reads like the style stays")
        << u"<p>text-align:justify</p>"_s << u"<p>text-align:justify</p>"_s;
}

// A pure string function, checked without a window.
void EditorWindowTest::justifyAsAttribute() {
    QFETCH(QString, html);
    QFETCH(QString, adjusted);
    QCOMPARE(JustifyAsAttribute(html), adjusted);
}

// The paste goes through Ctrl+V, the save and a reload in a new window. Each run is checked at its
// first character, so formatting lost at any step shows up.
void EditorWindowTest::pastedFormattingSurvivesReload() {
    selectMode(WindowModes::Dossier, u"6"_s, u"2"_s);
    const auto window = openEditor();
    // The editor is emptied so only pasted content is saved.
    window->editor()->clear();
    // What a word processor puts on the clipboard, and what a browser does (pixel sizes).
    auto* mime = new QMimeData;
    mime->setHtml(
        u"<html><body>"
        u"<p align=center><b><span style='font-size:16.0pt;font-family:SimHei'>标题居中</span>"
        u"</b></p>"
        u"<p style='text-align:justify'><span style='font-size:10.5pt'>正文<i>斜体</i>"
        u"<u>下划线</u></span></p>"
        u"<p style=\"text-align:right\"><span style=\"font-size:24px;font-family:Arial\">"
        u"右侧</span></p>"
        u"</body></html>"_s);
    // Plain text goes along with the HTML. Pasting it instead would still pass the contains check
    // below, but not the formatting checks after the reload.
    mime->setText(u"标题居中\n正文斜体下划线\n右侧"_s);
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(window->editor(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(window->editor()->toPlainText().contains(u"标题居中"_s));
    QVERIFY(window->SaveContent());

    const auto again = openEditor();
    QTextEdit* editor = again->editor();
    // The title keeps the bold of its b tag, the 16-point size and the SimHei family of its span,
    // and the centering of align=center.
    const QFont title = fontAt(editor, positionOf(editor, u"标题"_s));
    QVERIFY(title.bold());
    QCOMPARE(title.pointSizeF(), 16.0);
    QCOMPARE(title.family(), u"SimHei"_s);
    QVERIFY(blockWith(editor, u"标题居中"_s).blockFormat().alignment() & Qt::AlignHCenter);

    const QFont body = fontAt(editor, positionOf(editor, u"正文"_s));
    QVERIFY(!body.bold() && !body.italic() && !body.underline());
    // The body's 10.5 points come from the span. Italic and underline apply only to their nested
    // runs, so the first body character has neither.
    QCOMPARE(body.pointSizeF(), 10.5);
    QVERIFY(fontAt(editor, positionOf(editor, u"斜体"_s)).italic());
    QVERIFY(fontAt(editor, positionOf(editor, u"下划线"_s)).underline());
    QVERIFY(blockWith(editor, u"正文"_s).blockFormat().alignment() & Qt::AlignJustify);

    const QFont right = fontAt(editor, positionOf(editor, u"右侧"_s));
    QCOMPARE(right.family(), u"Arial"_s);
    // The browser's 24px comes back as a pixel size, not converted to points.
    QCOMPARE(right.pixelSize(), 24);
    QVERIFY(blockWith(editor, u"右侧"_s).blockFormat().alignment() & Qt::AlignRight);
}

// The first block is selected and the tool bar applies bold, underline, centering and 18 points to
// it. After the reload, the second block must still have the default 12-point Times New Roman, no
// bold and no centering.
void EditorWindowTest::toolBarFormattingSurvivesReload() {
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    QTextEdit* editor = window->editor();
    editor->setPlainText(u"单位推荐意见\n正文一段"_s);
    QTextCursor cursor(editor->document());
    // From position 0, EndOfBlock with KeepAnchor selects 单位推荐意见 only, without the paragraph
    // break, so the body stays out of the selection.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    Child<QToolButton>(window.get(), u"btnBold"_s)->click();
    Child<QToolButton>(window.get(), u"btnUnderline"_s)->click();
    Child<QToolButton>(window.get(), u"btnCenter"_s)->click();
    auto* size = Child<QComboBox>(window.get(), u"cmbFontSize"_s);
    // Focusing the box lets the Return key press reach it and apply the typed size.
    size->setFocus();
    size->setEditText(u"18"_s);
    QTest::keyClick(size, Qt::Key_Return);
    QVERIFY(window->SaveContent());

    const auto again = openEditor();
    const QFont title = fontAt(again->editor(), 0);
    QVERIFY(title.bold());
    QVERIFY(title.underline());
    QCOMPARE(title.pointSizeF(), 18.0);
    QVERIFY(again->editor()->document()->begin().blockFormat().alignment() & Qt::AlignHCenter);
    const QFont body = fontAt(again->editor(), positionOf(again->editor(), u"正文"_s));
    QVERIFY(!body.bold());
    QCOMPARE(body.pointSizeF(), 12.0);
    QCOMPARE(body.family(), u"Times New Roman"_s);
    QVERIFY(
        !(again->editor()->document()->lastBlock().blockFormat().alignment() & Qt::AlignHCenter));
}

// An answer is queued for every row. In the unmodified row it is never taken, and the environment
// is rebuilt before the next test.
void EditorWindowTest::canDiscard_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("storedText");
    QTest::newRow("unmodified: no question") << false << 0 << true << u"文章内容"_s;
    QTest::newRow("yes saves") << true << BoxAnswer::Yes << true << u"文章内容再改"_s;
    QTest::newRow("no drops the edit") << true << BoxAnswer::No << true << u"文章内容"_s;
    QTest::newRow("cancel keeps editing") << true << BoxAnswer::Cancel << false << u"文章内容"_s;
}

void EditorWindowTest::canDiscard() {
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, allowed);
    QFETCH(QString, storedText);
    selectMode(WindowModes::Dossier, u"6"_s, u"2"_s);
    const auto window = openEditor();
    if (edit)
        typeText(*window, u"再改"_s);
    env->prompter.answers.enqueue(answer);
    // CanDiscard asks only when the document is modified. Yes saves (the row becomes 文章内容再改) and
    // allows, No allows without saving, and Cancel refuses.
    QCOMPARE(window->CanDiscard(), allowed);
    if (edit) {
        QCOMPARE(env->prompter.messages.size(), 1);
        QCOMPARE(env->prompter.messages.first().text, u"文件已经被修改，是否现在保存文件?"_s);
        QCOMPARE(env->prompter.messages.first().caption, u"提示"_s);
        // Text, caption and both button and icon flags must match exactly: a yes/no/cancel
        // question.
        QCOMPARE(env->prompter.messages.first().flags,
                 BoxFlags::YesNoCancel | BoxFlags::IconQuestion);
    } else {
        QVERIFY(env->prompter.messages.isEmpty());
    }
    QCOMPARE(artText(Applicant, 6, u"2"_s), storedText);
}

void EditorWindowTest::closingAsksWhenModified_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("退出") << false;
    QTest::newRow("close box") << true;
}

// The exit button and the close box share the same question. Cancel keeps the window shown; Yes
// saves and closes. That makes two messages, one per attempt, and the row holding the typed text.
void EditorWindowTest::closingAsksWhenModified() {
    QFETCH(bool, closeBox);
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    // window->close() goes through the window's close event; the other branch clicks the exit
    // button.
    auto close = [&] {
        if (closeBox)
            window->close();
        else
            Child<QToolButton>(window.get(), u"btnExit"_s)->click();
    };
    typeText(*window, u"未存"_s);
    env->prompter.answers.enqueue(BoxAnswer::Cancel);
    close();
    QVERIFY(window->isVisible());
    env->prompter.answers.enqueue(BoxAnswer::Yes);
    close();
    QVERIFY(!window->isVisible());
    QCOMPARE(env->prompter.messages.size(), 2);
    QCOMPARE(commendText(Applicant), u"推荐意见未存"_s);
}

// No open name is queued, so the dialog, recorded once, yields no file. The editor is still
// emptied and titled as a new file, and the database stays untouched.
void EditorWindowTest::openCancelledLeavesEmptyEditor() {
    selectMode(WindowModes::Dossier, u"1"_s, u"1"_s);
    const auto window = openEditor();
    QCOMPARE(window->editor()->toPlainText(), u"代表作内容"_s);
    const QList<QVariantList> before = DirectDatabase().rows(u"select * from t_art"_s);
    Child<QToolButton>(window.get(), u"btnOpen"_s)->click();
    QCOMPARE(env->prompter.dialogCaptions.size(), 1);
    QVERIFY(window->editor()->toPlainText().isEmpty());
    QCOMPARE(window->windowTitle(), u"文件编辑 [新文件]"_s);
    QVERIFY(env->prompter.messages.isEmpty());
    QCOMPARE(DirectDatabase().rows(u"select * from t_art"_s), before);
}

void EditorWindowTest::openReadsOwnFileBack() {
    selectMode(WindowModes::Dossier, u"6"_s, u"2"_s);
    const auto window = openEditor();
    QTextCursor cursor(window->editor()->document());
    // From position 0 to End with KeepAnchor selects the whole text, so all of it becomes bold.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    // The name has no extension; choosing the html filter adds .html, which the next check
    // expects.
    const QString name = files.filePath(u"自存文件"_s);
    env->prompter.saveFileNames.enqueue(name);
    env->prompter.saveFilters.enqueue(u"系统默认文件(*.html)"_s);
    Child<QToolButton>(window.get(), u"btnSaveAs"_s)->click();
    QVERIFY(QFile::exists(name + u".html"_s));

    // The mode changes before the second window opens; the first window stays open.
    selectMode(WindowModes::Recommendation);
    const auto other = openEditor();
    env->prompter.openFileNames.enqueue(name + u".html"_s);
    Child<QToolButton>(other.get(), u"btnOpen"_s)->click();
    // The second window shows the dossier text with its bold, read from the file, and its title
    // shows the file name with the added extension.
    QCOMPARE(other->editor()->toPlainText(), u"文章内容"_s);
    QVERIFY(fontAt(other->editor(), 0).bold());
    QCOMPARE(other->windowTitle(), u"文件编辑 [自存文件.html]"_s);
    // Opening does not store; the window knows the text differs from the stored one.
    QCOMPARE(commendText(Applicant), u"推荐意见"_s);
    // Open writes nothing to the database, yet the opened text counts as an unsaved edit of this
    // window.
    QVERIFY(other->editor()->document()->isModified());
}

// The file written always has the extension of the chosen filter: 意见 becomes 意见.docx or 意见.rtf,
// and a typed extension is not doubled.
void EditorWindowTest::saveAsExportsAfterSave_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("writtenName");
    QTest::newRow("docx") << u"标准Word文件(*.docx)"_s << u"意见.docx"_s << u"意见.docx"_s;
    QTest::newRow("docx, extension added")
        << u"标准Word文件(*.docx)"_s << u"意见"_s << u"意见.docx"_s;
    QTest::newRow("rtf") << u"Word文件(*.rtf)"_s << u"意见.rtf"_s << u"意见.rtf"_s;
    QTest::newRow("rtf, extension added") << u"Word文件(*.rtf)"_s << u"意见"_s << u"意见.rtf"_s;
}

void EditorWindowTest::saveAsExportsAfterSave() {
    QFETCH(QString, filter);
    QFETCH(QString, typedName);
    QFETCH(QString, writtenName);
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    // Braces and a backslash are characters RTF must escape, so the rtf branch looks for \{, \}
    // and \\. Centering shows as \qc and bold as "\b ".
    window->editor()->setHtml(u"<p align=center><b>单位推荐意见</b></p><p>同意{推荐}\\</p>"_s);
    env->prompter.saveFileNames.enqueue(files.filePath(typedName));
    env->prompter.saveFilters.enqueue(filter);
    Child<QToolButton>(window.get(), u"btnSaveAs"_s)->click();

    QVERIFY(env->prompter.messages.isEmpty());
    // The click stores the text first: the two paragraphs come back as plain text joined by a
    // newline.
    QCOMPARE(commendText(Applicant), u"单位推荐意见\n同意{推荐}\\"_s);
    QFile file(files.filePath(writtenName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (writtenName.endsWith(u".docx"_s)) {
        // Opening the file only proved it exists. It is closed before DocxDocument reads it, whose
        // paragraph numbers start at 1.
        file.close();
        const auto document = DocxDocument::open(file.fileName());
        QCOMPARE(document->paragraphCount(), 2);
        QCOMPARE(document->paragraphText(1), u"单位推荐意见"_s);
        QCOMPARE(document->paragraphText(2), u"同意{推荐}\\"_s);
    } else {
        const QByteArray rtf = file.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("\\qc"));
        QVERIFY(rtf.contains("\\b "));
        QVERIFY(rtf.contains("\\{") && rtf.contains("\\}") && rtf.contains("\\\\"));
    }
}

// The chosen folder does not exist. Exactly one error message results, with caption 错误, text
// starting with 存Word文件出错： and an OK button, and no file appears.
void EditorWindowTest::exportFailureIsReported() {
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    const QString name = files.filePath(u"no folder/意见.docx"_s);
    env->prompter.saveFileNames.enqueue(name);
    env->prompter.saveFilters.enqueue(u"标准Word文件(*.docx)"_s);
    Child<QToolButton>(window.get(), u"btnSaveAs"_s)->click();
    QCOMPARE(env->prompter.messages.size(), 1);
    QVERIFY2(env->prompter.messages.first().text.startsWith(u"存Word文件出错："_s),
             qPrintable(env->prompter.messages.first().text));
    QCOMPARE(env->prompter.messages.first().caption, u"错误"_s);
    QCOMPARE(env->prompter.messages.first().flags & 0x0F, BoxFlags::Ok);
    QVERIFY(!QFile::exists(name));
}

// An export the disk refuses part-way (here: files may not grow beyond a few bytes) names
// the cause; nothing is left under the chosen name and a file already there keeps its bytes.
void EditorWindowTest::exportOnAFullDiskLeavesNoFile_data() {
    // Each filter appears twice, once into an empty folder and once over an earlier file; addRow
    // formats the suffix into the row name.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fileThereBefore");
    for (const bool before : {false, true}) {
        const char* const suffix = before ? ", over an earlier file" : "";
        QTest::addRow("docx%s", suffix) << u"标准Word文件(*.docx)"_s << u"意见.docx"_s << before;
        QTest::addRow("rtf%s", suffix) << u"Word文件(*.rtf)"_s << u"意见.rtf"_s << before;
    }
}

void EditorWindowTest::exportOnAFullDiskLeavesNoFile() {
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(bool, fileThereBefore);
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    window->editor()->setHtml(u"<p><b>单位推荐意见</b></p><p>同意推荐。</p>"_s);
    // A folder of its own makes the final listing show only what this export left behind.
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    if (fileThereBefore) {
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // The 14 bytes are written before the limit applies, so the earlier file exists in full.
        earlier.write("earlier export");
    }
    env->prompter.saveFileNames.enqueue(file);
    env->prompter.saveFilters.enqueue(filter);
    {
        // The limit applies only inside the braces; reading the earlier file and listing the
        // folder afterwards run without it. Where sizes can't be limited, the row is skipped.
        const FileSizeLimit limit(32);
        if (!limit.active())
            QSKIP("file sizes cannot be limited here");
        // The export is called directly and takes the queued name and filter.
        window->ExportDocument();
    }
    QCOMPARE(env->prompter.messages.size(), 1);
    const QString message = env->prompter.messages.first().text;
    QVERIFY2(message.startsWith(u"存Word文件出错："_s) && message.size() > 9, qPrintable(message));
    if (fileThereBefore) {
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier export"));
    }
    // An earlier file keeps its name and its bytes. Otherwise the folder is empty, with no partial
    // file and no leftover of any other name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             fileThereBefore ? QStringList{name} : QStringList());
}

// Per the rows: a number is applied as points, letters or zero apply 10 points, and an emptied box
// applies nothing, so the default 12 remains.
void EditorWindowTest::sizeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<double>("points");
    QTest::newRow("number, Enter") << u"14"_s << true << 14.0;
    QTest::newRow("number, leaving the box") << u"20"_s << false << 20.0;
    QTest::newRow("letters") << u"abc"_s << true << 10.0;
    QTest::newRow("letters, leaving the box") << u"大号"_s << false << 10.0;
    QTest::newRow("zero is no size") << u"0"_s << true << 10.0;
    QTest::newRow("empty applies nothing") << QString() << true << 12.0;
}

void EditorWindowTest::sizeBox() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(double, points);
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    // An active window lets focus changes between the box and the editor take effect; the text is
    // selected so the size applies to all of it.
    QApplication::setActiveWindow(window.get());
    window->editor()->selectAll();
    auto* size = Child<QComboBox>(window.get(), u"cmbFontSize"_s);
    size->setFocus();
    // Selecting the box's text makes the insert replace the current size instead of appending to
    // it.
    size->lineEdit()->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(size, Qt::Key_Delete);
    else
        size->lineEdit()->insert(typed);
    if (byEnter) {
        QTest::keyClick(size, Qt::Key_Return);
        // Enter is taken by the box: the editor gets the focus and no new line.
        QCOMPARE(window->editor()->toPlainText(), u"推荐意见"_s);
    } else {
        // Leaving the box is the second way a size gets applied, besides Enter.
        size->lineEdit()->clearFocus();
        window->editor()->setFocus();
    }
    // Positions 0 and 3 are the first and last of the four characters of 推荐意见.
    QCOMPARE(fontAt(window->editor(), 0).pointSizeF(), points);
    QCOMPARE(fontAt(window->editor(), 3).pointSizeF(), points);
    // Only the empty box leaves the document unmodified; letters and zero still apply 10 points
    // and so count as an edit.
    QCOMPARE(window->editor()->document()->isModified(), !typed.isEmpty());
}

void EditorWindowTest::fontDialogAppliesWholeFont() {
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    QTextEdit* editor = window->editor();
    editor->setHtml(u"<p>前<b>粗</b>后</p>"_s);
    QTextCursor cursor(editor->document());
    // Positions 1 to 3 select 粗 (bold) and 后 (plain). After the dialog both must carry the whole
    // chosen font: Courier New, italic, struck out and no longer bold.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QFont chosen(u"Courier New"_s, 100);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    env->prompter.fonts.enqueue(chosen);
    Child<QToolButton>(window.get(), u"btnFont"_s)->click();
    for (int position : {1, 2}) {
        const QFont font = fontAt(editor, position);
        QCOMPARE(font.family(), u"Courier New"_s);
        // The size comes back as 72 points although 100 were chosen.
        QCOMPARE(font.pointSizeF(), 72.0);
        QVERIFY(font.italic() && font.strikeOut() && !font.bold());
    }
    // Position 0 (前) lies outside the selection and keeps the default family.
    QCOMPARE(fontAt(editor, 0).family(), u"Times New Roman"_s);

    // Cancelling the dialog changes nothing.
    editor->document()->setModified(false);
    // Nothing is queued this time, so the dialog yields no font. The flag was cleared just before,
    // so any change would show.
    Child<QToolButton>(window.get(), u"btnFont"_s)->click();
    QVERIFY(!editor->document()->isModified());
}

void EditorWindowTest::caretFeedback() {
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    QTextEdit* editor = window->editor();
    editor->setHtml(u"<p align=right><span style='font-family:Arial;font-size:14pt'>"
                    u"<b><i>AB</i></b></span></p><p>plain</p>"_s);
    auto* bold = Child<QToolButton>(window.get(), u"btnBold"_s);
    auto* italic = Child<QToolButton>(window.get(), u"btnItalic"_s);
    auto* size = Child<QComboBox>(window.get(), u"cmbFontSize"_s);
    auto* font = Child<QFontComboBox>(window.get(), u"cmbFont"_s);
    QTextCursor cursor(editor->document());
    // Position 1 lies inside AB. The bold and italic buttons, the 14-point size and right
    // alignment all follow the character under the caret.
    cursor.setPosition(1);
    editor->setTextCursor(cursor);
    QVERIFY(bold->isChecked() && italic->isChecked());
    QCOMPARE(size->currentText(), u"14"_s);
    QCOMPARE(Child<QToolButton>(window.get(), u"btnRight"_s)->isChecked(), true);
    // The family check runs only where Arial is installed, since the combo lists only installed
    // fonts.
    if (font->findText(u"Arial"_s) >= 0)
        QCOMPARE(font->currentText(), u"Arial"_s);
    // The last block's position plus 2 lands inside plain: not bold, 12 points, aligned left.
    cursor.setPosition(editor->document()->lastBlock().position() + 2);
    editor->setTextCursor(cursor);
    QVERIFY(!bold->isChecked() && !italic->isChecked());
    QCOMPARE(size->currentText(), u"12"_s);
    QCOMPARE(Child<QToolButton>(window.get(), u"btnLeft"_s)->isChecked(), true);
    // Showing the format changed nothing in the text.
    QVERIFY(fontAt(editor, 0).bold());
}

void EditorWindowTest::clipboardCommands() {
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    QApplication::setActiveWindow(window.get());
    QTextEdit* editor = window->editor();
    auto* cut = Child<QToolButton>(window.get(), u"btnCut"_s);
    auto* copy = Child<QToolButton>(window.get(), u"btnCopy"_s);
    auto* paste = Child<QToolButton>(window.get(), u"btnPaste"_s);
    // At opening no clipboard command is enabled, not even paste.
    QVERIFY(!cut->isEnabled() && !copy->isEnabled() && !paste->isEnabled());

    // Ctrl+A selects all, which enables cut and copy; paste stays disabled.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor->textCursor().selectedText(), u"推荐意见"_s);
    QVERIFY(cut->isEnabled() && copy->isEnabled());
    QVERIFY(!paste->isEnabled());
    // The copy key is the window's copy command: it enables 粘贴.
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(paste->isEnabled());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"推荐意见"_s);
    // A collapsed cursor disables cut and copy again.
    editor->moveCursor(QTextCursor::End);
    QVERIFY(!cut->isEnabled() && !copy->isEnabled());
    // Ctrl+P pastes through the window's command, appending the copied text at the end.
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), u"推荐意见推荐意见"_s);

    QTextCursor cursor(editor->document());
    // The cursor starts at 0, so moving to 2 with KeepAnchor selects 推荐, which the cut button then
    // removes and puts on the clipboard.
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    cut->click();
    QCOMPARE(editor->toPlainText(), u"意见推荐意见"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"推荐"_s);
    // The editor's own paste key works as well.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), u"意见推荐意见推荐"_s);
}

void EditorWindowTest::undoStartsDisabled() {
    selectMode(WindowModes::Recommendation);
    const auto window = openEditor();
    QApplication::setActiveWindow(window.get());
    auto* undo = Child<QToolButton>(window.get(), u"btnUndo"_s);
    // The undo button starts disabled, and Ctrl+Z on a fresh load leaves the text. After typing,
    // undo is enabled and removes only the typed 甲.
    QVERIFY(!undo->isEnabled());
    // The loaded text cannot be undone away.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->editor()->toPlainText(), u"推荐意见"_s);
    typeText(*window, u"甲"_s);
    QVERIFY(undo->isEnabled());
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->editor()->toPlainText(), u"推荐意见"_s);
}

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
