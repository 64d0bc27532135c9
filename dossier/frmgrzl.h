#pragma once

#include "DossierCompleteness.h"
#include "RecordSetCustom.h"
#include "SaveVersions.h"

#include <QDialog>
#include <QStringList>

class DateBox;
class OptionalDateBox;
class SavedLabel;
class FlatGrid;
class NumericEdit;
class PopupEdit;
class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// The dossier window: the basic data of one applicant of the login year with education,
// works and the accounting-case title; it validates them, writes them into the applicant
// tables and opens the other sheets of the same applicant.
class Tfrm_grzl : public QDialog {
    Q_OBJECT
public:
    // The 36 t_grzl columns in the order of the select, the insert, the update and
    // FieldValues.
    static const QStringList ApplicantColumns;
    // What the year's list holds of every applicant: the identifier and what the search and the
    // uniqueness check read; the shown applicant's columns are read when it is shown.
    static const QStringList ListColumns;

    explicit Tfrm_grzl(QWidget* parent = nullptr);
    ~Tfrm_grzl() override;

    // Record lifecycle.
    void ShowApplicant();
    void ClearDossier();
    // A new dossier of a colleague: as ClearDossier, keeping the shown employer (area,
    // department, unit category and nature, work unit, address, postal code, office
    // telephone, employer grade) and clearing everything personal.
    void ClearDossierKeepingEmployer();
    // Validates and writes the basic data, the companion row, the case title, the
    // education and the works in one transaction: all of it is stored or none. A failure is
    // reported with its cause and leaves the window as it was; true when all was stored.
    bool SaveDossier(int mode);
    void CollectFields(int mode);
    void SyncListRow(int mode);
    void SetNavState(int state);
    // The save's parts, each on the save's connection; they raise DatabaseError.
    void EnsureOtherRow(TDbConnect& connection);
    void SaveCaseTitle(TDbConnect& connection);
    void LoadCaseTitle();

    // Admission rules.
    // True when the dossier may be written (mode 0 new, 1 stored); otherwise one rule has
    // said why (a duplicate card may be followed by a missing field).
    bool ValidateDossier(int mode);
    // True when every required field is filled; otherwise shows the first missing one.
    bool CheckRequiredFields();
    // Whether the score agrees with the pass certificate; puts the validity months of the
    // examination into FieldValues 36 and 37. Raises ConversionError, with those positions
    // left empty, when the certificate's year characters are not digits.
    bool CheckExamCertificate(const QString& certificate, double score);
    // The birth date held in a 15- or 18-character card number, today for other lengths.
    // Raises ConversionError when the digits form no date.
    static QDate BirthDateFromCard(const QString& card);
    // What is wrong with an 18-character card number as the authorities check it (its
    // form, check character and birth date), with what a valid number looks like; empty
    // when nothing is wrong or the number has another length.
    static QString CardFinding(const QString& card);
    // Asks, once for each card number and sex, whether to correct the sex when the sex
    // digit of an 18-character card number says otherwise.
    void CheckCardSex(const QString& card);

public Q_SLOTS:
    // Leaving the card box fills the birth date; leaving the pass-certificate box checks the
    // certificate against the score.
    void edtcardExit();
    void edtKSHGZHExit();

public:
    // Education grids.
    void ResetEducationGrids();
    void LoadEducation();
    // Replaces the applicant's education rows; raises DatabaseError.
    void SaveEducation(TDbConnect& connection);

    // Works grids.
    void LoadWorks();
    void ResetWorksGrids();
    // The rows of a kind's grid (1 representative work, 2 articles, 3 books) the save
    // writes: every complete row up to the first one published after the login year, which
    // stops the grid; stopMessage then holds what to tell the user about that row.
    QList<int> WorksRowsToSave(int kind, QString& stopMessage) const;
    // Writes those rows of a kind; raises DatabaseError.
    void SaveWorksKind(TDbConnect& connection, int kind, const QList<int>& rows);
    bool SaveWorksRow(int kind, int row);
    void OpenWorkContent(int kind);
    void AddWorksRow(int kind);
    void DeleteWorksRow(int kind);
    FlatGrid* worksGrid(int kind) const;

    // Pick lists and cascades.
    void InitPickLists();
    void FillUnitCategories(const QString& area);
    void FillDeptList(const QString& area, const QString& category);
    void FillUnitGrades(const QString& category);

    // Navigation, search and deletion: 1 first, 2 prior, 3 next, 4 last.
    void MoveRecord(int how);
    void FindApplicant();

    // Shows the applicant with this identifier (asking first about unsaved changes of the
    // one shown) and goes where the report's missing item is entered. False when the
    // applicant is not among the login year's or the user stayed on the shown one.
    bool goToApplicantItem(const QString& id, const DossierCompleteness::Place& place);

    // Whether the form holds changes not yet saved.
    bool isModified() const { return modified_; }
    // Before the form is left (closing, another applicant, a new dossier): with unsaved
    // changes asks whether to save them. True when the form may be left.
    bool confirmLeave();

    int saveMode() const { return SaveMode; }
    int navState() const { return navState_; }
    const QStringList& fieldValues() const { return FieldValues; }
    TCustomRecordSet& applicantList() { return ApplicantList; }

public Q_SLOTS:
    void c_saveClick();
    void c_tolnewClick();
    void c_tolnewunitClick();
    void c_toldelClick();
    void c_tolfindClick();
    void c_tolMLClick();
    void c_tolLClick();
    void c_tolRClick();
    void c_tolMRClick();
    void c_toldataoutClick();
    void c_tolcheckClick();
    void c_tolnextyearClick();
    void c_tolexitClick();
    void sbut1Click();
    void sbut2Click();
    void sbut3Click();
    void sbut4Click();
    void sbut5Click();

