// The users and code tables window driven as a user drives it: clicks on the tree, typing,
// the four buttons, and the messages and rows that result.

#include "ModalDriver.h"
#include "PasswordEncoder.h"
#include "RefusedWrites.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkWindows.h"
#include "frmgrzl.h"
#include "frmmain.h"
#include "frmyhgl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"提示信息"_s;

// A temporary program folder with a fresh database holding the code tables of a new
// installation, and the window opened in a mode.
struct Fixture {
    TestEnvironment env;
    std::unique_ptr<Tfrm_yhgl> window;

    Fixture() {
        if (!CreateTestDatabase(DatabaseContent::WithCodeTables))
            qFatal("no test database");
        LoginYear = u"2026"_s;
    }
    Tfrm_yhgl& open(quint8 mode) {
        WindowMode = mode;
        window = std::make_unique<Tfrm_yhgl>();
        window->show();
        return *window;
    }

    template <class T> T* child(const QString& name) { return Child<T>(window.get(), name); }
    QTreeWidget* tree() { return child<QTreeWidget>(u"tvyhgl"_s); }
    void press(const QString& button) {
        QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton);
    }
    void type(const QString& edit, const QString& text) {
        auto* box = child<QLineEdit>(edit);
        box->clear();
        // Keys for what a keyboard types directly; other text arrives as an input method
        // hands it over.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QTest::keyClicks(box, text);
        else
            box->insert(text);
    }

    // The node whose text starts with the key and a space (or is the text), or null.
    QTreeWidgetItem* node(const QString& key) {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            const QString text = (*it)->text(0);
            if (text == key || text.startsWith(key + u' '))
                return *it;
        }
        return nullptr;
    }
    // Clicks a node with the mouse, as the user does.
    void click(const QString& key) {
        QTreeWidgetItem* item = node(key);
        QVERIFY2(item, qPrintable(key));
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          tree()->visualItemRect(item).center());
        QCOMPARE(tree()->currentItem(), item);
    }
    // Adds a code below a node, as the user does: selects the node, 新增, the two digits,
    // the name, 保存.
    void addCodeBelow(const QString& node, const QString& group, const QString& name) {
        click(node);
        press(u"butnew"_s);
        type(u"edtindex"_s, group);
        type(u"edtmc"_s, name);
        press(u"butsave"_s);
    }
    // Texts of a node's children, or of the top level for an empty key.
    QStringList children(const QString& key = {}) {
        QStringList texts;
        QTreeWidgetItem* parent = key.isEmpty() ? tree()->invisibleRootItem() : node(key);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }
    QList<QVariantList> codeRows(const QString& table, const QString& nameColumn) {
        return DirectDatabase().rows(
            u"select f_index,%1,f_js,f_end from %2 order by f_index"_s.arg(nameColumn, table));
    }
};

bool editableImage(const QTreeWidgetItem* node) {
    return node->data(0, Qt::UserRole).toInt() == 3;
}

void storeUser(int number, int role, const QString& name, const QString& password) {
    QVERIFY(DirectDatabase().exec(u"insert into T_yhgl(f_yhh,f_lx,f_name,f_gw,f_mm) "
                                  "values(?,?,?,'',?)"_s,
                                  {number, role, name, password}));
}

} // namespace

class AdminWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutByMode_data();
    void layoutByMode();
    void opensFromTheMainMenu();
    void newCodeGetsLevelAndLeafMark_data();
    void newCodeGetsLevelAndLeafMark();
    void codesBelowTheSelectedNode();
    void codeMessages_data();
    void codeMessages();
    void codeWithChildrenIsNotDeleted();
    void deleteAsksOnce();
    void childrenListedOnce();
    void newUserNumbers_data();
    void newUserNumbers();
    void userMessages_data();
    void userMessages();
    void renamingKeepsThePassword();
    void quotesStoredAsTyped();
    void failingStatementReported_data();
    void failingStatementReported();
    void enterMovesOnToSave();
    void areasReachTheDossier();
};

void AdminWindowTest::layoutByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nameLabel"); // empty: user mode
    QTest::addColumn<QStringList>("topLevel");
    QTest::newRow("users") << 5 << u"用户管理"_s << QString() << QStringList{u"所有用户"_s};
    QTest::newRow("areas") << 6 << u"地区设置"_s << u"地区"_s
                           << QStringList{u"01 省直"_s, u"02 中直在闽单位"_s, u"03 设区市"_s};
    QTest::newRow("education") << 8 << u"学历设置"_s << u"学历"_s
                               << QStringList{u"01 研究生"_s, u"02 大学本科"_s, u"03 大学专科"_s,
                                              u"04 中等专业学校"_s};
    QTest::newRow("unit categories")
        << 9 << u"单位类别"_s << u"单位"_s
        << QStringList{u"01 行政单位"_s, u"02 事业单位"_s, u"03 企业单位"_s};
}

