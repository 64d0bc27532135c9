/*
 * Maintains one of four tables, chosen by WindowMode: user accounts, or a two-digit-group code
 * table (area, education, unit category). FormCreate loads the table's rows into rows_ and builds
 * the tree from them. A click on an editable node loads it into the fields and sets state_ to
 * Editing; a click on any other node prepares a new entry. 保存 and 删除 both go through butsaveClick,
 * and state_ picks insert, update or delete. Each change runs its SQL first; only when that
 * succeeds are rows_, the tree and the parent combo updated, so all three stay in step with the
 * database.
 */
#include "frmyhgl.h"

#include "BusyCursor.h"
#include "EnterNavigator.h"
#include "NumericEdit.h"
#include "PasswordEncoder.h"
#include "Prompter.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "UiFont.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

// The table a mode of the window edits: what it reads, with the aliases f_index (code or
// user number) and f_mc (name), and the column that stores the name.
struct EditedTable {
    // Matched against the window mode by editedTable.
    quint8 mode;
    QString caption;
    QString nameLabel;
    QString table;
    // Select list with aliases, so users and codes are both read through Field_Key and Field_Name.
    QString columns;
    // Fields given to an empty packet when the load fails, so FieldByName still finds every field
    // the code reads.
    QStringList loadedFields;
    // Real column written by INSERT and UPDATE, because f_mc exists only as an alias in the
    // select.
    QString nameColumn;
    // Passed to SelectSql as its condition text, so it follows the table name in the load query.
    QString order;
};

namespace {

const QString Caption = QStringLiteral("提示信息");
const QString Field_Key = QStringLiteral("f_index");
const QString Field_Name = QStringLiteral("f_mc");
// Role number stored per user, 1 to 3; it is the index in Roles plus one.
const QString Field_Role = QStringLiteral("f_lx");
// Level of a code, its length divided by GroupLength.
const QString Field_Level = QStringLiteral("f_js");
// Nonzero marks a leaf; only leaves become editable nodes.
const QString Field_Leaf = QStringLiteral("f_end");

// Order of the three code tables' select lists.
const QStringList CodeFields = {Field_Key, Field_Level, Field_Leaf, Field_Name};

// One entry per mode; the first (users) is also the fallback of editedTable.
const std::array<EditedTable, 4> EditedTables = {{
    {WindowModes::Users,
     QStringLiteral("用户管理"),
     QString(),
     QStringLiteral("T_yhgl"),
     QStringLiteral("f_yhh as f_index,f_lx,f_name as f_mc"),
     {Field_Key, Field_Role, Field_Name},
     QStringLiteral("f_name"),
     QStringLiteral(" order by f_yhh")},
    {WindowModes::AreaCodes, QStringLiteral("地区设置"), QStringLiteral("地区"),
     QStringLiteral("t_area"), QStringLiteral("f_index,f_js,f_end,f_areaname as f_mc"), CodeFields,
     QStringLiteral("f_areaname"), QStringLiteral(" order by f_index")},
    {WindowModes::EducationCodes, QStringLiteral("学历设置"), QStringLiteral("学历"),
     QStringLiteral("t_eduset"), QStringLiteral("f_index,f_js,f_end,f_eduname as f_mc"), CodeFields,
     QStringLiteral("f_eduname"), QStringLiteral(" order by f_index")},
    {WindowModes::UnitCategoryCodes, QStringLiteral("单位类别"), QStringLiteral("单位"),
     QStringLiteral("t_dwlb"), QStringLiteral("f_index ,f_js,f_end,f_dwname as f_mc"), CodeFields,
     QStringLiteral("f_dwname"), QStringLiteral(" order by f_index")},
}};

// Linear search by mode; a mode with no entry gets EditedTables.front(), the users table.
const EditedTable& editedTable(quint8 mode) {
    const auto found =
        std::find_if(EditedTables.begin(), EditedTables.end(),
                     [mode](const EditedTable& table) { return table.mode == mode; });
    return found != EditedTables.end() ? *found : EditedTables.front();
}

// Order matters: the tree's role nodes and the role combo both follow it, so index i stands for
// stored role i+1.
const QStringList Roles = {QStringLiteral("管理员"), QStringLiteral("审核员"),
                           QStringLiteral("评审专家")};

// Codes are two-digit groups, at most four of them ("2222").
constexpr int GroupLength = 2;
// Four groups of GroupLength digits.
constexpr int MaxCodeLength = 8;

// Drops the last group: "0310" gives "03" and "03" gives "". The clamp makes a one-character code
// give "" instead of a negative count.
QString parentCode(const QString& code) {
    return code.left(std::max<qsizetype>(0, code.size() - GroupLength));
}

// The images of the tree: editable rows (users, leaf codes) show image 3, other nodes 11,
// and 12 while they are selected.
namespace ImagDy {
constexpr int Editable = 3;
constexpr int Closed = 11;
constexpr int Open = 12;
} // namespace ImagDy
// Holds the image index on each node; isEditable reads this value rather than comparing icons.
constexpr int ImageRole = Qt::UserRole;

// Maps the three image indexes onto standard style icons; any index other than Editable or Open
// gives the closed folder.
QPixmap image(int index, QSize size) {
    const QStyle::StandardPixmap standard = index == ImagDy::Editable ? QStyle::SP_FileIcon
                                            : index == ImagDy::Open   ? QStyle::SP_DirOpenIcon
                                                                      : QStyle::SP_DirClosedIcon;
    return QApplication::style()->standardIcon(standard).pixmap(size);
}

// Adds both sizes for each state, so the selected look of a non-editable node is the open folder.
QIcon nodeIcon(bool editable) {
    QIcon icon;
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(image(editable ? ImagDy::Editable : ImagDy::Closed, size), QIcon::Normal);
        icon.addPixmap(image(editable ? ImagDy::Editable : ImagDy::Open, size), QIcon::Selected);
    }
    return icon;
}

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// table_ refers into the static array, so the reference stays valid for the window's whole life.
Tfrm_yhgl::Tfrm_yhgl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      table_(editedTable(WindowMode)) {
    setObjectName(QStringLiteral("frm_yhgl"));
    setFont(SongFont(9));
    buildControls();
    setFixedSize(509, 502);
    // Runs after setFixedSize, so rect() already has the final size when centring.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    EnterNavigator::install(this);
    // Needs every control built, because it fills the combos and the tree.
    FormCreate();
}

