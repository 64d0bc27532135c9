/*
 * Tests the step that fills a Word template and saves it, using a scripted prompter and a
 * recording viewer. The tests check the save dialog's default name and filter, the extension rule,
 * the template check, the overwrite question, how failures are reported, and what is left on disk
 * and in the WordApp afterwards. init gives each test a fresh TestEnvironment whose program folder
 * holds the fixture template at ModeData/single.docx, plus an empty output folder. Each test
 * queues its save names and yes/no answers on env->prompter before calling MakeWordFromTemplate.
 * It then reads back the recorded messages, the files, viewer->shown and app.fileName(). cleanup
 * requires that no override cursor is left behind.
 */
#include "WordTemplate.h"
#include "DocxDocument.h"
#include "Fixture.h"
#include "PdfConversion.h"
#include "RecordingDocument.h"
#include "RefusedWrites.h"
#include "SystemInfo.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

namespace {

// Every message box these tests inspect carries this caption.
const QString Caption = QStringLiteral("提示信息");

// Gives empty bytes when the file cannot be opened, so a missing file compares unequal to any
// non-empty content.
QByteArray ReadAll(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written.
bool WriteAll(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Records what the save dialog was opened with, then answers as the scripted prompter does.
class DialogRecorder : public Prompter {
public:
    // The constructor installs the recorder and the destructor restores the inner prompter, so
    // recording lasts only for the recorder's scope; every call is forwarded, so queued answers
    // still apply.
    explicit DialogRecorder(ScriptedPrompter& inner) : inner_(inner) { SetPrompter(this); }
    ~DialogRecorder() override { SetPrompter(&inner_); }

    // offeredName and offeredFilter hold the arguments of the most recent save dialog; later
    // dialogs overwrite them.
    QString offeredName;
    QString offeredFilter;

    int messageBox(const QString& text, const QString& caption, int flags) override {
        return inner_.messageBox(text, caption, flags);
    }
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return inner_.openFileName(caption, folder, filter);
    }
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter,
                         QString* selectedFilter) override {
        // The arguments are recorded before forwarding, so they are kept even when the scripted
        // answer is a cancel.
        offeredName = fileName;
        offeredFilter = filter;
        return inner_.saveFileName(caption, fileName, filter, selectedFilter);
    }
    QString folderName(const QString& caption, const QString& folder) override {
        return inner_.folderName(caption, folder);
    }
    std::optional<QFont> font(const QFont& initial) override { return inner_.font(initial); }

private:
    ScriptedPrompter& inner_;
};

void WriteName(WordDocument& doc) {
    // Paragraph 2 is the one the tests read back to prove that the saved file is the filled copy.
    SetParagraphText(doc, 2, QStringLiteral("张三"));
}

} // namespace

class WordTemplateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void extensionRule_data();
    void extensionRule();
    void missingTemplateIsNamed();
    void cancelledDialogDoesNothing();
    void offersTheTrimmedDefaultNameInTheLastFolder();
    void defaultNames();
    void savedButNotShownSaysWhereItIs();
    void pdfThroughLibreOffice();
    void fillsSavesAndShowsTheChosenFile_data();
    void fillsSavesAndShowsTheChosenFile();
    void refusesToWriteOverTheTemplate_data();
    void refusesToWriteOverTheTemplate();
    void overwriteAnsweredNoLeavesTheFile();
    void overwriteAnsweredYesReplacesTheFile();
    void failureIsReportedAndLeavesTheChosenName_data();
    void failureIsReportedAndLeavesTheChosenName();
    void unwritableTargetIsReported();
    void fullDiskLeavesNoFile_data();
    void fullDiskLeavesNoFile();
    void secondRunReplacesTheShownDocument();
    void releaseForgetsTheShownDocument();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingViewer> viewer;
    QString templatePath;
    QString outputFolder;
};

void WordTemplateTest::init() {
    // Each test gets a fresh environment and viewer, so queues, messages and shown files never
    // carry over from another test.
    env = std::make_unique<TestEnvironment>();
    viewer = std::make_unique<RecordingViewer>();
    QDir(env->programFolder()).mkpath(QStringLiteral("ModeData"));
    templatePath = env->programFolder() + QStringLiteral("ModeData/single.docx");
    // If the fixture cannot be written, QVERIFY inside init fails the current test before its body
    // runs.
    QVERIFY(WriteAll(templatePath, FixtureDocx()));
    outputFolder = env->programFolder() + QStringLiteral("输出/");
    QDir().mkpath(outputFolder);
}