void AdminWindowTest::layoutByMode() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, nameLabel);
    QFETCH(QStringList, topLevel);
    Fixture f;
    Tfrm_yhgl& window = f.open(quint8(mode));
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.size(), QSize(509, 502));
    const bool users = nameLabel.isEmpty();
    QCOMPARE(f.child<QGroupBox>(u"GroupBox1"_s)->isVisible(), users);
    QCOMPARE(f.child<QGroupBox>(u"GroupBox2"_s)->isVisible(), !users);
    QCOMPARE(f.child<QLabel>(u"labname"_s)->text(), nameLabel);
    QCOMPARE(f.children(), topLevel);
    const QList<std::pair<QString, int>> lengths = {{u"edtname"_s, 26},
                                                    {u"edtpassward1"_s, 26},
                                                    {u"edtpassward2"_s, 26},
                                                    {u"edtindex"_s, 2},
                                                    {u"edtmc"_s, 26}};
    for (const auto& [name, length] : lengths)
        QCOMPARE(f.child<QLineEdit>(name)->maxLength(), length);
    QVERIFY(f.child<QLabel>(u"labyhm"_s)->isHidden());
    QVERIFY(f.child<QLabel>(u"labbmjc"_s)->isHidden());
    QCOMPARE(f.child<QLabel>(u"labbmjc"_s)->text(), u"编码级长是：2222"_s);
    QVERIFY(f.child<QPushButton>(u"butxgmm"_s)->isHidden());
    auto* roles = f.child<QComboBox>(u"cmbqx"_s);
    QCOMPARE(roles->currentText(), u"管理员"_s);
    QCOMPARE(roles->count(), 3);
    const QList<std::pair<QString, QString>> buttons = {{u"butnew"_s, u"新增"_s},
                                                        {u"butsave"_s, u"保存"_s},
                                                        {u"butdel"_s, u"删除"_s},
                                                        {u"sbutexit"_s, u"退出"_s}};
    for (const auto& [button, text] : buttons)
        QCOMPARE(f.child<QAbstractButton>(button)->text(), text);

    if (users) {
        QCOMPARE(f.children(u"所有用户"_s), QStringList({u"管理员"_s, u"审核员"_s, u"评审专家"_s}));
        QVERIFY(!editableImage(f.node(u"管理员"_s)));
    } else {
        // Leaves carry the image of editable rows, codes with children the folder images.
        for (QTreeWidgetItemIterator it(f.tree()); *it; ++it)
            QCOMPARE(editableImage(*it), (*it)->childCount() == 0);
    }
    QVERIFY(f.env.prompter.messages.isEmpty());
    f.press(u"sbutexit"_s);
    QVERIFY(!window.isVisible());
}

void AdminWindowTest::opensFromTheMainMenu() {
    Fixture f;
    Tfrm_main mainWindow(f.env.programFolder());
    RegisterWorkWindow(u"Tfrm_yhgl"_s, &OpenModal<Tfrm_yhgl>);
    QString caption;
    WhenModalShown([&caption](QDialog* window) {
        caption = window->windowTitle();
        QTest::mouseClick(Child<QToolButton>(window, u"sbutexit"_s), Qt::LeftButton);
    });
    Child<QMenu>(&mainWindow, u"dxSubsysset"_s)->actions().at(1)->trigger();
    UnregisterWorkWindows();
    QCOMPARE(caption, u"地区设置"_s);
}

void AdminWindowTest::newCodeGetsLevelAndLeafMark_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one digit") << u"7"_s << u"07"_s;
    QTest::newRow("two digits") << u"12"_s << u"12"_s;
    QTest::newRow("no letters or minus") << u"-a5"_s << u"05"_s;
}