    void cmbareaChange();
    void cmbdwlbChange();
    void cmbpgChange();
    void dpePGTJPopup();
    void dpePGTJCloseUp();

    void dtlXL1ChangeNode(int row);
    void dtlXL1Edited(int row, int column);
    void dtlXL2Edited(int row, int column);

    void ClickAddRow();
    void wzDelClick();
    void zzDelClick();
    void dbzContentButtonClick(int row, int column);
    void dtlDBZEdited(int row, int column);
    void dtlZZEdited(int row, int column);

    void butokClick();
    void butexitClick();
    void rdbutnameClick();
    void rdbutcardClick();

    // Closing by "退出", the close box or Escape first offers to save unsaved changes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The version of the applicant's basic data this window shows.
    ShownSaveVersion version_{SaveParts::Dossier};
    void buildUi();
    QWidget* buildToolBar();
    QWidget* buildSheetButtons();
    QWidget* buildBasicData();
    QWidget* buildEducation();
    QWidget* buildTitles();
    QWidget* buildWorks();
    QWidget* buildCasePanel();
    void buildFindPanel();
    void buildPickListGrid();
    void setTabOrderOfPanel();
    // Marks the form changed whenever the user changes a control, a grid cell or the case
    // title; changes the window makes while it loads a dossier do not count.
    void watchForChanges(QWidget* panel);
    void setModified(bool modified);
    // Saves as "保存" does; a successful save is noted in the window.
    bool saveAndNote();

    // Opens a sheet window of the stored applicant with the given mode, then resets the
    // mode to 0; does nothing for a dossier not stored yet.
    void openSheet(quint8 mode, const QString& window);
    // The same, showing the given page of the window's page control first.
    void openSheetAtPage(quint8 mode, const QString& window, int page);
    // Goes where a missing item of the completeness report is entered.
    void goToMissing(const DossierCompleteness::Place& place);
    void showDate(DateBox* box, const QString& stored);
    // The employer's fields as stored texts (the unit nature as its code).
    struct Employer {
        QString area;
        QString category;
        QString department;
        QString natureCode;
        QString workUnit;
        QString address;
        QString postalCode;
        QString telephone;
        QString grade;
    };
    Employer shownEmployer() const;
    void showEmployer(const Employer& employer);

    // The two-digit code of a condition-grid row ("3、" gives "03").
    QString conditionCode(int row) const;

    TCustomRecordSet ApplicantList;
    int SaveMode = 0;
    QStringList FieldValues;
    int navState_ = 1;
    bool modified_ = false;
    bool loading_ = false;
    QString sexAskedFor_; // card number and sex the sex question was last asked for
    SavedLabel* labSaved;

    // Basic data.
    QLineEdit* edtname;
    QComboBox* cmbsex;
    QLineEdit* edtcard;
    DateBox* dateborn;
    QComboBox* cmbarea;
    QComboBox* cmbdwlb;
    QComboBox* cmbDept;
    QComboBox* acmbDwxz;
    QLineEdit* edtworkdw;
    QLineEdit* edtaddress;
    QLineEdit* edtpostalcode;
    QLineEdit* edthandset;
    QLineEdit* edttelephone;
    // Titles, posts, examination, exceptional admission.
    QComboBox* cmbnowzc;
    DateBox* dtpzctime;
    QLineEdit* edtzccode;
    QComboBox* cmbOldZC;
    DateBox* dtpoldzctime;
    QLineEdit* edtoldzccode;
    OptionalDateBox* dtpworktime;
    QComboBox* cmbXdwjb;
    QLineEdit* edtNowBus;
    OptionalDateBox* dtpbustime;
    NumericEdit* edtresult;
    QLineEdit* edtKSHGZH;
    QComboBox* cmbpg;
    PopupEdit* dpePGTJ;
    QTableWidget* dtlPGTJ;
    QLineEdit* edtkjhao;
    OptionalDateBox* dtpkjtime;
    QComboBox* cmbKjzwxz;
    // Grids.
    FlatGrid* dtlXL1;
    FlatGrid* dtlXL2;
    FlatGrid* dtlDBZ;
    FlatGrid* dtlWZ;
    FlatGrid* dtlZZ;
    QPushButton* wzAdd;
    QPushButton* wzDel;
    QPushButton* zzAdd;
    QPushButton* zzDel;
    // Accounting case.
    QLineEdit* edt_Kjal;
    QPushButton* sbut5;
    // Sheet buttons.
    QPushButton* sbut0;
    QPushButton* sbut1;
    QPushButton* sbut2;
    QPushButton* sbut3;
    QPushButton* sbut4;
    // Tool bar.
    QToolButton* c_tolML;
    QToolButton* c_tolL;
    QToolButton* c_tolR;
    QToolButton* c_tolMR;
    QAction* actaddnew;
    QAction* actprint;
    // Find panel and window.
    QFrame* panfindform;
    QRadioButton* rdbutname;
    QRadioButton* rdbutcard;
    QLineEdit* edtfindname;
    QLineEdit* edtfindcard;
    QPushButton* butok;
    QPushButton* butexit;
    QDialog* findWindow_ = nullptr;
};