void Tfrm_yhgl::buildControls() {
    tvyhgl = new QTreeWidget(this);
    tvyhgl->setObjectName(QStringLiteral("tvyhgl"));
    tvyhgl->setHeaderHidden(true);
    // The tree is never edited in place; all changes go through the fields and 保存.
    tvyhgl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvyhgl->setSelectionMode(QAbstractItemView::SingleSelection);
    tvyhgl->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvyhgl->header()->setStretchLastSection(false);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edtname = lineEdit("edtname", 26, GroupBox1);
    edtpassward1 = lineEdit("edtpassward1", 26, GroupBox1);
    edtpassward1->setEchoMode(QLineEdit::Password);
    edtpassward2 = lineEdit("edtpassward2", 26, GroupBox1);
    edtpassward2->setEchoMode(QLineEdit::Password);
    cmbqx = new QComboBox(GroupBox1);
    cmbqx->setObjectName(QStringLiteral("cmbqx"));
    // Hidden; it holds the name of the user loaded for editing, which saveUser compares against.
    labyhm = new QLabel(GroupBox1);
    labyhm->setObjectName(QStringLiteral("labyhm"));
    labyhm->setVisible(false);
    // Changing a stored password is not offered: the button stays hidden.
    butxgmm = new QPushButton(QStringLiteral("修改密码"), GroupBox1);
    butxgmm->setObjectName(QStringLiteral("butxgmm"));
    butxgmm->setVisible(false);
    auto* userForm = new QFormLayout(GroupBox1);
    userForm->addRow(QStringLiteral("用户名："), edtname);
    userForm->addRow(QStringLiteral("密码："), edtpassward1);
    userForm->addRow(QStringLiteral("确认密码："), edtpassward2);
    userForm->addRow(QStringLiteral("权限："), cmbqx);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // A new code is the chosen parent's code followed by the two digits typed.
    cmbsj = new QComboBox(GroupBox2);
    cmbsj->setObjectName(QStringLiteral("cmbsj"));
    edtindex = new NumericEdit(0, false, GroupBox2);
    edtindex->setObjectName(QStringLiteral("edtindex"));
    // The group below the chosen parent, or the whole code ("0310" below "03").
    edtindex->setMaxLength(MaxCodeLength);
    // The validator accepts only digits, at most eight, as typedCode expects.
    edtindex->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,8}")), edtindex)); // also for pasted text
    labname = new QLabel(GroupBox2);
    labname->setObjectName(QStringLiteral("labname"));
    edtmc = lineEdit("edtmc", 26, GroupBox2);
    labbmjc = new QLabel(QStringLiteral("编码级长是：2222"), GroupBox2);
    labbmjc->setObjectName(QStringLiteral("labbmjc"));
    labbmjc->setVisible(false);
    auto* codeForm = new QFormLayout(GroupBox2);
    codeForm->addRow(QStringLiteral("上级编码："), cmbsj);
    codeForm->addRow(QStringLiteral("编号："), edtindex);
    codeForm->addRow(labname, edtmc);

    butnew = new QPushButton(QStringLiteral("新增"), this);
    butnew->setObjectName(QStringLiteral("butnew"));
    butsave = new QPushButton(QStringLiteral("保存"), this);
    butsave->setObjectName(QStringLiteral("butsave"));
    butdel = new QPushButton(QStringLiteral("删除"), this);
    butdel->setObjectName(QStringLiteral("butdel"));
    sbutexit = new QToolButton(this);
    sbutexit->setObjectName(QStringLiteral("sbutexit"));
    sbutexit->setText(QStringLiteral("退出"));
    sbutexit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    sbutexit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbutexit->setMinimumHeight(butsave->sizeHint().height());
    // Without auto-default a push button cannot act as the dialog's default for Enter;
    // keyPressEvent decides what Enter presses.
    for (QPushButton* button : {butnew, butsave, butdel})
        button->setAutoDefault(false);

    auto* buttons = new QGridLayout;
    buttons->addWidget(butnew, 0, 0);
    buttons->addWidget(butsave, 0, 1);
    buttons->addWidget(butdel, 1, 0);
    buttons->addWidget(sbutexit, 1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(GroupBox1);
    side->addWidget(GroupBox2);
    side->addStretch();
    side->addLayout(buttons);
    auto* windowLayout = new QHBoxLayout(this);
    windowLayout->addWidget(tvyhgl, 1);
    windowLayout->addLayout(side);

    // Enter in the role box or the name box goes on to 保存 (the window's Enter moves along
    // the tab order).
    setTabOrder(cmbqx, butsave);
    setTabOrder(edtmc, butsave);

    // tvyhglClick ignores the signal's arguments and reads currentItem instead.
    connect(tvyhgl, &QTreeWidget::itemClicked, this, &Tfrm_yhgl::tvyhglClick);
    connect(butnew, &QPushButton::clicked, this, &Tfrm_yhgl::butnewClick);
    connect(butsave, &QPushButton::clicked, this, &Tfrm_yhgl::butsaveClick);
    connect(butdel, &QPushButton::clicked, this, &Tfrm_yhgl::butdelClick);
    connect(sbutexit, &QToolButton::clicked, this, &Tfrm_yhgl::sbutexitClick);
}