void AdminWindowTest::newCodeGetsLevelAndLeafMark() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    f.open(WindowModes::AreaCodes);
    f.type(u"edtindex"_s, typed);
    f.type(u"edtmc"_s, u"平潭综合实验区"_s);
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().rows(u"select f_index,f_js,f_end from t_area where f_areaname=?"_s,
                                   {u"平潭综合实验区"_s}),
             QList<QVariantList>({{stored, 1, 1}}));
    QTreeWidgetItem* node = f.node(stored);
    QVERIFY(node && !node->parent() && editableImage(node));
    // The fields are cleared for the next code.
    QVERIFY(f.child<QLineEdit>(u"edtindex"_s)->text().isEmpty());
    QVERIFY(f.child<QLineEdit>(u"edtmc"_s)->text().isEmpty());
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// A new code goes below the selected node: a leaf that receives a child is marked as a
// parent, and deleting its last child makes it a leaf again.
void AdminWindowTest::codesBelowTheSelectedNode() {
    Fixture f;
    f.open(WindowModes::AreaCodes);
    auto* parents = f.child<QComboBox>(u"cmbsj"_s);
    QCOMPARE(parents->currentText(), u"（第一级）"_s);
    // A node that only has the keyboard's focus is not chosen as parent.
    f.tree()->setFocus();
    f.tree()->setCurrentItem(f.node(u"02"_s));
    f.press(u"butnew"_s);
    QCOMPARE(parents->currentText(), u"（第一级）"_s);

    f.click(u"01"_s); // a leaf: loaded for editing
    QCOMPARE(f.child<QLineEdit>(u"edtindex"_s)->text(), u"01"_s);
    QCOMPARE(f.child<QLineEdit>(u"edtmc"_s)->text(), u"省直"_s);
    f.press(u"butnew"_s);
    QCOMPARE(parents->currentData().toString(), u"01"_s);
    f.addCodeBelow(u"01"_s, u"1"_s, u"省直机关"_s);
    // Two levels down, below the new code.
    f.addCodeBelow(u"0101"_s, u"02"_s, u"厅局"_s);
    QCOMPARE(f.codeRows(u"t_area"_s, u"f_areaname"_s).mid(0, 3),
             QList<QVariantList>({{u"01"_s, u"省直"_s, 1, 0},
                                  {u"0101"_s, u"省直机关"_s, 2, 0},
                                  {u"010102"_s, u"厅局"_s, 3, 1}}));
    QCOMPARE(f.children(u"01"_s), QStringList{u"0101 省直机关"_s});
    QCOMPARE(f.children(u"0101"_s), QStringList{u"010102 厅局"_s});
    QVERIFY(!editableImage(f.node(u"01"_s)));
    QVERIFY(!editableImage(f.node(u"0101"_s)));

    // A code of a group below an existing parent, by choosing the parent in the list.
    f.press(u"butnew"_s);
    parents->setCurrentIndex(parents->findData(u"03"_s));
    f.type(u"edtindex"_s, u"10"_s);
    f.type(u"edtmc"_s, u"平潭"_s);
    f.press(u"butsave"_s);
    QCOMPARE(f.children(u"03"_s).last(), u"0310 平潭"_s);

    // Deleting the only child makes its parent a leaf again, in the database and the tree.
    f.env.prompter.answers << 6 << 6;
    f.click(u"010102"_s);
    f.press(u"butdel"_s);
    QCOMPARE(f.codeRows(u"t_area"_s, u"f_areaname"_s).mid(0, 2),
             QList<QVariantList>({{u"01"_s, u"省直"_s, 1, 0}, {u"0101"_s, u"省直机关"_s, 2, 1}}));
    QVERIFY(editableImage(f.node(u"0101"_s)));
    QVERIFY(f.children(u"0101"_s).isEmpty());
    // The remaining child of 03 keeps it a parent.
    f.click(u"0310"_s);
    f.press(u"butdel"_s);
    QCOMPARE(DirectDatabase().value(u"select f_end from t_area where f_index='03'"_s), 0);
    QCOMPARE(f.env.prompter.messages.size(), 2);
}

void AdminWindowTest::codeMessages_data() {
    QTest::addColumn<QString>("node"); // clicked first; empty: a new code
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: nothing is said and nothing stored
    QTest::newRow("new code exists")
        << QString() << u"2"_s << u"别处"_s << u"该编码02已存在，不能新增!"_s;
    QTest::newRow("renamed onto another code")
        << u"0301"_s << u"02"_s << u"福州市"_s << u"该编码0302已存在，不能修改!"_s;
    QTest::newRow("no name") << QString() << u"09"_s << u"  "_s << QString();
    QTest::newRow("no code") << QString() << QString() << u"某地"_s << QString();
}