void WordTemplateTest::cleanup() {
    // The busy cursor must be restored on every path, including cancels, refusals and failures.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    viewer.reset();
    env.reset();
}

// The rule as the rows show it: a last extension of docx in any case is kept, and anything else is
// replaced (or added) as upper-case .DOCX. Only the last dot of the file name counts, so
// a.docx.bak becomes a.docx.DOCX, while dots in folder names (with / or \) are ignored.
void WordTemplateTest::extensionRule_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << u"/d/report"_qs << u"/d/report.DOCX"_qs;
    QTest::newRow("other extension") << u"/d/report.txt"_qs << u"/d/report.DOCX"_qs;
    QTest::newRow("old format") << u"/d/report.doc"_qs << u"/d/report.DOCX"_qs;
    QTest::newRow("mixed case kept") << u"/d/report.Docx"_qs << u"/d/report.Docx"_qs;
    QTest::newRow("lower case kept") << u"/d/张三.docx"_qs << u"/d/张三.docx"_qs;
    QTest::newRow("last dot counts") << u"/d/a.docx.bak"_qs << u"/d/a.docx.DOCX"_qs;
    QTest::newRow("trailing dot") << u"/d/report."_qs << u"/d/report.DOCX"_qs;
    QTest::newRow("dot only in the folder") << u"/d.v2/report"_qs << u"/d.v2/report.DOCX"_qs;
    QTest::newRow("backslash folder") << u"C:\\d.v2\\report"_qs << u"C:\\d.v2\\report.DOCX"_qs;
}

void WordTemplateTest::extensionRule() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(WordFileName(chosen), written);
}

void WordTemplateTest::missingTemplateIsNamed() {
    // The template is checked before the dialog, so the queued name is never asked for, nothing is
    // filled and nothing is written.
    QVERIFY(QFile::remove(templatePath));
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    WordApp app;
    bool filled = false;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs,
                         [&](WordDocument&) { filled = true; });
    QVERIFY(env->prompter.dialogCaptions.isEmpty());
    QCOMPARE(env->prompter.texts(),
             QStringList{u"找不到模板文件"_qs + templatePath + u"，无法生成Word文件！"_qs});
    QCOMPARE(env->prompter.messages.first().caption, Caption);
    QVERIFY(!filled);
    QVERIFY(app.isEmpty());
    QVERIFY(QDir(outputFolder).isEmpty());
}

void WordTemplateTest::cancelledDialogDoesNothing() {
    WordApp app;
    // The earlier file name must survive a cancel; with no queued save name, the dialog returns
    // nothing.
    app.assign(u"/earlier/shown.docx"_qs);
    bool filled = false;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs,
                         [&](WordDocument&) { filled = true; });
    QCOMPARE(env->prompter.dialogCaptions.size(), 1);
    QVERIFY(env->prompter.messages.isEmpty());
    QVERIFY(!filled);
    QVERIFY(viewer->shown.isEmpty());
    QCOMPARE(app.fileName(), u"/earlier/shown.docx"_qs);
}

// The dialog offers the trimmed default name in the user's documents folder at first, then
// in the folder the last document went to.
void WordTemplateTest::offersTheTrimmedDefaultNameInTheLastFolder() {
    // The first call has no queued name, so its dialog is cancelled after the recorder has seen
    // the offered name: the documents folder plus the trimmed default. A template given as a
    // relative path with a backslash is also found. After a save into outputFolder, a blank
    // default name offers only that folder.
    DialogRecorder recorder(env->prompter);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    WordApp app;
    MakeWordFromTemplate(app, u"ModeData\\single.docx"_qs, u"  张三_评审表 "_qs,
                         [](WordDocument&) {});
    QCOMPARE(recorder.offeredName, documents + u"/张三_评审表"_qs);
    QCOMPARE(recorder.offeredFilter, u"Word文件(*.docx)"_qs);
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    MakeWordFromTemplate(app, WordTemplates::Summary, u"   "_qs, [](WordDocument&) {});
    QCOMPARE(recorder.offeredName, outputFolder);
}

// The default names of the three documents: one per applicant and form.
void WordTemplateTest::defaultNames() {
    QCOMPARE(DefaultDocumentName(u" 王建国 "_qs, DocumentForms::Summary), u"王建国_个人情况表"_qs);
    QCOMPARE(DefaultDocumentName(u"王建国"_qs, DocumentForms::Evaluation), u"王建国_评审表"_qs);
    QCOMPARE(DefaultDocumentName(u"王建国"_qs, DocumentForms::UnitIntroduction),
             u"王建国_单位简介"_qs);
}

