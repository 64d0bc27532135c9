#include "WordTemplate.h"

#include "BusyCursor.h"
#include "DocumentViewer.h"
#include "DocxDocument.h"
#include "Helpers.h"
#include "PdfConversion.h"
#include "Prompter.h"
#include "SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

namespace {

const QString Caption = QStringLiteral("提示信息");
const QString FolderSection = QStringLiteral("worddocument");
const QString FolderValue = QStringLiteral("Outpath");

// The chosen name with the extension: kept when it has it in any letter case, else replacing
// any other extension or appended.
QString withExtension(const QString& chosen, const QString& extension) {
    const qsizetype separator =
        std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    if (dot > separator) {
        if (chosen.mid(dot).toUpper() == extension)
            return chosen;
        return chosen.left(dot) + extension;
    }
    return chosen + extension;
}

// The template's full path: the relative name under the program folder.
QString TemplatePath(const QString& relativeTemplate) {
    QString relative = relativeTemplate;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProgramFile(relative);
}

// Whether writing to fileName would write over the template: the same text, or, for a file
// that exists, the same file reached by another spelling of its path.
bool IsTemplateFile(const QString& templatePath, const QString& fileName) {
    if (templatePath == fileName)
        return true;
    const QFileInfo target(fileName);
    return target.exists() &&
           target.canonicalFilePath() == QFileInfo(templatePath).canonicalFilePath();
}

} // namespace

void WriteFilledDocument(DocumentFormat format, const QString& relativeTemplate,
                         const FillRoutine& fill, const QString& fileName, const QString& soffice) {
    // The template is filled in memory; the file is written under a temporary name beside
    // its own and takes its name only once complete.
    std::unique_ptr<DocxDocument> document = DocxDocument::open(TemplatePath(relativeTemplate));
    fill(*document);
    if (format == DocumentFormat::Word) {
        document->saveAs(fileName);
        return;
    }
    // The PDF through a Word file in a temporary folder.
    QTemporaryDir work;
    if (!work.isValid())
        throw WordError(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
    const QString docx =
        work.filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".docx"));
    document->saveAs(docx);
    ConvertToPdf(soffice, docx, fileName);
}

QString DocumentWriteFailure(const std::function<void()>& write) {
    try {
        write();
        return {};
    } catch (const WordError& e) {
        return e.message();
    } catch (const ConversionError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

QString WordFileName(const QString& chosen) {
    return withExtension(chosen, QStringLiteral(".DOCX"));
}

QString PdfFileName(const QString& chosen) {
    return withExtension(chosen, QStringLiteral(".PDF"));
}

QString DefaultDocumentName(const QString& applicantName, const QString& form) {
    return applicantName.trimmed() + QLatin1Char('_') + form;
}

QString DocumentFolder() {
    QString folder = ReadSetting(SettingsKey, FolderSection, FolderValue, QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void MakeWordFromTemplate(WordApp& wordApp, const QString& relativeTemplate,
                          const QString& defaultFileName, const FillRoutine& fill) {
    MakeDocumentFromTemplate(DocumentFormat::Word, wordApp, relativeTemplate, defaultFileName,
                             fill);
}

void MakeDocumentFromTemplate(DocumentFormat format, WordApp& wordApp,
                              const QString& relativeTemplate, const QString& defaultFileName,
                              const FillRoutine& fill) {
    const bool pdf = format == DocumentFormat::Pdf;
    const QString defaultName = defaultFileName.trimmed();
    const QString templatePath = TemplatePath(relativeTemplate);
    const QString kind = pdf ? QStringLiteral("PDF") : QStringLiteral("Word");
    if (!QFileInfo(templatePath).isFile()) {
        AskBox(QStringLiteral("找不到模板文件") + templatePath +
                   QStringLiteral("，无法生成%1文件！").arg(kind),
               Caption, BoxFlags::Ok);
        return;
    }
    const QString soffice = pdf ? FindSoffice() : QString();
    if (pdf && soffice.isEmpty()) {
        AskBox(NoSofficeMessage(), Caption, BoxFlags::Ok);
        return;
    }

    Prompter* prompter = CurrentPrompter();
    if (!prompter)
        return;
    const QString chosen = prompter->saveFileName(
        QString(), DocumentFolder() + defaultName,
        pdf ? QStringLiteral("PDF文件(*.pdf)") : QStringLiteral("Word文件(*.docx)"), nullptr);
    if (chosen.isEmpty())
        return;

    std::optional<BusyCursor> busy(std::in_place);
    const QString fileName = pdf ? PdfFileName(chosen) : WordFileName(chosen);
    if (IsTemplateFile(templatePath, fileName)) {
        busy.reset();
        AskBox(QStringLiteral("不能和模板文件") + templatePath + QStringLiteral("同名!"), Caption,
               BoxFlags::Ok);
        return;
    }
    if (QFileInfo::exists(fileName)) {
        busy.reset();
        const int answer =
            AskBox(QStringLiteral("文件") + fileName + QStringLiteral("已存在，是否覆盖！"),
                   Caption, BoxFlags::YesNo);
        if (answer != BoxAnswer::Yes)
            return;
        busy.emplace();
    }

    // From here on a run replaces whatever document the window showed before.
    wordApp.clear();
    // A failed run leaves nothing under the chosen name, and a file the user agreed to
    // overwrite stays as it was.
    const QString cause = DocumentWriteFailure(
        [&] { WriteFilledDocument(format, relativeTemplate, fill, fileName, soffice); });
    if (cause.isEmpty()) {
        WriteSetting(SettingsKey, FolderSection, FolderValue, QFileInfo(fileName).absolutePath());
        wordApp.assign(fileName);
        if (!CurrentDocumentViewer().show(fileName)) {
            busy.reset();
            // The desktop names no program for the file: say so, without claiming that none
            // is installed (LibreOffice may well be, for 存PDF).
            AskBox(pdf ? QStringLiteral("已保存到%1。本机没有设置打开.pdf文件的程序，"
                                        "请用PDF阅读器打开。")
                             .arg(QDir::toNativeSeparators(fileName))
                       : QStringLiteral("已保存到%1。本机没有设置打开.docx文件的程序，"
                                        "请用Word或LibreOffice打开。")
                             .arg(QDir::toNativeSeparators(fileName)),
                   Caption, BoxFlags::Ok);
        }
        return;
    }
    wordApp.clear();
    busy.reset();
    AskBox(QStringLiteral("生成%1文件%2失败：%3").arg(kind, fileName, cause), Caption,
           BoxFlags::Ok);
}

void MakeFormDocument(DocumentFormat format, WordApp& wordApp, const FormDocument& form,
                      const std::function<void(const UnprintedItem&)>& showPlace) {
    if (format == DocumentFormat::Pdf && FindSoffice().isEmpty()) {
        AskBox(NoSofficeMessage(), Caption, BoxFlags::Ok);
        return;
    }
    if (!ConfirmUnprinted(form.unprinted)) {
        showPlace(form.unprinted.first());
        return;
    }
    MakeDocumentFromTemplate(format, wordApp, form.relativeTemplate, form.defaultFileName,
                             form.fill);
}

void ReleaseWord(WordApp& wordApp) {
    wordApp.clear();
}
