#pragma once

#include "Unprinted.h"
#include "WordDocument.h"

#include <QString>
#include <functional>

// The "存Word" and "存PDF" commands of the document windows: fill a template from the program
// folder through the window's fill routine, save it as a file the user names and show it.

// Template names, relative to the program folder.
namespace WordTemplates {
inline const QString Summary = QStringLiteral("ModeData/single.docx");
inline const QString Evaluation = QStringLiteral("ModeData/zyps.docx");
inline const QString CompanyIntroduction = QStringLiteral("ModeData/cointrod0.docx");
inline const QString InstitutionIntroduction = QStringLiteral("ModeData/cointrod1.docx");
} // namespace WordTemplates

// The forms as the default file names call them.
namespace DocumentForms {
inline const QString Summary = QStringLiteral("个人情况表");
inline const QString Evaluation = QStringLiteral("评审表");
inline const QString UnitIntroduction = QStringLiteral("单位简介");
} // namespace DocumentForms

// The file name offered for an applicant's document, "<姓名>_<form>": one name for each
// applicant and form, so the documents of colleagues in one folder never overwrite each
// other.
QString DefaultDocumentName(const QString& applicantName, const QString& form);

// What a document window holds of its last "存Word" run: the filled document that was shown
// to the user. Empty when the window opens, after a failed run and after ReleaseWord.
class WordApp {
public:
    bool isEmpty() const { return fileName_.isEmpty(); }
    QString fileName() const { return fileName_; }
    void assign(const QString& fileName) { fileName_ = fileName; }
    void clear() { fileName_.clear(); }

private:
    QString fileName_;
};

// A window's fill routine: writes the window's current values into the open document and
// raises an exception (normally WordError) when a value cannot be written.
using FillRoutine = std::function<void(WordDocument&)>;

// The file name the command writes for the name chosen in the save dialog: a name whose
// extension is ".docx" in any letter case is kept, any other extension is replaced by
// ".DOCX", and a name without one gets ".DOCX".
QString WordFileName(const QString& chosen);

// The same rule for the PDF files of "存PDF", with ".PDF".
QString PdfFileName(const QString& chosen);

enum class DocumentFormat { Word, Pdf };

// One form of the applicant a window shows, ready to be written: its template, the file name
// "存Word" offers, what it will not print and the window's fill routine (valid while the
// window lives).
struct FormDocument {
    QString relativeTemplate;
    QString defaultFileName;
    QList<UnprintedItem> unprinted;
    FillRoutine fill;
    // The colleague whose stored values the form shows because the applicant has none of
    // their own yet; empty when the values are the applicant's.
    QString borrowedFrom = {};
};

// Runs the writing of a document: the empty text when it succeeded, otherwise the cause in
// words (what a WordError, a ConversionError or another exception says).
QString DocumentWriteFailure(const std::function<void()>& write);

// Fills the template (relative to the program folder) and writes the document to fileName
// in the format, the file taking its name only once it is complete; a PDF is converted with
// the soffice program given. Raises WordError or ConversionError naming the cause. This is
// how "存Word" and "存PDF" write, and the forms of several applicants at once.
void WriteFilledDocument(DocumentFormat format, const QString& relativeTemplate,
                         const FillRoutine& fill, const QString& fileName,
                         const QString& soffice = {});

// Runs the whole command. The save dialog starts in the folder the last document was saved
// in. Nothing happens when the dialog is cancelled; a missing template, refusals and
// failures are reported through AskBox with the caption "提示信息". The chosen file is
// written only with the complete filled document: a failure clears wordApp and leaves the
// chosen name as it was. A document saved but not shown says where it is and how to open
// it. A PDF needs LibreOffice: without it the user is told how to install it, before
// anything else.
void MakeDocumentFromTemplate(DocumentFormat format, WordApp& wordApp,
                              const QString& relativeTemplate, const QString& defaultFileName,
                              const FillRoutine& fill);
void MakeWordFromTemplate(WordApp& wordApp, const QString& relativeTemplate,
                          const QString& defaultFileName, const FillRoutine& fill);

// A document window's "存Word" or "存PDF": tells first what the form will not print (and,
// for a PDF, how to install LibreOffice when it is missing). When the user does not go on,
// showPlace receives the first such item and nothing is written.
void MakeFormDocument(DocumentFormat format, WordApp& wordApp, const FormDocument& form,
                      const std::function<void(const UnprintedItem&)>& showPlace);

// The folder the save dialog of the documents starts in: where the last one was saved, else
// the user's documents folder.
QString DocumentFolder();

// Run when a document window closes: forgets the shown document. The program that shows it
// stays open with the user's work; no program is terminated.
void ReleaseWord(WordApp& wordApp);