// Saved but not shown: the document stays, and the message says where and how to open it.
void WordTemplateTest::savedButNotShownSaysWhereItIs() {
    // With the viewer failing, the file still stays and app keeps its name; only the message
    // changes, and it gives the path with native separators and only an OK button.
    viewer->succeeds = false;
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    WordApp app;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    const QString file = outputFolder + u"report.DOCX"_qs;
    QCOMPARE(env->prompter.texts(),
             QStringList{u"已保存到"_qs + QDir::toNativeSeparators(file) +
                         u"。本机没有设置打开.docx文件的程序，请用Word或LibreOffice打开。"_qs});
    QCOMPARE(env->prompter.messages.first().flags, BoxFlags::Ok);
    QCOMPARE(DocxDocument::open(file)->paragraphText(2), u"张三"_qs);
    QCOMPARE(app.fileName(), file);
}

// 存PDF without LibreOffice says how to install it and writes nothing; with it the filled
// document is converted, saved under the chosen name and shown.
void WordTemplateTest::pdfThroughLibreOffice() {
    // An empty program forces "no LibreOffice", which is refused before any dialog; the queued
    // name is therefore still there for the second run. nullopt returns to normal lookup.
    SetSofficeProgram(QString());
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    WordApp app;
    MakeDocumentFromTemplate(DocumentFormat::Pdf, app, WordTemplates::Summary, u"张三"_qs,
                             WriteName);
    QCOMPARE(env->prompter.texts(), QStringList{NoSofficeMessage()});
    QVERIFY(NoSofficeMessage().contains(u"libreoffice-writer-nogui"_qs));
    QVERIFY(env->prompter.dialogCaptions.isEmpty());
    SetSofficeProgram(std::nullopt);
    if (FindSoffice().isEmpty())
        QSKIP("LibreOffice is not installed here");
    MakeDocumentFromTemplate(DocumentFormat::Pdf, app, WordTemplates::Summary, u"张三"_qs,
                             WriteName);
    const QString file = outputFolder + u"report.PDF"_qs;
    QCOMPARE(viewer->shown, QStringList{file});
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    // Only the PDF is left; no intermediate .docx remains in the output folder.
    QCOMPARE(QDir(outputFolder).entryList(QDir::Files), QStringList{u"report.PDF"_qs});
}

void WordTemplateTest::fillsSavesAndShowsTheChosenFile_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("report") << u"report"_qs << u"report.DOCX"_qs;
    QTest::newRow("report.Docx") << u"report.Docx"_qs << u"report.Docx"_qs;
    QTest::newRow("report.txt") << u"report.txt"_qs << u"report.DOCX"_qs;
}

void WordTemplateTest::fillsSavesAndShowsTheChosenFile() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // Chosen names are relative to outputFolder and are passed through the same extension rule as
    // extensionRule.
    env->prompter.saveFileNames.enqueue(outputFolder + chosen);
    WordApp app;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);

    const QString file = outputFolder + written;
    QVERIFY(env->prompter.messages.isEmpty());
    // Exactly one file is written, and the template's bytes are unchanged.
    QCOMPARE(QDir(outputFolder).entryList(QDir::Files), QStringList{written});
    QCOMPARE(DocxDocument::open(file)->paragraphText(2), u"张三"_qs);
    QCOMPARE(viewer->shown, QStringList{file});
    QCOMPARE(app.fileName(), file);
    QCOMPARE(ReadAll(templatePath), FixtureDocx());
}

void WordTemplateTest::refusesToWriteOverTheTemplate_data() {
    QTest::addColumn<QString>("relativeChoice");
    QTest::newRow("the same path") << u"ModeData/single.docx"_qs;
    // Another spelling of the same file must not get past the check either.
    QTest::newRow("through the parent folder") << u"ModeData/../ModeData/single.docx"_qs;
    QTest::newRow("doubled separator") << u"ModeData//single.docx"_qs;
}

// The message always shows templatePath as stored, not the spelling that was chosen.
void WordTemplateTest::refusesToWriteOverTheTemplate() {
    QFETCH(QString, relativeChoice);
    env->prompter.saveFileNames.enqueue(env->programFolder() + relativeChoice);
    WordApp app;
    bool filled = false;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs,
                         [&](WordDocument&) { filled = true; });
    QCOMPARE(env->prompter.messages.size(), 1);
    QCOMPARE(env->prompter.messages.first().text,
             u"不能和模板文件"_qs + templatePath + u"同名!"_qs);
    QCOMPARE(env->prompter.messages.first().caption, Caption);
    QCOMPARE(env->prompter.messages.first().flags, BoxFlags::Ok);
    QVERIFY(!filled);
    QVERIFY(viewer->shown.isEmpty());
    QCOMPARE(ReadAll(templatePath), FixtureDocx());
}

