/*
 * Asks where the dossiers are kept and which evaluation year to use, remembers the entries in the
 * settings and, for a server, checks the login before closing. The constructor builds a form whose
 * server rows cmbdbkindChange shows or hides. FormCreate then fills the year list, the stored
 * fields and, when the store has one, the stored password. OK validates the server fields, logs in
 * through LogInToServer and stores or removes the password, then sets LoginYear and accepted_. The
 * destructor writes every field back except the password and ends the program unless the dialog
 * was accepted. Enter walks the fields in chain order instead of pressing OK.
 */
#include "frmuserlogin.h"

#include "BusyCursor.h"
#include "Helpers.h"
#include "Prompter.h"
#include "ServerLogin.h"
#include "SystemInfo.h"
#include "Termination.h"
#include "UiFont.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Settings section for the year and the server fields. FormCreate reads them, and FormDestroy
// writes them when the dialog object is destroyed.
const QString LoginSection = QStringLiteral("systemlogin");
const QString LoginYearValue = QStringLiteral("loginyear");
// The database kind as DbKindFromNumber counts it, and the server's login fields.
const QString DbKindValue = QStringLiteral("dbkind");
const QString ServerValue = QStringLiteral("server");
const QString PortValue = QStringLiteral("port");
const QString DatabaseValue = QStringLiteral("database");
const QString DbUserValue = QStringLiteral("dbuser");

// Item data of the two database kinds; this number is what gets stored as dbkind.
constexpr int LocalFileNumber = 1;
constexpr int PostgreSQLNumber = 4;
// Shown in the port field when no port is stored.
const QString StandardPort = QStringLiteral("5432");

// Both the main keyboard's Return and the keypad's Enter count.
bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void warn(const QString& text) {
    AskBox(text, ApplicationTitle, BoxFlags::Ok | BoxFlags::IconWarning);
}
} // namespace

