/*
 * Writes every chosen applicant's forms in one run. ReadApplicants fixes each applicant's name and
 * folder. PlannedFiles lists the paths the forms are expected to get. WriteForms loads the form
 * windows in Forms() order and writes a Word file and an optional PDF for each, collecting lines
 * into an Outcome, and Report turns that Outcome into the closing message. The form windows read
 * the shared CurrentId, UnitIntroHandover and WindowMode. WriteForms sets the first two per
 * applicant and WriteForm sets the mode per form before loading; scoped rollbacks put all three
 * back afterwards.
 */
#include "FormBatch.h"

#include "Helpers.h"
#include "OperationProgress.h"
#include "PdfConversion.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "WordDocument.h"
#include "WordTemplate.h"
#include "frmcointrod.h"
#include "frmps.h"
#include "frmsingle.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <memory>

namespace FormBatch {
namespace {

// A form window loaded for the applicant CurrentId, and its document.
struct LoadedForm {
    std::unique_ptr<QWidget> window;
    FormDocument document;
};

// The window is built at this call, so CurrentId, UnitIntroHandover and WindowMode must already
// hold this applicant's values. The window is handed back beside its document rather than
// destroyed here.
template <class Window> LoadedForm Load() {
    auto window = std::make_unique<Window>();
    FormDocument document = window->formDocument();
    return {std::move(window), std::move(document)};
}

// The three forms in the order they are written: what the user calls each, the window mode
// its window is opened with, and how it is loaded.
struct FormShape {
    QString form;
    quint8 mode;
    LoadedForm (*load)();
};

// Built once, on first use. Its order is the order in which WriteForms writes the forms and
// PlannedFiles lists them.
const QList<FormShape>& Forms() {
    static const QList<FormShape> forms = {
        {DocumentForms::Summary, WindowModes::Summary, &Load<Tfrm_single>},
        {DocumentForms::Evaluation, WindowModes::Evaluation, &Load<Tfrm_ps>},
        {DocumentForms::UnitIntroduction, WindowModes::UnitIntro, &Load<Tfrm_cointrod>},
    };
    return forms;
}

// The text as a file or folder name: characters no file system takes become "_".
QString FileNamePart(const QString& text) {
    // Matches backslash, slash, colon, asterisk, question mark, double quote, angle brackets, bar
    // and control characters. For example, " a/b:c " becomes "a_b_c".
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = text.trimmed();
    name.replace(unfit, QStringLiteral("_"));
    // A blank or whitespace-only text gives "_", so a name is never empty and a path never ends at
    // the chosen folder itself.
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString WordFile(const Applicant& applicant, const QString& defaultFileName) {
    // The file sits directly in the applicant's folder. Its default name is made fit for the file
    // system before WordFileName turns it into the file's name.
    return applicant.folder + QLatin1Char('/') + WordFileName(FileNamePart(defaultFileName));
}

// What the dossier hands to the unit introduction it opens, from the stored dossier.
TUnitIntroHandover StoredHandover(const QString& id) {
    // Reads the unit category and, through the stored index into t_dwxz, the unit nature's name
    // from the applicant's t_grzl row. A failed query or a missing row gives a default-constructed
    // handover.
    TDataPacket packet;
    if (!OpenQuery(SelectSql(QStringLiteral("f_dwlb,(select f_name from t_dwxz where "
                                            "t_dwxz.f_index=t_grzl.f_dwxz) as f_dwxzname"),
                             QStringLiteral("t_grzl"),
                             QStringLiteral(" and f_id=") + QuotedValue(id)),
                   packet))
        return {};
    TCustomRecordSet row;
    row.SetData(packet);
    if (row.IsEmpty())
        return {};
    return UnitIntroHandoverFor(row.FieldByName(QStringLiteral("f_dwlb")).AsString(),
                                row.FieldByName(QStringLiteral("f_dwxzname")).AsString());
}

// Writes one form of the applicant: the Word file, then its PDF.
void WriteForm(const FormShape& shape, const Applicant& applicant, const QString& soffice,
               QStringList& files, Outcome& outcome) {
    // Set before the window is loaded, so it opens in this form's mode. It is restored when
    // WriteForm returns or throws.
    const QScopedValueRollback<quint8> mode(WindowMode, shape.mode);
    const LoadedForm loaded = shape.load();
    for (const UnprintedItem& item : loaded.document.unprinted)
        outcome.unprinted << QStringLiteral("%1 %2：%3").arg(applicant.name, shape.form, item.text);
    // A form showing a colleague's values has not been looked at for this applicant.
    if (!loaded.document.borrowedFrom.isEmpty())
        outcome.borrowed << QStringLiteral("%1：印的是同一工作单位%2的%3")
                                .arg(applicant.name, loaded.document.borrowedFrom, shape.form);
    const QString wordFile = WordFile(applicant, loaded.document.defaultFileName);
    // An empty returned text means success; anything else is the cause, listed under failed. Each
    // file name is appended only after its write call returns.
    const QString cause = DocumentWriteFailure([&] {
        WriteFilledDocument(DocumentFormat::Word, loaded.document.relativeTemplate,
                            loaded.document.fill, wordFile);
        files << QFileInfo(wordFile).fileName();
        // An empty soffice means no converter, so only the Word file is written.
        if (!soffice.isEmpty()) {
            ConvertToPdf(soffice, wordFile, PdfFileName(wordFile));
            files << QFileInfo(PdfFileName(wordFile)).fileName();
        }
    });
    if (!cause.isEmpty())
        outcome.failed << QStringLiteral("%1 %2：%3").arg(applicant.name, shape.form, cause);
}

} // namespace

// Makes two passes. The first reads the name and card number for each id, skipping ids whose query
// fails or finds no row. cardIds grows in step with applicants, so index k matches in the second
// pass, which names the folders.
QList<Applicant> ReadApplicants(const QStringList& ids, const QString& folder) {
    QList<Applicant> applicants;
    QStringList cardIds;
    for (const QString& id : ids) {
        TDataPacket packet;
        if (!OpenQuery(SelectSql(QStringLiteral("f_name,f_cardid"), QStringLiteral("t_grzl"),
                                 QStringLiteral(" and f_id=") + QuotedValue(id)),
                       packet))
            continue;
        TCustomRecordSet row;
        row.SetData(packet);
        if (row.IsEmpty())
            continue;
        applicants.append({id, row.FieldByName(QStringLiteral("f_name")).AsString().trimmed(), {}});
        cardIds << row.FieldByName(QStringLiteral("f_cardid")).AsString().trimmed();
    }
    const QString base = QDir::fromNativeSeparators(folder);
    for (qsizetype k = 0; k < applicants.size(); ++k) {
        Applicant& applicant = applicants[k];
        // Counts every applicant with this name, itself included, so a count above one means a
        // shared name. For example, two applicants named A with cards 1 and 2 get folders A_1 and
        // A_2, while a lone B keeps B.
        const bool shared =
            std::count_if(applicants.cbegin(), applicants.cend(),
                          [&](const Applicant& other) { return other.name == applicant.name; }) > 1;
        const QString name =
            shared ? applicant.name + QLatin1Char('_') + cardIds.at(k) : applicant.name;
        applicant.folder = base + QLatin1Char('/') + FileNamePart(name);
    }
    return applicants;
}

// Names the files from DefaultDocumentName without loading any window, so the shared globals are
// left untouched.
QStringList PlannedFiles(const Applicant& applicant, bool pdf) {
    QStringList files;
    for (const FormShape& shape : Forms()) {
        const QString wordFile =
            WordFile(applicant, DefaultDocumentName(applicant.name, shape.form));
        files << wordFile;
        if (pdf)
            files << PdfFileName(wordFile);
    }
    return files;
}

Outcome WriteForms(const QList<Applicant>& applicants, const QString& soffice) {
    // Restored on return, because the loop below overwrites the shown applicant and the handover
    // for each applicant.
    const QScopedValueRollback<QString> shown(CurrentId);
    const QScopedValueRollback<TUnitIntroHandover> handover(UnitIntroHandover);
    Outcome outcome;
    // Counts forms, not applicants. For example, 3 applicants with 3 forms each give 9 steps.
    const qint64 total = applicants.size() * Forms().size();
    OperationProgress progress(QStringLiteral("生成表格"), total);
    qint64 done = 0;
    for (const Applicant& applicant : applicants) {
        QStringList files;
        try {
            // An applicant whose folder cannot be made is skipped, but done still advances past
            // its forms so later counts stay right. For example, if the second of three fails,
            // done goes from 3 to 6 and the third starts at step 7.
            if (!QDir().mkpath(applicant.folder)) {
                outcome.failed << QStringLiteral("%1：无法建立文件夹%2")
                                      .arg(applicant.name,
                                           QDir::toNativeSeparators(applicant.folder));
                done += Forms().size();
                continue;
            }
            CurrentId = applicant.id;
            // Read from the stored dossier, so the unit introduction window gets this applicant's
            // handover rather than the last one shown.
            UnitIntroHandover = StoredHandover(applicant.id);
            for (const FormShape& shape : Forms()) {
                progress.step(done, QStringLiteral("第%1/%2份  %3：%4")
                                        .arg(done + 1)
                                        .arg(total)
                                        .arg(applicant.name, shape.form));
                WriteForm(shape, applicant, soffice, files, outcome);
                ++done;
            }
        } catch (const OperationCancelled&) {
            // Ends this applicant's remaining forms. The files it already wrote are still listed
            // below before the loop breaks.
            outcome.cancelled = true;
        }
        if (!files.isEmpty())
            outcome.written << applicant.name + QStringLiteral("：") +
                                   files.join(QStringLiteral("、"));
        if (outcome.cancelled)
            break;
    }
    return outcome;
}

QString Report(const Outcome& outcome, const QString& folder, bool pdf) {
    QStringList lines;
    lines << (outcome.cancelled ? QStringLiteral("生成表格已取消，已写出的文件都是完整的。")
                                : QStringLiteral("生成表格完成。"))
          << QStringLiteral("保存位置：") + QDir::toNativeSeparators(folder);
    if (!pdf)
        lines << QStringLiteral("本机没有安装LibreOffice，只生成了Word文件。");
    // Leaves out a section with no lines, title and all.
    const auto section = [&lines](const QString& title, const QStringList& items) {
        if (items.isEmpty())
            return;
        lines << QString() << title;
        lines << items;
    };
    section(QStringLiteral("已生成："), outcome.written);
    section(QStringLiteral("以下内容不会出现在表格中："), outcome.unprinted);
    section(QStringLiteral("未能生成："), outcome.failed);
    section(QStringLiteral("以下申报人没有保存单位简介，请核对后在单位简介中保存："),
            outcome.borrowed);
    // Added only when neither written nor failed has any line.
    if (outcome.written.isEmpty() && outcome.failed.isEmpty())
        lines << QString() << QStringLiteral("没有生成任何文件。");
    return lines.join(QLatin1Char('\n'));
}

} // namespace FormBatch