void AdminWindowTest::codeMessages() {
    QFETCH(QString, node);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Fixture f;
    f.open(WindowModes::AreaCodes);
    const auto before = f.codeRows(u"t_area"_s, u"f_areaname"_s);
    if (!node.isEmpty())
        f.click(node);
    f.type(u"edtindex"_s, code);
    f.type(u"edtmc"_s, name);
    f.press(u"butsave"_s);
    QCOMPARE(f.env.prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(f.env.prompter.messages.first().caption, Caption);
    QCOMPARE(f.codeRows(u"t_area"_s, u"f_areaname"_s), before);
}

// Data where a code marked as a leaf has children: it is offered for editing, but deleting
// it would leave its children without a parent.
void AdminWindowTest::codeWithChildrenIsNotDeleted() {
    Fixture f;
    QVERIFY(DirectDatabase().exec(u"update t_area set f_end=1 where f_index='03'"_s));
    f.open(WindowModes::AreaCodes);
    f.click(u"03"_s);
    f.env.prompter.answers << 6;
    f.press(u"butdel"_s);
    QCOMPARE(f.env.prompter.texts(), QStringList{u"该编码有下级编码，不能删除!"_s});
    QCOMPARE(DirectDatabase().count(u"t_area"_s), 12);
    QVERIFY(f.node(u"03"_s));
    // The code stays loaded: renaming it still works.
    f.type(u"edtmc"_s, u"设区的市"_s);
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().value(u"select f_areaname from t_area where f_index='03'"_s),
             u"设区的市"_s);
}

void AdminWindowTest::deleteAsksOnce() {
    Fixture f;
    storeUser(1, 2, u"张三"_s, u"X"_s);
    f.open(WindowModes::Users);
    f.click(u"1"_s);
    f.env.prompter.answers << 7; // No
    f.press(u"butdel"_s);
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QCOMPARE(f.env.prompter.messages.first().flags, 4);
    QCOMPARE(f.env.prompter.messages.first().caption, Caption);
    // Refused: the user stays, and a later 保存 does not delete either.
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().count(u"T_yhgl"_s), 1);
    f.env.prompter.answers << 6; // Yes
    f.press(u"butdel"_s);
    QCOMPARE(f.env.prompter.messages.size(), 2);
    QCOMPARE(DirectDatabase().count(u"T_yhgl"_s), 0);
    QVERIFY(f.children(u"审核员"_s).isEmpty());
    // Nothing is loaded any more: 删除 does nothing.
    f.press(u"butdel"_s);
    QCOMPARE(f.env.prompter.messages.size(), 2);

    f.open(WindowModes::EducationCodes);
    f.click(u"0102"_s);
    f.env.prompter.answers << 6;
    f.press(u"butdel"_s);
    QCOMPARE(f.env.prompter.messages.size(), 3);
    QCOMPARE(f.children(u"01"_s), QStringList{u"0101 博士研究生"_s});
    QCOMPARE(DirectDatabase().value(u"select count(*) from t_eduset where f_index='0102'"_s), 0);
}

void AdminWindowTest::childrenListedOnce() {
    Fixture f;
    f.open(WindowModes::EducationCodes);
    const QStringList graduates{u"0101 博士研究生"_s, u"0102 硕士研究生"_s};
    QCOMPARE(f.children(u"01"_s), graduates);
    // A child stored meanwhile is listed by the click, and no child twice.
    QVERIFY(DirectDatabase().exec(
        u"insert into t_eduset(f_index,f_eduname,f_js,f_end) values('0103','研究生班',2,1)"_s));
    f.click(u"01"_s);
    f.click(u"01"_s);
    QCOMPARE(f.children(u"01"_s), graduates + QStringList{u"0103 研究生班"_s});
    QVERIFY(editableImage(f.node(u"0103"_s)));
    // Clicking a parent clears the fields for a new code below it.
    QVERIFY(f.child<QLineEdit>(u"edtmc"_s)->text().isEmpty());
    QCOMPARE(f.child<QComboBox>(u"cmbsj"_s)->currentData().toString(), u"01"_s);
}

void AdminWindowTest::newUserNumbers_data() {
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("number");
    QTest::newRow("empty table") << QList<int>() << 1;
    QTest::newRow("highest plus one") << QList<int>{5, 1} << 6;
}

