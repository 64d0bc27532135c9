#pragma once

#include "SaveVersions.h"
#include "SummaryForm.h"
#include "WordTemplate.h"

#include <QDialog>
#include <QStringList>

class OptionalDateBox;
class SavedLabel;
class EditableListGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TCustomRecordSet;
class TDbConnect;

// The personal summary table of the applicant CurrentId for LoginYear, on eight sheets: the
// personal data, education and works as the dossier stored them (read-only), and what is
// entered only here: the accounting work history, the duties, professional awards, rewards
// and punishments, the appraisals of the last five years and the public notice. "存Word"
// fills the printed summary form.
class Tfrm_single : public QDialog {
    Q_OBJECT
public:
    // Sheet numbers of the page control.
    enum Sheet { Personal, WorkHistory, Duties, Awards, Works, Rewards, Appraisal, Notice };

    explicit Tfrm_single(QWidget* parent = nullptr);
    ~Tfrm_single() override;

    void LoadSummary();
    // Stores every sheet in one transaction. Rows whose dates are no dates are left out;
    // when the engine refuses, nothing is stored. True when everything was stored;
    // otherwise one message has named what was not and why, and the window keeps its
    // marks and stays marked as changed.
    bool SaveSummary();
    // The education line of the applicant's t_edu rows, in their order.
    static QString EducationLine(TCustomRecordSet& rows);

    bool isDirty() const { return Dirty; }
    const WordApp& wordApp() const { return WordApp_; }
    // The summary as "存Word" writes it.
    FormDocument formDocument() const;

public Q_SLOTS:
    void c_saveClick();
    void c_tolexitClick();
    void rzpgChange(int sheet);
    void tbutaddClick();
    void TbutdelClick();
    void tbutcutClick();
    void tbutcopyClick();
    void tbutpasteClick();
    void tbutsaveasClick();
    void tbutsavepdfClick();
    void ActionList2Update();
    void dxBursarEdited(int row);
    void dxrewEdited(int row);

    // Closing by 退出, the close box or Escape runs the close question first.
    void reject() override;

private:
    // The version of the applicant's summary data this window shows.
    ShownSaveVersion version_{SaveParts::Summary};
    void makeDocument(DocumentFormat format);
    friend void FillSummaryDocument(const Tfrm_single& window, class WordDocument& document);
    friend SummaryForm::Values SummaryValues(const Tfrm_single& window);

    void buildUi();
    QWidget* buildToolBar();
    QWidget* buildPersonalSheet();
    QWidget* buildListSheet(EditableListGrid* grid, const QString& note);
    QWidget* buildTextSheet(QTextEdit* box, const QString& note);
    QWidget* buildRewardsSheet();
    QWidget* buildAppraisalSheet();
    QWidget* buildNoticeSheet();

    void loadApplicant();
    void loadAppraisals();
    // Closing: asks "是否保存" when something is unsaved; false when the window stays open
    // because the save it asked for did not store everything.
    bool FormCloseQuery();
    // The grid of sheet 1 or 3, nullptr on other sheets.
    EditableListGrid* currentListGrid() const;
    // The rich-text box of sheet 2 or 5, nullptr on other sheets.
    QTextEdit* currentTextBox() const;
    // The parts of a save, each written inside the save's transaction. A free text box goes
    // into its t_grzl column with apostrophes as "’".
    void writeTextBox(TDbConnect& connection, QTextEdit* box, const QString& column);
    void writeAppraisals(TDbConnect& connection);
    void writeNotice(TDbConnect& connection);

    bool Dirty = false;
    WordApp WordApp_;

    QTabWidget* rzpg = nullptr;
    QToolButton* tbutadd = nullptr;
    QToolButton* Tbutdel = nullptr;
    QToolButton* tbutcut = nullptr;
    QToolButton* tbutcopy = nullptr;
    QToolButton* tbutpaste = nullptr;

    QLineEdit* edtname = nullptr;
    QLineEdit* edtsex = nullptr;
    QLineEdit* edtborntime = nullptr;
    QLineEdit* edtcard = nullptr;
    QLineEdit* edtarea = nullptr;
    QLineEdit* edtpg = nullptr;
    QLineEdit* edtworkdw = nullptr;
    QLineEdit* edtworktime = nullptr;
    QLineEdit* edtnowzc = nullptr;
    QLineEdit* edtzctime = nullptr;
    QLineEdit* edtnowbus = nullptr;
    QLineEdit* edtbustime = nullptr;
    QLineEdit* edtresult = nullptr;
    QLineEdit* edtyear1 = nullptr;
    QLineEdit* edtmonth1 = nullptr;
    QLineEdit* edtyear2 = nullptr;
    QLineEdit* edtmonth2 = nullptr;
    QLabel* labedu = nullptr;

    EditableListGrid* dxbursar = nullptr;
    EditableListGrid* dxrew = nullptr;
    EditableListGrid* dxsubject = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QTextEdit* redtofficething = nullptr;
    QComboBox* cmbispunished = nullptr;
    QTextEdit* redtrewandpun = nullptr;

    QList<QComboBox*> cmbyear; // cmbyear1 .. cmbyear5; the Tag is the property "Tag"
    QList<QComboBox*> cmbdj;   // cmbdj1 .. cmbdj5

    SavedLabel* labSaved = nullptr;
    OptionalDateBox* dtpgsstart = nullptr;
    OptionalDateBox* dtpgsend = nullptr;
    OptionalDateBox* dtpgstime = nullptr;
    QLineEdit* edtgsposition = nullptr;
    QLineEdit* edtgsdw = nullptr;
};

// Writes the window's values as they stand on screen into the summary form.
void FillSummaryDocument(const Tfrm_single& window, WordDocument& document);
// The window's values (saved or not) the form is filled from, for the list of what it will not
// print.
SummaryForm::Values SummaryValues(const Tfrm_single& window);