bool Tfrm_yhgl::userMode() const {
    return table_.mode == WindowModes::Users;
}

// Runs once from the constructor. state_ starts as New, so 删除 does nothing until a row is clicked.
void Tfrm_yhgl::FormCreate() {
    BusyCursor busy;
    state_ = EditState::New;
    cmbqx->addItems(Roles);
    cmbqx->setCurrentIndex(0);
    GroupBox1->setVisible(userMode());
    GroupBox2->setVisible(!userMode());
    setWindowTitle(table_.caption);
    labname->setText(table_.nameLabel);

    TDataPacket packet;
    // On a failed query the record set is given no rows but the expected fields, so the tree is
    // simply empty.
    if (!OpenQuery(SelectSql(table_.columns, table_.table, table_.order), packet))
        packet = TDataPacket{table_.loadedFields, {}};
    rows_.SetData(packet);
    buildTree();
    if (!userMode())
        fillParents();
}

// In user mode the root "所有用户" gets one child per role in Roles order, so child(role - 1) is that
// role's node. For example, role 2 goes under child(1), and a role outside 1..3 goes directly
// under the root.
void Tfrm_yhgl::buildTree() {
    tvyhgl->clear();
    if (userMode()) {
        QTreeWidgetItem* all = addNode(nullptr, QStringLiteral("所有用户"), QString(), false);
        for (const QString& role : Roles)
            addNode(all, role, QString(), false);
        for (rows_.First(); !rows_.Eof(); rows_.Next()) {
            const qint64 role = rows_.FieldByName(Field_Role).AsInteger();
            QTreeWidgetItem* roleNode =
                role >= 1 && role <= Roles.size() ? all->child(int(role - 1)) : all;
            addNode(roleNode, rows_.FieldByName(Field_Key).AsString(),
                    rows_.FieldByName(Field_Name).AsString(), true);
        }
    } else {
        // Each code goes under the node of its nearest stored ancestor, so deeper codes keep
        // their place in the hierarchy.
        QHash<QString, QTreeWidgetItem*> nodes;
        for (rows_.First(); !rows_.Eof(); rows_.Next()) {
            const QString code = rows_.FieldByName(Field_Key).AsString();
            QTreeWidgetItem* parent = nullptr;
            // Walks up group by group: "030105" tries "0301" and then "03". If no ancestor has a
            // node yet, the code becomes a top-level node. With the load ordered by f_index, a
            // parent is normally met before its children.
            for (QString ancestor = parentCode(code); !ancestor.isEmpty() && !parent;
                 ancestor = parentCode(ancestor))
                parent = nodes.value(ancestor);
            nodes.insert(code, addNode(parent, code, rows_.FieldByName(Field_Name).AsString(),
                                       rows_.FieldByName(Field_Leaf).AsInteger() != 0));
        }
    }
    // The tree is rebuilt whole, so everything is shown expanded after a load.
    tvyhgl->expandAll();
}

