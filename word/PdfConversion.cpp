/*
 * Finds LibreOffice's converter and runs it without a window to turn a .docx file into a PDF.
 * FindSoffice returns the program set by SetSofficeProgram when there is one, else searches the
 * PATH and then the usual install places. ConvertToPdf takes that path, converts into a temporary
 * folder and copies the finished PDF to its target. Passing std::nullopt to SetSofficeProgram
 * clears the set program, so FindSoffice searches again.
 */
#include "PdfConversion.h"

#include "WordDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// When this holds a value, even an empty text, FindSoffice returns it without searching.
std::optional<QString> installedProgram;

// Where LibreOffice puts its converter when it is not on the PATH.
QStringList usualPlaces() {
    QStringList places = {
        QStringLiteral("/usr/lib/libreoffice/program/soffice"),
        QStringLiteral("/usr/local/lib/libreoffice/program/soffice"),
        QStringLiteral("/snap/bin/libreoffice"),
        QStringLiteral("/Applications/LibreOffice.app/Contents/MacOS/soffice"),
        QStringLiteral("C:/Program Files/LibreOffice/program/soffice.exe"),
        QStringLiteral("C:/Program Files (x86)/LibreOffice/program/soffice.exe"),
    };
    // Packages from libreoffice.org install into /opt/libreoffice<version>.
    const QStringList versions =
        QDir(QStringLiteral("/opt"))
            .entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name | QDir::Reversed);
    // The folder names are sorted by name, descending, so /opt/libreoffice7.6 is tried before
    // /opt/libreoffice7.5.
    for (const QString& version : versions)
        places << QStringLiteral("/opt/%1/program/soffice").arg(version);
    return places;
}

} // namespace

QString FindSoffice() {
    if (installedProgram)
        return *installedProgram;
    // The PATH is searched before the fixed places, and the first program found is returned.
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    for (const QString& place : usualPlaces()) {
        const QFileInfo program(place);
        // Only an existing executable file counts; a folder or a file that cannot be run at that
        // place is passed over.
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return {};
}

void SetSofficeProgram(std::optional<QString> program) {
    installedProgram = std::move(program);
}

QString NoSofficeMessage() {
    return QStringLiteral("存PDF需要LibreOffice，本机没有安装。请安装LibreOffice后再试："
                          "Debian、Ubuntu等系统可运行“sudo apt-get install "
                          "libreoffice-writer-nogui”，Windows可从www.libreoffice.org下载安装。");
}

void ConvertToPdf(const QString& soffice, const QString& docxPath, const QString& pdfPath,
                  int timeLimitSeconds) {
    QTemporaryDir output;
    if (!output.isValid())
        throw WordError(QStringLiteral("无法建立临时文件夹：%1").arg(output.errorString()));
    // A profile of the program's own, kept between runs so that later conversions start
    // faster; a temporary one when there is no place for it.
    QString profile = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a writable data location, the profile goes inside the temporary folder and is
    // deleted along with it.
    profile = profile.isEmpty() ? output.filePath(QStringLiteral("profile"))
                                : profile + QStringLiteral("/libreoffice-profile");

    QProcess converter;
    converter.setProcessChannelMode(QProcess::MergedChannels);
    // UserInstallation takes a file URL, not a plain path, hence the conversion with QUrl.
    converter.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(profile).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                              QStringLiteral("--outdir"), output.path(), docxPath});
    if (!converter.waitForStarted(30000))
        throw WordError(
            QStringLiteral("LibreOffice（%1）无法启动：%2").arg(soffice, converter.errorString()));
    // The limit is in milliseconds: the default of 120 seconds waits 120000 ms. After kill, a
    // short wait lets the process end before the error is raised.
    if (!converter.waitForFinished(timeLimitSeconds * 1000)) {
        converter.kill();
        converter.waitForFinished(5000);
        throw WordError(
            QStringLiteral("LibreOffice在%1秒内没有转换完，已停止转换").arg(timeLimitSeconds));
    }
    // The converter names its output after the input, less its last suffix: "form.v2.docx" gives
    // "form.v2.pdf".
    const QString made =
        QDir(output.path())
            .filePath(QFileInfo(docxPath).completeBaseName() + QStringLiteral(".pdf"));
    QFile pdf(made);
    // An empty PDF also counts as a failure. Because the channels are merged, the message carries
    // whatever the converter printed.
    if (converter.exitStatus() != QProcess::NormalExit || converter.exitCode() != 0 ||
        !pdf.open(QIODevice::ReadOnly) || pdf.size() == 0)
        throw WordError(QStringLiteral("LibreOffice没有转换成PDF文件：%1")
                            .arg(QString::fromLocal8Bit(converter.readAll()).trimmed()));
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
    // pdfPath as it was.
    QSaveFile target(pdfPath);
    const QByteArray bytes = pdf.readAll();
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
        !target.commit())
        throw WordError(QStringLiteral("文件%1无法写入：%2").arg(pdfPath, target.errorString()));
}
