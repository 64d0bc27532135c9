#pragma once

#include "RecordSetCustom.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct EditedTable;

// The users and code tables window. Opened with the users mode it maintains the user
// accounts, shown under the node of their role; opened with the area, education or
// unit-category mode it maintains that code table. Codes are made of two-digit groups, one
// per level and at most four levels; the parent of a code is the code without its last
// group. Every code row records its level and whether it is a leaf.
//
// The window keeps the rows of its table in a record set loaded at creation and kept in
// step with every change that reached the database.
class Tfrm_yhgl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_yhgl(QWidget* parent = nullptr);

public Q_SLOTS:
    void tvyhglClick();
    void butnewClick();
    void butsaveClick();
    void butdelClick();
    void sbutexitClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class EditState { New = 0, Editing = 1, Deleting = 2 };

    void buildControls();
    void FormCreate();
    void buildTree();
    bool userMode() const;

    // Tree nodes: a node for a row reads its key (code or user number), a space and its name.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& name,
                             bool editable);
    static void setEditable(QTreeWidgetItem* node, bool editable);
    static bool isEditable(const QTreeWidgetItem* node);
    static QString nodeKey(const QTreeWidgetItem* node);
    QTreeWidgetItem* findNode(const QString& code) const;
    void listChildren(QTreeWidgetItem* node, const QString& code);

    // The record set: rows by key, children of a code, the parents a new code may take.
    bool locate(const QString& key);
    bool codeIsLeaf(const QString& code);
    int childCount(const QString& code);
    void fillParents();
    void selectParent(const QString& code);
    QString chosenParent() const;
    QString typedCode() const;

    void saveUser();
    void saveCode();
    void insertUser(const QString& name);
    void updateUser(const QString& name);
    void deleteUser();
    void insertCode(const QString& code, const QString& name);
    void updateCode(const QString& code, const QString& name);
    void deleteCode();
    // The statement that marks a code as a leaf or as a parent, and the same mark shown.
    QString leafMarkStatement(const QString& code, bool leaf) const;
    void showLeafMark(const QString& code, bool leaf);
    // Runs the statements in one transaction; a failure is reported and gives false.
    bool runStatements(const QStringList& statements);

    const EditedTable& table_;
    EditState state_ = EditState::New;
    TCustomRecordSet rows_;
    int editedUser_ = 0;  // number of the user loaded into the fields
    QString editedCode_;  // code of the code row loaded into the fields
    QString selectedKey_; // key of the node clicked last; new codes go below it

    QTreeWidget* tvyhgl;
    QGroupBox* GroupBox1;
    QLineEdit* edtname;
    QLineEdit* edtpassward1;
    QLineEdit* edtpassward2;
    QComboBox* cmbqx;
    QLabel* labyhm;
    QPushButton* butxgmm;
    QGroupBox* GroupBox2;
    QComboBox* cmbsj;
    QLineEdit* edtindex;
    QLabel* labname;
    QLineEdit* edtmc;
    QLabel* labbmjc;
    QPushButton* butnew;
    QPushButton* butsave;
    QPushButton* butdel;
    QToolButton* sbutexit;
};