// The flags give no close button, so the dialog ends only through OK, Cancel or Escape.
Tfrm_userlogin::Tfrm_userlogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_userlogin"));
    setWindowTitle(QStringLiteral("用户登入"));
    setFont(SongFont(9));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 8);
    // The dialog takes the size of what it shows: it grows with the server's fields.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    groupBox_ = new QGroupBox(this);
    outer->addWidget(groupBox_);
    auto* inner = new QVBoxLayout(groupBox_);
    inner->setContentsMargins(24, 16, 24, 16);
    inner->setSpacing(20);
    fields_ = new QFormLayout;
    fields_->setHorizontalSpacing(4);
    fields_->setVerticalSpacing(9);
    inner->addLayout(fields_);

    // Every edit is 145 wide and gets its own labelled form row, so cmbdbkindChange can hide a
    // whole row through its field.
    const auto addEdit = [this](const char* name, const QString& label) {
        auto* edit = new QLineEdit(groupBox_);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedWidth(145);
        fields_->addRow(label, edit);
        return edit;
    };

    cmbdbkind = new QComboBox(groupBox_);
    cmbdbkind->setObjectName(QStringLiteral("cmbdbkind"));
    cmbdbkind->setFixedWidth(145);
    cmbdbkind->addItem(QStringLiteral("本机数据库文件"), LocalFileNumber);
    cmbdbkind->addItem(QStringLiteral("PostgreSQL服务器"), PostgreSQLNumber);
    fields_->addRow(QStringLiteral("数据库类型："), cmbdbkind);

    edtserver = addEdit("edtserver", QStringLiteral("服务器地址："));
    edtport = addEdit("edtport", QStringLiteral("端口："));
    // At most five digits. The range 1 to 65535 is checked in invalidServerField, so "0" or
    // "70000" can be typed but will not pass.
    edtport->setMaxLength(5);
    edtport->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtport));
    edtdatabase = addEdit("edtdatabase", QStringLiteral("数据库："));
    edtdbuser = addEdit("edtdbuser", QStringLiteral("用户："));
    edtdbpassword = addEdit("edtdbpassword", QStringLiteral("口令："));
    edtdbpassword->setEchoMode(QLineEdit::Password);

    cmbyear = new QComboBox(groupBox_);
    cmbyear->setObjectName(QStringLiteral("cmbyear"));
    cmbyear->setFixedWidth(145);
    cmbyear->setEditable(false);
    fields_->addRow(QStringLiteral("参评年度："), cmbyear);

    // The user name and password of the local login are not used by this client.
    edtyh = new QLineEdit(groupBox_);
    edtyh->setObjectName(QStringLiteral("edtyh"));
    edtyh->setMaxLength(26);
    edtyh->setVisible(false);
    edtpassward = new QLineEdit(groupBox_);
    edtpassward->setObjectName(QStringLiteral("edtpassward"));
    edtpassward->setMaxLength(6);
    edtpassward->setEchoMode(QLineEdit::Password);
    edtpassward->setVisible(false);

    auto* buttons = new QHBoxLayout;
    butok = new QPushButton(QStringLiteral("确定"), groupBox_);
    butok->setObjectName(QStringLiteral("butok"));
    butok->setFixedSize(75, 25);
    butquit = new QPushButton(QStringLiteral("取消"), groupBox_);
    butquit->setObjectName(QStringLiteral("butquit"));
    butquit->setFixedSize(75, 25);
    buttons->addStretch();
    buttons->addWidget(butok);
    buttons->addSpacing(29);
    buttons->addWidget(butquit);
    buttons->addStretch();
    inner->addLayout(buttons);

    // Tab order follows the Enter chain, then 取消.
    setTabOrder(cmbdbkind, edtserver);
    setTabOrder(edtserver, edtport);
    setTabOrder(edtport, edtdatabase);
    setTabOrder(edtdatabase, edtdbuser);
    setTabOrder(edtdbuser, edtdbpassword);
    setTabOrder(edtdbpassword, cmbyear);
    setTabOrder(cmbyear, edtyh);
    setTabOrder(edtyh, edtpassward);
    setTabOrder(edtpassward, butok);
    setTabOrder(butok, butquit);

    // OK is the default button and starts with the focus, so Enter on an untouched dialog logs in
    // at once with the stored values.
    butok->setDefault(true);
    butok->setFocus();

    connect(butok, &QPushButton::clicked, this, &Tfrm_userlogin::butokClick);
    connect(butquit, &QPushButton::clicked, this, &Tfrm_userlogin::butquitClick);
    connect(cmbdbkind, &QComboBox::currentIndexChanged, this, &Tfrm_userlogin::cmbdbkindChange);
    // Editing any account field drops a password that came from the store, because that password
    // belonged to the account first shown. The flag is cleared on every edit, so a password typed
    // afterwards survives later account edits.
    for (QLineEdit* accountField : {edtserver, edtport, edtdatabase, edtdbuser})
        connect(accountField, &QLineEdit::textEdited, this, [this] {
            if (passwordFromStore_)
                edtdbpassword->clear();
            passwordFromStore_ = false;
        });
    // A typed password is the user's own, so account edits no longer clear it.
    connect(edtdbpassword, &QLineEdit::textEdited, this, [this] { passwordFromStore_ = false; });
    // Every direct child of the group box, fields and buttons alike, goes through eventFilter for
    // Enter and the arrow keys.
    for (QWidget* field : groupBox_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        field->installEventFilter(this);

    FormCreate();
}

Tfrm_userlogin::~Tfrm_userlogin() {
    // Saving the settings, and ending the program when not accepted, happen when the dialog object
    // is destroyed, not when it closes.
    FormDestroy();
}