void WordTemplateTest::overwriteAnsweredNoLeavesTheFile() {
    const QString file = outputFolder + u"report.DOCX"_qs;
    QVERIFY(WriteAll(file, "earlier document"));
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    // With No as the answer, the fill is never run and the earlier bytes stay; the busy cursor
    // must be gone on this early return too.
    env->prompter.answers.enqueue(BoxAnswer::No);
    WordApp app;
    bool filled = false;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs,
                         [&](WordDocument&) { filled = true; });
    QCOMPARE(env->prompter.messages.size(), 1);
    QCOMPARE(env->prompter.messages.first().text, u"文件"_qs + file + u"已存在，是否覆盖！"_qs);
    QCOMPARE(env->prompter.messages.first().caption, Caption);
    QCOMPARE(env->prompter.messages.first().flags, BoxFlags::YesNo);
    QCOMPARE(ReadAll(file), QByteArray("earlier document"));
    QVERIFY(!filled);
    QVERIFY(viewer->shown.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void WordTemplateTest::overwriteAnsweredYesReplacesTheFile() {
    const QString file = outputFolder + u"report.DOCX"_qs;
    QVERIFY(WriteAll(file, "earlier document"));
    // The chosen name already has .DOCX, so the rule leaves it alone and the overwrite question
    // refers to the same file.
    env->prompter.saveFileNames.enqueue(file);
    env->prompter.answers.enqueue(BoxAnswer::Yes);
    WordApp app;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    QCOMPARE(env->prompter.messages.size(), 1);
    QCOMPARE(DocxDocument::open(file)->paragraphText(2), u"张三"_qs);
    QCOMPARE(viewer->shown, QStringList{file});
}

void WordTemplateTest::failureIsReportedAndLeavesTheChosenName_data() {
    // In every row the filled copy is not kept: a new name is left absent, and a file the user
    // agreed to overwrite keeps its earlier bytes.
    QTest::addColumn<FillRoutine>("fill");
    QTest::addColumn<bool>("viewerWorks");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("filledCopyKept");
    QTest::addColumn<bool>("fileThereBefore");

    // Paragraph 2 is written before the out-of-range ordinal fails, so a half-filled document
    // exists before the error; the cause reports the ordinal and the template's 16 paragraphs.
    const FillRoutine ordinalMissing = [](WordDocument& doc) {
        SetParagraphText(doc, 2, u"写了一半"_qs);
        SetParagraphText(doc, 478, u"x"_qs);
    };
    QTest::newRow("ordinal the template does not have")
        << ordinalMissing << true << u"文档中没有第478段（共16段）"_qs << false << false;
    QTest::newRow("ordinal missing, file the user agreed to overwrite")
        << ordinalMissing << true << u"文档中没有第478段（共16段）"_qs << false << true;
    QTest::newRow("end of a table row")
        << FillRoutine([](WordDocument& doc) { SetParagraphText(doc, 5, u"x"_qs); }) << true
        << u"文档的第5段是表格行的结束标记，不能写入"_qs << false << false;
    // The exception's what() text becomes the cause word for word.
    QTest::newRow("any other error of the fill routine")
        << FillRoutine([](WordDocument&) { throw std::runtime_error("grid gone"); }) << true
        << u"grid gone"_qs << false << true;
}

void WordTemplateTest::failureIsReportedAndLeavesTheChosenName() {
    QFETCH(FillRoutine, fill);
    QFETCH(bool, viewerWorks);
    QFETCH(QString, cause);
    QFETCH(bool, filledCopyKept);
    QFETCH(bool, fileThereBefore);
    viewer->succeeds = viewerWorks;
    const QString file = outputFolder + u"report.DOCX"_qs;
    if (fileThereBefore) {
        QVERIFY(WriteAll(file, "earlier document"));
        env->prompter.answers.enqueue(BoxAnswer::Yes);
    }
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    WordApp app;
    // A previously shown file is set first, so the test proves that a failure empties the app
    // instead of keeping the old name.
    app.assign(u"/earlier/shown.docx"_qs);
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, fill);

    // The last message is used because the overwrite question, when there is one, comes first.
    const auto& report = env->prompter.messages.last();
    QCOMPARE(report.text, u"生成Word文件"_qs + file + u"失败："_qs + cause);
    QCOMPARE(report.caption, Caption);
    QCOMPARE(report.flags, BoxFlags::Ok);
    QVERIFY(app.isEmpty());
    if (filledCopyKept)
        QCOMPARE(DocxDocument::open(file)->paragraphText(2), u"张三"_qs);
    else if (fileThereBefore)
        QCOMPARE(ReadAll(file), QByteArray("earlier document"));
    else
        QVERIFY(!QFileInfo::exists(file));
    // No temporary file is left beside it.
    QCOMPARE(QDir(outputFolder).entryList(QDir::Files),
             QFileInfo::exists(file) ? QStringList{u"report.DOCX"_qs} : QStringList());
}