void AdminWindowTest::newUserNumbers() {
    QFETCH(QList<int>, stored);
    QFETCH(int, number);
    Fixture f;
    for (int n : stored)
        storeUser(n, 1, u"用户%1"_s.arg(n), u"X"_s);
    f.open(WindowModes::Users);
    f.type(u"edtname"_s, u" 李四 "_s);
    f.type(u"edtpassward1"_s, u"abc"_s);
    f.type(u"edtpassward2"_s, u"abc "_s);
    f.child<QComboBox>(u"cmbqx"_s)->setCurrentIndex(2);
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().rows(u"select f_lx,f_name,f_gw,f_mm from T_yhgl where f_yhh=?"_s,
                                   {number}),
             QList<QVariantList>(
                 {{3, u"李四"_s, QString(), EncodePassword(number, u"李四"_s, u"abc"_s)}}));
    QCOMPARE(f.children(u"评审专家"_s), QStringList{u"%1 李四"_s.arg(number)});
    QVERIFY(f.child<QLineEdit>(u"edtname"_s)->text().isEmpty());
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void AdminWindowTest::userMessages_data() {
    QTest::addColumn<QString>("node"); // clicked first; empty: a new user
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("message");
    QTest::newRow("passwords differ")
        << QString() << u"王五"_s << u"abd"_s << u"密码不一致，请重新输入!"_s;
    // The name is checked before the passwords.
    QTest::newRow("name exists") << QString() << u"ADMIN"_s << u"abd"_s
                                 << u"该用户名ADMIN已存在，不能新增!"_s;
    QTest::newRow("renamed onto another user")
        << u"2"_s << u"admin"_s << QString() << u"该用户名admin已存在，不能修改!"_s;
}

void AdminWindowTest::userMessages() {
    QFETCH(QString, node);
    QFETCH(QString, name);
    QFETCH(QString, password2);
    QFETCH(QString, message);
    Fixture f;
    storeUser(1, 1, u"Admin"_s, u"X"_s);
    storeUser(2, 2, u"张三"_s, u"Y"_s);
    f.open(WindowModes::Users);
    if (!node.isEmpty())
        f.click(node);
    f.type(u"edtname"_s, name);
    if (node.isEmpty()) {
        f.type(u"edtpassward1"_s, u"abc"_s);
        f.type(u"edtpassward2"_s, password2);
    }
    f.press(u"butsave"_s);
    QCOMPARE(f.env.prompter.texts(), QStringList{message});
    QCOMPARE(DirectDatabase().rows(u"select f_yhh,f_name,f_mm from T_yhgl order by f_yhh"_s),
             QList<QVariantList>({{1, u"Admin"_s, u"X"_s}, {2, u"张三"_s, u"Y"_s}}));
}