// Header nodes (empty name) are appended in call order. Named rows go before the first sibling
// with a greater key: numerically for users (9 before 10) and as strings for codes ("0102" before
// "02").
QTreeWidgetItem* Tfrm_yhgl::addNode(QTreeWidgetItem* parent, const QString& key,
                                    const QString& name, bool editable) {
    const QString text = name.isEmpty() ? key : key + QLatin1Char(' ') + name;
    auto* node = new QTreeWidgetItem(QStringList(text));
    setEditable(node, editable);
    QTreeWidgetItem* before = nullptr;
    // Rows keep the order of their keys among their siblings.
    if (!name.isEmpty()) {
        const int count = parent ? parent->childCount() : tvyhgl->topLevelItemCount();
        for (int i = 0; i < count && !before; ++i) {
            QTreeWidgetItem* sibling = parent ? parent->child(i) : tvyhgl->topLevelItem(i);
            const QString siblingKey = nodeKey(sibling);
            // A header sibling's key is its whole caption, which reads as 0 numerically, so a user
            // placed under the root lands after the role nodes.
            const bool later =
                userMode() ? siblingKey.toLongLong() > key.toLongLong() : siblingKey > key;
            if (later)
                before = sibling;
        }
    }
    const auto insertAt = [&](int index) {
        if (parent)
            parent->insertChild(index, node);
        else
            tvyhgl->insertTopLevelItem(index, node);
    };
    // Inserts before the found sibling, or appends when none is greater.
    if (before)
        insertAt(parent ? parent->indexOfChild(before) : tvyhgl->indexOfTopLevelItem(before));
    else
        insertAt(parent ? parent->childCount() : tvyhgl->topLevelItemCount());
    return node;
}

// Sets the marker and the icon together, so isEditable and the icon always agree.
void Tfrm_yhgl::setEditable(QTreeWidgetItem* node, bool editable) {
    node->setData(0, ImageRole, editable ? ImagDy::Editable : ImagDy::Closed);
    node->setIcon(0, nodeIcon(editable));
}

bool Tfrm_yhgl::isEditable(const QTreeWidgetItem* node) {
    return node->data(0, ImageRole).toInt() == ImagDy::Editable;
}

// Text up to the first space. For a header with no space, indexOf gives -1 and left(-1) returns
// the whole text.
QString Tfrm_yhgl::nodeKey(const QTreeWidgetItem* node) {
    const QString text = node->text(0);
    return text.left(text.indexOf(QLatin1Char(' ')));
}