void WordTemplateTest::unwritableTargetIsReported() {
    // The parent folder does not exist, so the write fails; the message must contain the path, and
    // the app ends up empty.
    const QString file = outputFolder + u"没有的文件夹/report.DOCX"_qs;
    env->prompter.saveFileNames.enqueue(file);
    WordApp app;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    QCOMPARE(env->prompter.messages.size(), 1);
    QVERIFY2(env->prompter.messages.first().text.contains(u"文件"_qs + file + u"无法写入"_qs),
             qPrintable(env->prompter.messages.first().text));
    QCOMPARE(env->prompter.messages.first().caption, Caption);
    QVERIFY(viewer->shown.isEmpty());
    QVERIFY(app.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
}

// A disk that refuses the document part-way (here: files may not grow beyond a few bytes,
// so even a document that fits in the write buffer fails when it is flushed) is reported with
// its cause; nothing is left under the chosen name, a file the user agreed to overwrite keeps
// its bytes, and nothing is shown.
void WordTemplateTest::fullDiskLeavesNoFile_data() {
    QTest::addColumn<bool>("fileThereBefore");
    QTest::newRow("new file") << false;
    QTest::newRow("file the user agreed to overwrite") << true;
}

void WordTemplateTest::fullDiskLeavesNoFile() {
    QFETCH(bool, fileThereBefore);
    const QString file = outputFolder + u"report.DOCX"_qs;
    if (fileThereBefore) {
        QVERIFY(WriteAll(file, "earlier document"));
        env->prompter.answers.enqueue(BoxAnswer::Yes);
    }
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    WordApp app;
    {
        // The limit applies only inside this block, so the checks below can still read files
        // normally.
        const FileSizeLimit limit(64);
        if (!limit.active())
            QSKIP("file sizes cannot be limited here");
        MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    }
    // Two messages when an overwrite question came before the failure report.
    QCOMPARE(env->prompter.messages.size(), fileThereBefore ? 2 : 1);
    const QString report = env->prompter.messages.last().text;
    const QString start = u"生成Word文件"_qs + file + u"失败：文件"_qs + file + u"无法写入："_qs;
    // The report must be longer than the prefix, which shows that the disk's own cause follows
    // 无法写入：.
    QVERIFY2(report.startsWith(start) && report.size() > start.size(), qPrintable(report));
    QVERIFY(viewer->shown.isEmpty());
    QVERIFY(app.isEmpty());
    if (fileThereBefore)
        QCOMPARE(ReadAll(file), QByteArray("earlier document"));
    QCOMPARE(QDir(outputFolder).entryList(QDir::Files),
             fileThereBefore ? QStringList{u"report.DOCX"_qs} : QStringList());
}

void WordTemplateTest::secondRunReplacesTheShownDocument() {
    env->prompter.saveFileNames.enqueue(outputFolder + u"first"_qs);
    env->prompter.saveFileNames.enqueue(outputFolder + u"second"_qs);
    WordApp app;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    // Both runs are shown in order, and app holds only the second file.
    QCOMPARE(viewer->shown,
             (QStringList{outputFolder + u"first.DOCX"_qs, outputFolder + u"second.DOCX"_qs}));
    QCOMPARE(app.fileName(), outputFolder + u"second.DOCX"_qs);
}

void WordTemplateTest::releaseForgetsTheShownDocument() {
    env->prompter.saveFileNames.enqueue(outputFolder + u"report"_qs);
    WordApp app;
    MakeWordFromTemplate(app, WordTemplates::Summary, u"张三"_qs, WriteName);
    QVERIFY(!app.isEmpty());
    // Releasing empties the app, but the file on disk is left untouched.
    ReleaseWord(app);
    QVERIFY(app.isEmpty());
    // The shown document is the user's now; closing the window leaves it alone.
    QCOMPARE(DocxDocument::open(outputFolder + u"report.DOCX"_qs)->paragraphText(2), u"张三"_qs);
}

QTEST_MAIN(WordTemplateTest)
#include "WordTemplateTest.moc"