void AdminWindowTest::renamingKeepsThePassword() {
    Fixture f;
    storeUser(3, 2, u"张三"_s, u"STORED"_s);
    f.open(WindowModes::Users);
    f.click(u"3"_s);
    QCOMPARE(f.child<QLineEdit>(u"edtname"_s)->text(), u"张三"_s);
    QCOMPARE(f.child<QLabel>(u"labyhm"_s)->text(), u"张三"_s);
    auto* roles = f.child<QComboBox>(u"cmbqx"_s);
    QCOMPARE(roles->currentText(), u"审核员"_s);
    QVERIFY(!roles->isEnabled());
    // Renaming to the same name in other letters is no clash with itself.
    f.type(u"edtname"_s, u"张三丰"_s);
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().rows(u"select f_yhh,f_lx,f_name,f_gw,f_mm from T_yhgl"_s),
             QList<QVariantList>({{3, 2, u"张三丰"_s, QString(), u"STORED"_s}}));
    QCOMPARE(f.children(u"审核员"_s), QStringList{u"3 张三丰"_s});
    // Still loaded: a second rename updates the same row.
    f.type(u"edtname"_s, u"张三"_s);
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().value(u"select f_name from T_yhgl where f_yhh=3"_s), u"张三"_s);
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void AdminWindowTest::quotesStoredAsTyped() {
    Fixture f;
    f.open(WindowModes::Users);
    f.type(u"edtname"_s, u"O'Neil"_s);
    f.type(u"edtpassward1"_s, u"p'w"_s);
    f.type(u"edtpassward2"_s, u"p'w"_s);
    f.press(u"butsave"_s);
    QCOMPARE(DirectDatabase().value(u"select f_name from T_yhgl"_s), u"O'Neil"_s);
    QCOMPARE(f.children(u"管理员"_s), QStringList{u"1 O'Neil"_s});

    f.open(WindowModes::UnitCategoryCodes);
    f.type(u"edtindex"_s, u"4"_s);
    f.type(u"edtmc"_s, u"其他' or '1'='1"_s);
    f.press(u"butsave"_s);
    f.click(u"04"_s);
    f.type(u"edtmc"_s, u"企业''单位"_s);
    f.press(u"butsave"_s);
    QCOMPARE(
        DirectDatabase().rows(u"select f_index,f_dwname from t_dwlb order by f_index"_s).mid(9),
        QList<QVariantList>({{u"04"_s, u"企业''单位"_s}}));
    QCOMPARE(DirectDatabase().count(u"t_dwlb"_s), 10);
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// A code and its parent's leaf mark are stored together or not at all: a refusal (a trigger
// on the leaf mark, the last statement; a database another program holds; a read-only file)
// is reported with its cause, and the window goes on as before.
void AdminWindowTest::failingStatementReported_data() {
    QTest::addColumn<int>("refusal");
    QTest::newRow("trigger on the leaf mark") << int(Refusal::Trigger);
    QTest::newRow("locked by another program") << int(Refusal::Locked);
    QTest::newRow("read-only file") << int(Refusal::ReadOnly);
}

void AdminWindowTest::failingStatementReported() {
    QFETCH(int, refusal);
    Fixture f;
    f.open(WindowModes::AreaCodes);
    RefusedWrite refused(Refusal(refusal), u"update on t_area"_s);
    if (!refused.active())
        QSKIP("the database file cannot be made read-only here");
    const auto before = f.codeRows(u"t_area"_s, u"f_areaname"_s);
    const QStringList tree = f.children();
    f.addCodeBelow(u"02"_s, u"01"_s, u"驻闽机构"_s);
    QCOMPARE(f.env.prompter.texts(), QStringList{u"数据没有保存到数据库："_s + refused.cause()});
    QCOMPARE(f.codeRows(u"t_area"_s, u"f_areaname"_s), before);
    QCOMPARE(f.children(), tree);
    QVERIFY(f.children(u"02"_s).isEmpty());
    QVERIFY(editableImage(f.node(u"02"_s)));
    // The fields stay as typed, and once the database accepts the change it is stored.
    QCOMPARE(f.child<QLineEdit>(u"edtmc"_s)->text(), u"驻闽机构"_s);
    refused.release();
    f.press(u"butsave"_s);
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QCOMPARE(f.children(u"02"_s), QStringList{u"0201 驻闽机构"_s});
}

// Enter walks through the fields to 保存, and Enter on 保存 saves; Enter in the tree presses
// no button.
void AdminWindowTest::enterMovesOnToSave() {
    Fixture f;
    f.open(WindowModes::Users);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.tree()->setFocus();
    QTest::keyClick(f.tree(), Qt::Key_Return);
    f.child<QLineEdit>(u"edtname"_s)->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), u"wang"_s);
    for (const char* next : {"edtpassward1", "edtpassward2", "cmbqx", "butsave"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
    QCOMPARE(DirectDatabase().count(u"T_yhgl"_s), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(DirectDatabase().value(u"select f_name from T_yhgl"_s), u"wang"_s);

    f.open(WindowModes::AreaCodes);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.child<QLineEdit>(u"edtindex"_s)->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), u"5"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"edtmc"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"Pingtan"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"butsave"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(DirectDatabase().value(u"select f_areaname from t_area where f_index='05'"_s),
             u"Pingtan"_s);
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// Areas maintained here are offered by the dossier's area list, deeper ones included.
void AdminWindowTest::areasReachTheDossier() {
    Fixture f;
    f.open(WindowModes::AreaCodes);
    f.addCodeBelow(u"03"_s, u"10"_s, u"平潭综合实验区"_s);
    f.addCodeBelow(u"0310"_s, u"1"_s, u"平潭县城"_s);
    f.press(u"sbutexit"_s);

    WindowMode = WindowModes::Dossier;
    Tfrm_grzl dossier;
    auto* areas = Child<QComboBox>(&dossier, u"cmbarea"_s);
    QStringList offered;
    for (int i = 0; i < areas->count(); ++i)
        offered << areas->itemText(i);
    QVERIFY(offered.contains(u"平潭综合实验区"_s));
    QVERIFY(offered.contains(u"平潭县城"_s));
    areas->setCurrentIndex(offered.indexOf(u"平潭综合实验区"_s));
    Q_EMIT areas->activated(areas->currentIndex());
    QCOMPARE(Child<QComboBox>(&dossier, u"cmbDept"_s)->currentText(), u"平潭综合实验区职改办"_s);
}

QTEST_MAIN(AdminWindowTest)
#include "AdminWindowTest.moc"