// Matching "key " as a prefix keeps "03" from finding "0301 …". Nodes without a name have no
// trailing space, so they are never found. The search is recursive and returns the first match in
// tree order.
QTreeWidgetItem* Tfrm_yhgl::findNode(const QString& key) const {
    if (key.isEmpty())
        return nullptr;
    const QList<QTreeWidgetItem*> found =
        tvyhgl->findItems(key + QLatin1Char(' '), Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
}

// An editable node is loaded into the fields for change or delete. Any other node clears the
// fields for a new entry and, in code mode, lists its children.
void Tfrm_yhgl::tvyhglClick() {
    QTreeWidgetItem* node = tvyhgl->currentItem();
    if (!node)
        return;
    const QString key = nodeKey(node);
    // Set before butnewClick runs below, so a new code defaults to going below the clicked node.
    selectedKey_ = key;
    if (isEditable(node)) {
        // The name is the text after the key and its space; a node with no name yields "".
        const QString name = node->text(0).mid(key.size() + 1);
        if (userMode()) {
            editedUser_ = key.toInt();
            edtname->setText(name);
            labyhm->setText(name);
            // locate moves the record cursor, and FieldByName reads that row. A missing row gives
            // 0 and so combo index -1, which shows no role.
            const int role = locate(key) ? int(rows_.FieldByName(Field_Role).AsInteger()) : 0;
            cmbqx->setCurrentIndex(role - 1);
            // The role is locked while editing, so updateUser writes back the role that was
            // loaded.
            cmbqx->setEnabled(false);
            // The stored password stays as it is: the boxes take nothing while editing.
            for (QLineEdit* password : {edtpassward1, edtpassward2}) {
                password->clear();
                password->setEnabled(false);
            }
        } else {
            editedCode_ = key;
            // The parent combo is locked on the code's parent, so typedCode rebuilds the same
            // prefix from the two digits shown.
            selectParent(parentCode(key));
            cmbsj->setEnabled(false);
            edtindex->setText(key.right(GroupLength));
            edtmc->setText(name);
        }
        state_ = EditState::Editing;
        return;
    }
    butnewClick();
    if (userMode()) {
        // A role node offers its role for the next new user.
        if (node->parent())
            cmbqx->setCurrentIndex(node->parent()->indexOfChild(node));
    } else {
        listChildren(node, key);
    }
}

// Lists the codes of the next level below a code node from the database; a code already
// shown is not added again.
void Tfrm_yhgl::listChildren(QTreeWidgetItem* node, const QString& code) {
    // Asks for codes one level deeper that start with the clicked code. For "03", f_js = 2/2 + 1 =
    // 2 and f_index like "03" followed by the wildcard.
    const QString condition =
        QStringLiteral(" and f_js=") + BareNumber(qint64(code.size() / GroupLength + 1)) +
        QStringLiteral(" and f_index like ") + QuotedValue(code + LikeWildcard) +
        QStringLiteral(" order by f_index");
    TDataPacket packet;
    // On a failed query the node is left unchanged.
    if (!OpenQuery(SelectSql(table_.columns, table_.table, condition), packet))
        return;
    // Keys already under the node, so a code loaded at creation is not added twice.
    QSet<QString> shown;
    for (int i = 0; i < node->childCount(); ++i)
        shown.insert(nodeKey(node->child(i)));
    TCustomRecordSet children;
    children.SetData(packet);
    for (children.First(); !children.Eof(); children.Next()) {
        const QString child = children.FieldByName(Field_Key).AsString();
        if (shown.contains(child))
            continue;
        shown.insert(child);
        addNode(node, child, children.FieldByName(Field_Name).AsString(),
                children.FieldByName(Field_Leaf).AsInteger() != 0);
    }
    node->setExpanded(true);
}

// Resets to New and clears the fields; in user mode the password boxes are enabled again.
void Tfrm_yhgl::butnewClick() {
    state_ = EditState::New;
    if (userMode()) {
        editedUser_ = 0;
        for (QLineEdit* edit : {edtname, edtpassward1, edtpassward2}) {
            edit->clear();
            edit->setEnabled(true);
        }
        labyhm->clear();
        cmbqx->setEnabled(true);
        edtname->setFocus();
    } else {
        editedCode_.clear();
        edtindex->clear();
        edtmc->clear();
        // A new code goes below the node clicked last, or on the first level when none was.
        QString parent = selectedKey_;
        // A full-length code has no room for a child, so its own parent is used: "01020304" gives
        // "010203".
        if (parent.size() >= MaxCodeLength)
            parent = parentCode(parent);
        // When that code is not in the combo, selectParent falls back to the first-level item.
        selectParent(parent);
        cmbsj->setEnabled(true);
        edtindex->setFocus();
    }
}

void Tfrm_yhgl::butdelClick() {
    // Only a row loaded into the fields can be deleted; a delete that does not happen
    // leaves that row loaded.
    if (state_ != EditState::Editing)
        return;
    // Deletion reuses the save path. saveUser and saveCode test for Deleting only after their
    // empty-field check.
    state_ = EditState::Deleting;
    butsaveClick();
    // A finished delete ends in butnewClick, which sets New. A cancelled, failed or skipped delete
    // leaves Deleting, which is turned back into Editing.
    if (state_ == EditState::Deleting)
        state_ = EditState::Editing;
}

void Tfrm_yhgl::sbutexitClick() {
    close();
}

void Tfrm_yhgl::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus (the fields lead to 保存 with Enter); the
    // window has no default button, so Enter elsewhere presses nothing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The mask ignores the keypad flag, so keypad Enter counts; Enter with Shift, Ctrl or Alt goes
    // to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()))
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_yhgl::butsaveClick() {
    if (userMode())
        saveUser();
    else
        saveCode();
}

// Moves the record cursor to the row. Loops such as childCount also move it, so fields must be
// read right after a locate.
bool Tfrm_yhgl::locate(const QString& key) {
    return rows_.Locate(Field_Key, key);
}

// False also when the code is not loaded.
bool Tfrm_yhgl::codeIsLeaf(const QString& code) {
    return locate(code) && rows_.FieldByName(Field_Leaf).AsInteger() != 0;
}

// The number of stored codes below a code, at any level.
int Tfrm_yhgl::childCount(const QString& code) {
    // Counts loaded codes that are longer and start with the code. For "03" with "0301" and
    // "030101" loaded, it gives 2. It leaves the cursor at the end.
    int count = 0;
    for (rows_.First(); !rows_.Eof(); rows_.Next()) {
        const QString other = rows_.FieldByName(Field_Key).AsString();
        if (other.size() > code.size() && other.startsWith(code, Qt::CaseInsensitive))
            ++count;
    }
    return count;
}

// The codes a new code may go below: the first level, then every code that has room for a
// further level, in code order.
void Tfrm_yhgl::fillParents() {
    // Remembers the current choice so it survives the refill.
    const QString current = chosenParent();
    QList<std::pair<QString, QString>> parents;
    for (rows_.First(); !rows_.Eof(); rows_.Next()) {
        const QString code = rows_.FieldByName(Field_Key).AsString();
        // Codes of eight characters are left out, because they cannot take a child.
        if (code.size() < MaxCodeLength)
            parents.append({code, rows_.FieldByName(Field_Name).AsString()});
    }
    // Pairs sort by code first, so the items appear in code order.
    std::sort(parents.begin(), parents.end());
    cmbsj->clear();
    // The first-level item carries an empty code, which chosenParent returns and saveCode reads as
    // no parent check.
    cmbsj->addItem(QStringLiteral("（第一级）"), QString());
    for (const auto& [code, name] : parents)
        cmbsj->addItem(code + QLatin1Char(' ') + name, code);
    selectParent(current);
}

void Tfrm_yhgl::selectParent(const QString& code) {
    // findData gives -1 for an unknown or empty code, clamped to item 0, the first level.
    cmbsj->setCurrentIndex(std::max(0, cmbsj->findData(code)));
}

QString Tfrm_yhgl::chosenParent() const {
    return cmbsj->currentData().toString();
}

// The code of the fields: the parent's code and the typed group, "7" counting as "07"; a
// typed text longer than one group is the whole code.
QString Tfrm_yhgl::typedCode() const {
    // Examples: parent "03" with "7" typed gives "07" and then "0307". A typed "310" becomes
    // "0310", longer than a group, so it is taken as the whole code.
    QString typed = edtindex->text().trimmed();
    if (typed.size() % 2 != 0)
        typed.prepend(QLatin1Char('0'));
    return typed.size() > GroupLength ? typed : chosenParent() + typed;
}

void Tfrm_yhgl::saveUser() {
    // Both a save and a delete with an empty name box do nothing.
    const QString name = edtname->text().trimmed();
    if (name.isEmpty())
        return;
    if (state_ == EditState::Deleting) {
        deleteUser();
        return;
    }
    // Another user with the name, letter case ignored.
    bool taken = false;
    // Compares against every row except the edited user. For a new entry editedUser_ is 0, below
    // every number insertUser assigns.
    for (rows_.First(); !rows_.Eof() && !taken; rows_.Next()) {
        taken = rows_.FieldByName(Field_Name).AsString().compare(name, Qt::CaseInsensitive) == 0 &&
                rows_.FieldByName(Field_Key).AsInteger() != editedUser_;
    }
    if (state_ == EditState::New) {
        if (taken) {
            AskBox(QStringLiteral("该用户名") + name + QStringLiteral("已存在，不能新增!"), Caption,
                   BoxFlags::Ok);
            return;
        }
        insertUser(name);
    } else {
        // A name equal to the loaded one is accepted even if another row shares it.
        if (taken && name != labyhm->text()) {
            AskBox(QStringLiteral("该用户名") + name + QStringLiteral("已存在，不能修改!"), Caption,
                   BoxFlags::Ok);
            return;
        }
        updateUser(name);
    }
}

void Tfrm_yhgl::insertUser(const QString& name) {
    // Both boxes are compared after trimming, so spaces around the password are dropped.
    const QString password = edtpassward1->text().trimmed();
    if (password != edtpassward2->text().trimmed()) {
        AskBox(QStringLiteral("密码不一致，请重新输入!"), Caption, BoxFlags::Ok);
        return;
    }
    BusyCursor busy;
    // Next number is one past the highest loaded key, and at least 1: keys 1, 2, 5 give 6; an
    // empty table gives 1.
    qint64 number = 1;
    for (rows_.First(); !rows_.Eof(); rows_.Next())
        number = std::max(number, rows_.FieldByName(Field_Key).AsInteger() + 1);
    const int role = cmbqx->currentIndex() + 1;
    const QString values = BareNumber(number) + QLatin1Char(',') + BareNumber(qint64(role)) +
                           QLatin1Char(',') + QuotedValue(name) + QLatin1Char(',') +
                           QuotedValue(QString()) + QLatin1Char(',') +
                           QuotedValue(EncodePassword(int(number), name, password));
    if (!runStatements(
            {InsertSql(table_.table, QStringLiteral("f_yhh,f_lx,f_name,f_gw,f_mm"), values)}))
        return;
    // Record set and tree change only after the insert reached the database.
    rows_.Append();
    rows_.FieldByName(Field_Key).SetAsInteger(number);
    rows_.FieldByName(Field_Role).SetAsInteger(role);
    rows_.FieldByName(Field_Name).SetAsString(name);
    rows_.Post();
    // The node goes under the root's role child chosen by the combo index.
    addNode(tvyhgl->topLevelItem(0)->child(role - 1), QString::number(number), name, true);
    butnewClick();
}

void Tfrm_yhgl::updateUser(const QString& name) {
    BusyCursor busy;
    const QString number = BareNumber(qint64(editedUser_));
    const int role = cmbqx->currentIndex() + 1;
    // f_mm is not assigned, so the stored password stays; only the name changes in the record set.
    const QString assignments = QStringLiteral("f_yhh=") + number + QStringLiteral(",f_lx=") +
                                BareNumber(qint64(role)) + QStringLiteral(",f_name=") +
                                QuotedValue(name) + QStringLiteral(",f_gw=") +
                                QuotedValue(QString());
    if (!runStatements(
            {UpdateSql(table_.table, assignments, QStringLiteral(" and f_yhh=") + number)}))
        return;
    const QString key = QString::number(editedUser_);
    if (locate(key)) {
        rows_.Edit();
        rows_.FieldByName(Field_Name).SetAsString(name);
        rows_.Post();
    }
    if (QTreeWidgetItem* node = findNode(key))
        node->setText(0, key + QLatin1Char(' ') + name);
    labyhm->setText(name);
}

void Tfrm_yhgl::deleteUser() {
    const QString key = QString::number(editedUser_);
    QTreeWidgetItem* node = findNode(key);
    // Asks with the node's text, or just the number when no node is found.
    if (AskBox(QStringLiteral("是否删除用户“%1”?").arg(node ? node->text(0) : key), Caption,
               BoxFlags::YesNo) != BoxAnswer::Yes)
        return;
    BusyCursor busy;
    if (!runStatements({DeleteSql(table_.table, QStringLiteral(" and f_yhh=") +
                                                    BareNumber(qint64(editedUser_)))}))
        return;
    if (locate(key))
        rows_.Delete();
    if (node) {
        // Moves the selection to the role node before the item is destroyed; deleting a
        // QTreeWidgetItem removes it from its tree.
        tvyhgl->setCurrentItem(node->parent());
        delete node;
    }
    butnewClick();
}

void Tfrm_yhgl::saveCode() {
    const QString name = edtmc->text().trimmed();
    // Both the number box and the name must hold text; otherwise save and delete do nothing.
    if (edtindex->text().trimmed().isEmpty() || name.isEmpty())
        return;
    if (state_ == EditState::Deleting) {
        deleteCode();
        return;
    }
    const QString code = typedCode();
    const QString parent = parentCode(code);
    const QString action =
        state_ == EditState::New ? QStringLiteral("新增") : QStringLiteral("修改");
    // Checked only when a parent is chosen. With the first level chosen, a whole code typed at any
    // level passes here and meets only the checks below. Example: chosen "03", typed "0410" gives
    // parent "04", which is rejected.
    if (!chosenParent().isEmpty() && parent != chosenParent()) {
        AskBox(QStringLiteral("编码") + code + QStringLiteral("不在所选的上级编码") +
                   chosenParent() + QStringLiteral("之下，不能") + action + QStringLiteral("!"),
               Caption, BoxFlags::Ok);
        return;
    }
    // Uniqueness and an existing parent are checked for a new code or a changed one; saving an
    // unchanged code skips both.
    if (state_ == EditState::New || code != editedCode_) {
        if (locate(code)) {
            AskBox(QStringLiteral("该编码") + code + QStringLiteral("已存在，不能") + action +
                       QStringLiteral("!"),
                   Caption, BoxFlags::Ok);
            return;
        }
        if (!parent.isEmpty() && !locate(parent)) {
            AskBox(QStringLiteral("该编码的上级编码") + parent + QStringLiteral("不存在，不能") +
                       action + QStringLiteral("!"),
                   Caption, BoxFlags::Ok);
            return;
        }
    }
    if (state_ == EditState::New)
        insertCode(code, name);
    else
        updateCode(code, name);
}

void Tfrm_yhgl::insertCode(const QString& code, const QString& name) {
    BusyCursor busy;
    const QString parent = parentCode(code);
    // Level is the group count: "0307" gives 2. A new code is always stored as a leaf (f_end 1).
    const qint64 level = code.size() / GroupLength;
    QStringList statements = {
        InsertSql(table_.table,
                  QStringLiteral("f_index,") + table_.nameColumn + QStringLiteral(",f_js,f_end"),
                  QuotedValue(code) + QLatin1Char(',') + QuotedValue(name) + QLatin1Char(',') +
                      BareNumber(level) + QStringLiteral(",1"))};
    // The parent has children from now on; both rows change together.
    const bool parentWasLeaf = !parent.isEmpty() && codeIsLeaf(parent);
    if (parentWasLeaf)
        statements << leafMarkStatement(parent, false);
    if (!runStatements(statements))
        return;
    if (parentWasLeaf)
        showLeafMark(parent, false);
    // A first-level code has an empty parent, findNode gives null, and addNode makes it top-level.
    QTreeWidgetItem* parentNode = findNode(parent);
    rows_.Append();
    rows_.FieldByName(Field_Key).SetAsString(code);
    rows_.FieldByName(Field_Level).SetAsInteger(level);
    rows_.FieldByName(Field_Leaf).SetAsInteger(1);
    rows_.FieldByName(Field_Name).SetAsString(name);
    rows_.Post();
    addNode(parentNode, code, name, true);
    if (parentNode)
        parentNode->setExpanded(true);
    // Refilled so the new code appears as a possible parent when it is shorter than eight
    // characters.
    fillParents();
    butnewClick();
}

void Tfrm_yhgl::updateCode(const QString& code, const QString& name) {
    BusyCursor busy;
    const QString assignments = QStringLiteral("f_index=") + QuotedValue(code) + QLatin1Char(',') +
                                table_.nameColumn + QLatin1Char('=') + QuotedValue(name);
    // Rows are matched by the old code, editedCode_, which is replaced only after the update
    // succeeds.
    if (!runStatements({UpdateSql(table_.table, assignments,
                                  QStringLiteral(" and f_index=") + QuotedValue(editedCode_))}))
        return;
    if (locate(editedCode_)) {
        rows_.Edit();
        rows_.FieldByName(Field_Key).SetAsString(code);
        rows_.FieldByName(Field_Name).SetAsString(name);
        rows_.FieldByName(Field_Level).SetAsInteger(code.size() / GroupLength);
        rows_.Post();
    }
    if (QTreeWidgetItem* node = findNode(editedCode_))
        node->setText(0, code + QLatin1Char(' ') + name);
    // Keeps the default parent of the next new code pointing at the renamed row.
    if (selectedKey_ == editedCode_)
        selectedKey_ = code;
    // Following saves and deletes now target the renamed row.
    editedCode_ = code;
    fillParents();
}

void Tfrm_yhgl::deleteCode() {
    // A code with descendants at any level is refused.
    if (childCount(editedCode_) > 0) {
        AskBox(QStringLiteral("该编码有下级编码，不能删除!"), Caption, BoxFlags::Ok);
        return;
    }
    QTreeWidgetItem* node = findNode(editedCode_);
    if (AskBox(QStringLiteral("是否删除编码“%1”?").arg(node ? node->text(0) : editedCode_), Caption,
               BoxFlags::YesNo) != BoxAnswer::Yes)
        return;
    BusyCursor busy;
    const QString parent = parentCode(editedCode_);
    QStringList statements = {
        DeleteSql(table_.table, QStringLiteral(" and f_index=") + QuotedValue(editedCode_))};
    // Deleting the last child makes the parent a leaf again.
    const bool parentBecomesLeaf = !parent.isEmpty() && childCount(parent) == 1;
    if (parentBecomesLeaf)
        statements << leafMarkStatement(parent, true);
    if (!runStatements(statements))
        return;
    if (locate(editedCode_))
        rows_.Delete();
    if (parentBecomesLeaf)
        showLeafMark(parent, true);
    // The next new code defaults to going under the deleted code's parent, which also becomes the
    // tree's current item before the node is destroyed.
    selectedKey_ = parent;
    tvyhgl->setCurrentItem(findNode(parent));
    delete node;
    fillParents();
    butnewClick();
}

QString Tfrm_yhgl::leafMarkStatement(const QString& code, bool leaf) const {
    // f_end is written as 1 for a leaf and 0 for a parent.
    return UpdateSql(table_.table, QStringLiteral("f_end=") + BareNumber(qint64(leaf ? 1 : 0)),
                     QStringLiteral(" and f_index=") + QuotedValue(code));
}

// Puts a leaf mark that reached the database into the record set and the tree.
void Tfrm_yhgl::showLeafMark(const QString& code, bool leaf) {
    // Changes the record and the node icon. A parent that becomes a leaf turns into an editable
    // node, and a leaf that gains a child stops being one.
    if (locate(code)) {
        rows_.Edit();
        rows_.FieldByName(Field_Leaf).SetAsInteger(leaf ? 1 : 0);
        rows_.Post();
    }
    if (QTreeWidgetItem* node = findNode(code))
        setEditable(node, leaf);
}

bool Tfrm_yhgl::runStatements(const QStringList& statements) {
    QString failure;
    // On failure the message carries the text that ExecSqlList wrote into failure.
    if (ExecSqlList(statements, &failure))
        return true;
    AskBox(QStringLiteral("数据没有保存到数据库：") + failure, Caption, BoxFlags::Ok);
    return false;
}