void Tfrm_userlogin::FormCreate() {
    accepted_ = false;
    // The year list is always the current year with the one before and the one after it.
    const int year = QDate::currentDate().year();
    cmbyear->addItems(
        {QString::number(year - 1), QString::number(year), QString::number(year + 1)});
    const QString stored = ReadSetting(SettingsKey, LoginSection, LoginYearValue, QString());
    // A stored year is looked up by exact text among the three; with none stored, the middle one,
    // the current year, is chosen.
    if (!stored.isEmpty())
        cmbyear->setCurrentIndex(
            cmbyear->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
    else
        cmbyear->setCurrentIndex(1);

    const auto setting = [](const QString& name, const QString& defaultValue = QString()) {
        return ReadSetting(SettingsKey, LoginSection, name, defaultValue);
    };
    edtserver->setText(setting(ServerValue));
    edtport->setText(setting(PortValue, StandardPort));
    edtdatabase->setText(setting(DatabaseValue));
    edtdbuser->setText(setting(DbUserValue));
    // An absent or unknown kind reads as 0, findData gives -1, and std::max turns that into the
    // first item, the local file.
    const int kind = setting(DbKindValue).toInt();
    cmbdbkind->setCurrentIndex(std::max(0, cmbdbkind->findData(kind)));
    // Called by hand because setCurrentIndex emits no signal when the index does not change, yet
    // the visible rows must still match the kind.
    cmbdbkindChange();

    // The remembered password of the remembered login, shown as dots; a store that
    // cannot be reached is said once the login has succeeded and its password cannot be kept.
    const ServerAccount remembered = account();
    QString password;
    // The store is asked only for a server login that has both an address and a user; any outcome
    // other than Done leaves the field empty.
    if (serverChosen() && !remembered.server.isEmpty() && !remembered.user.isEmpty() &&
        CurrentPasswordStore()->read(remembered, password) == PasswordStore::Outcome::Done) {
        edtdbpassword->setText(password);
        passwordFromStore_ = true;
    }
}

void Tfrm_userlogin::FormDestroy() {
    WriteSetting(SettingsKey, LoginSection, LoginYearValue, cmbyear->currentText());
    // The password is never written here: it lives in the password store only.
    WriteSetting(SettingsKey, LoginSection, DbKindValue, cmbdbkind->currentData().toString());
    // These settings are written even after a cancel, so the next start shows what was last
    // entered.
    WriteSetting(SettingsKey, LoginSection, ServerValue, edtserver->text().trimmed());
    WriteSetting(SettingsKey, LoginSection, PortValue, edtport->text().trimmed());
    WriteSetting(SettingsKey, LoginSection, DatabaseValue, edtdatabase->text().trimmed());
    WriteSetting(SettingsKey, LoginSection, DbUserValue, edtdbuser->text().trimmed());
    // Cancel, Escape or any close without a successful OK ends the whole program here.
    if (!accepted_)
        TerminateApplication();
}

void Tfrm_userlogin::butokClick() {
    // The local file is accepted without any check; a server needs a successful login first.
    if (serverChosen() && !logInToServer())
        return;
    {
        BusyCursor busy;
        // The year is put into LoginYear only after any server login has succeeded.
        LoginYear = cmbyear->currentText().trimmed();
        accepted_ = true;
    }
    accept();
}

void Tfrm_userlogin::butquitClick() {
    reject();
}

void Tfrm_userlogin::cmbdbkindChange() {
    // Shows or hides the five server rows with their labels; with SetFixedSize set, the dialog
    // shrinks or grows to match.
    const bool server = serverChosen();
    for (QLineEdit* field : {edtserver, edtport, edtdatabase, edtdbuser, edtdbpassword})
        fields_->setRowVisible(field, server);
}

bool Tfrm_userlogin::serverChosen() const {
    // Decided by the item's data, not by its position in the list.
    return cmbdbkind->currentData().toInt() == PostgreSQLNumber;
}

// Trimmed fields only; the password is not part of the account and is read separately.
ServerAccount Tfrm_userlogin::account() const {
    return {edtserver->text().trimmed(), edtport->text().trimmed(), edtdatabase->text().trimmed(),
            edtdbuser->text().trimmed()};
}

QLineEdit* Tfrm_userlogin::invalidServerField() {
    const ServerAccount given = account();
    const int port = given.port.toInt();
    // Problems are listed in field order and the first non-empty message wins, so the focus goes
    // to the topmost bad field. Example: a port of "" or "0" reads as 0, which is outside 1 to
    // 65535. A server address is refused when empty or when it contains any whitespace.
    const std::pair<QLineEdit*, QString> problems[] = {
        {edtserver, given.server.isEmpty() ? QStringLiteral("请输入数据库服务器的地址。")
                    : given.server.contains(QRegularExpression(QStringLiteral("\\s")))
                        ? QStringLiteral("服务器地址“%1”中不能有空格。").arg(given.server)
                        : QString()},
        {edtport,
         port >= 1 && port <= 65535 ? QString() : QStringLiteral("端口应是1到65535之间的数字。")},
        {edtdatabase, given.database.isEmpty() ? QStringLiteral("请输入数据库名。") : QString()},
        {edtdbuser, given.user.isEmpty() ? QStringLiteral("请输入用户名。") : QString()},
    };
    for (const auto& [field, problem] : problems) {
        if (!problem.isEmpty()) {
            warn(problem);
            field->setFocus();
            field->selectAll();
            return field;
        }
    }
    return nullptr;
}

bool Tfrm_userlogin::logInToServer() {
    if (invalidServerField())
        return false;
    const ServerAccount login = account();
    // The password is taken untrimmed, so leading or trailing spaces count as part of it.
    const QString password = edtdbpassword->text();
    ServerLoginResult result;
    {
        BusyCursor busy;
        // The busy cursor covers only the blocking login call.
        result = LogInToServer(login, password);
    }
    // Each refusal puts the focus on the field most likely to need mending; the server's message
    // is shown afterwards.
    switch (result.refusal) {
    case ServerRefusal::None:
        // The password is stored only after success, so a refused password never replaces a stored
        // one.
        rememberPassword(login, password);
        return true;
    case ServerRefusal::HostNotFound:
    case ServerRefusal::Unreachable:
    case ServerRefusal::HostNotAllowed:
        edtserver->setFocus();
        break;
    case ServerRefusal::NoDatabase:
        edtdatabase->setFocus();
        break;
    case ServerRefusal::WrongPassword:
    case ServerRefusal::Other:
        edtdbpassword->setFocus();
        break;
    }
    warn(result.message);
    return false;
}

void Tfrm_userlogin::rememberPassword(const ServerAccount& login, const QString& password) {
    PasswordStore* store = CurrentPasswordStore();
    // A login without a password (a server that trusts this workstation) keeps none.
    const PasswordStore::Outcome outcome =
        password.isEmpty() ? store->remove(login) : store->write(login, password);
    // Only a failed write of a non-empty password is reported. Either way the login goes on.
    if (outcome == PasswordStore::Outcome::Unavailable && !password.isEmpty())
        AskBox(QStringLiteral("本机的密码库无法使用，口令没有保存。\n"
                              "本次登录照常进行，下次登录时请重新输入口令。"),
               ApplicationTitle, BoxFlags::Ok | BoxFlags::IconInformation);
}

bool Tfrm_userlogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down change the year from the buttons as from the year box; on a button they
        // would move the focus to 取消, where the next Enter ends the program.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            (watched == butok || watched == butquit)) {
            // Down moves to the next, later year and Up to the earlier one. The clamp keeps the
            // index within 0 to count - 1, so at either end the key changes nothing.
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            cmbyear->setCurrentIndex(
                std::clamp(cmbyear->currentIndex() + step, 0, int(cmbyear->count()) - 1));
            return true;
        }
        // On a button, Enter is passed on to the button itself, which clicks it; on 取消 that ends
        // the program.
        if (isEnter(key) && (watched == butok || watched == butquit))
            return false;
        // Anywhere else, Enter never reaches the default button: it moves the focus along the
        // chain and is consumed.
        if (isEnter(key)) {
            if (watched == cmbyear)
                cmbyearKeyDown(key);
            else if (watched == edtyh)
                edtyhKeyDown(key);
            else if (watched == edtpassward)
                edtpasswardKeyDown(key);
            else
                focusNextInChain(static_cast<QWidget*>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The year box, like the two hidden fields, just moves on along the chain.
void Tfrm_userlogin::cmbyearKeyDown(QKeyEvent*) {
    focusNextInChain(cmbyear);
}

void Tfrm_userlogin::edtyhKeyDown(QKeyEvent*) {
    focusNextInChain(edtyh);
}

void Tfrm_userlogin::edtpasswardKeyDown(QKeyEvent*) {
    focusNextInChain(edtpassward);
}

void Tfrm_userlogin::focusNextInChain(QWidget* from) {
    // Same order as the tab order. For a widget not in the list, indexOf gives -1, so the search
    // starts at the first entry.
    const QList<QWidget*> chain = {cmbdbkind,     edtserver, edtport, edtdatabase, edtdbuser,
                                   edtdbpassword, cmbyear,   edtyh,   edtpassward, butok};
    for (qsizetype i = chain.indexOf(from) + 1; i < chain.size(); ++i) {
        // isHidden skips the hidden local-login fields and the server rows hidden for the local
        // file. Example: for the local file, Enter on cmbdbkind lands on cmbyear, and Enter there
        // reaches OK. If nothing visible follows, the focus stays where it is.
        if (!chain[i]->isHidden()) {
            chain[i]->setFocus();
            return;
        }
    }
}
