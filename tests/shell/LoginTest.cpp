/*
 * Qt Test cases for the login dialog Tfrm_userlogin, each driven through RunModal. RunModal shows
 * the dialog and runs a callback that clicks and types into it while it is open. The tests check
 * the year list and the year stored in settings, Enter and arrow-key navigation, the PostgreSQL
 * server fields and their refusal messages, and a server login remembered without its password in
 * the settings. They also check how server refusal texts are classified and, if a test server is
 * set in the environment, a real login. Each test first builds a TestEnvironment, whose prompter
 * texts and termination requests it reads. Server tests add a MemoryPasswordStore, whose saved
 * passwords and availability they check.
 */
#include "LoginTest.h"

#include "Helpers.h"
#include "MemoryPasswordStore.h"
#include "ModalDriver.h"
#include "ServerLogin.h"
#include "SystemInfo.h"
#include "TestEnvironment.h"
#include "frmuserlogin.h"

#include <QComboBox>
#include <QDate>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

namespace {
// The dialog's year list is built around the current year, so every expectation below is relative
// to it.
const int ThisYear = QDate::currentDate().year();

QString storedYear() {
    return ReadSetting(QStringLiteral("Quorvane"), QStringLiteral("systemlogin"),
                       QStringLiteral("loginyear"), QStringLiteral("<none>"));
}
} // namespace

// The list holds last year, this year and next year. With nothing stored, this year is chosen, and
// a stored year that is in the list is chosen. A stored year outside the list leaves no current
// item, so the chosen text is empty.
void LoginTest::yearSelection_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("first start") << QString() << QString::number(ThisYear);
    QTest::newRow("stored next year")
        << QString::number(ThisYear + 1) << QString::number(ThisYear + 1);
    QTest::newRow("stored year outside the list") << QStringLiteral("2020") << QString();
}

void LoginTest::yearSelection() {
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    TestEnvironment env;
    // Written before the dialog is built, because its year box already reflects the stored year
    // before it is shown.
    if (!stored.isEmpty())
        WriteSetting(QStringLiteral("Quorvane"), QStringLiteral("systemlogin"),
                     QStringLiteral("loginyear"), stored);
    {
        // The dialog is scoped so that it is destroyed before the stored year is checked after the
        // block.
        Tfrm_userlogin login;
        auto* years = Child<QComboBox>(&login, QStringLiteral("cmbyear"));
        QCOMPARE(years->count(), 3);
        QCOMPARE(years->itemText(0), QString::number(ThisYear - 1));
        QCOMPARE(years->itemText(1), QString::number(ThisYear));
        QCOMPARE(years->itemText(2), QString::number(ThisYear + 1));
        QCOMPARE(years->currentText(), chosen);
        QVERIFY(!years->isEditable());
        // The user name and password edits stay hidden; only the year and the buttons are used.
        QVERIFY(Child<QLineEdit>(&login, QStringLiteral("edtyh"))->isHidden());
        QVERIFY(Child<QLineEdit>(&login, QStringLiteral("edtpassward"))->isHidden());
        QCOMPARE(login.windowTitle(), QStringLiteral("用户登入"));

        // The callback runs while the dialog is shown. The value returned is the dialog's result
        // code, compared with QDialog::Accepted.
        const int result = RunModal(login, [&login] {
            // OK must hold the initial focus, so Enter right after opening logs in.
            QCOMPARE(login.focusWidget(), Child<QPushButton>(&login, QStringLiteral("butok")));
            Child<QPushButton>(&login, QStringLiteral("butok"))->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(login.accepted());
        // On acceptance the global LoginYear holds the chosen text, even when that text is empty.
        QCOMPARE(LoginYear, chosen);
    }
    QCOMPARE(storedYear(), chosen);
    // Accepting never requests the program to end.
    QCOMPARE(env.terminationRequests, 0);
}

void LoginTest::cancelStoresYearAndEnds() {
    TestEnvironment env;
    {
        Tfrm_userlogin login;
        // Index 2 is next year; Cancel must still store it in the settings.
        RunModal(login, [&login] {
            Child<QComboBox>(&login, QStringLiteral("cmbyear"))->setCurrentIndex(2);
            Child<QPushButton>(&login, QStringLiteral("butquit"))->click();
        });
        QVERIFY(!login.accepted());
        // No termination request while the dialog exists; exactly one appears after its
        // destruction at the end of the block.
        QCOMPARE(env.terminationRequests, 0);
    }
    QCOMPARE(storedYear(), QString::number(ThisYear + 1));
    QCOMPARE(env.terminationRequests, 1);
    // Cancelling leaves LoginYear empty.
    QVERIFY(LoginYear.isEmpty());
}

void LoginTest::enterReachesOk() {
    TestEnvironment env;
    Tfrm_userlogin login;
    auto* years = Child<QComboBox>(&login, QStringLiteral("cmbyear"));
    auto* ok = Child<QPushButton>(&login, QStringLiteral("butok"));
    // Enter on the year box moves the focus instead of closing the dialog. Only Enter on OK
    // accepts, here with this year.
    const int result = RunModal(login, [&] {
        years->setFocus();
        QTest::keyClick(years, Qt::Key_Return);
        // The user name and password fields are hidden, so the focus goes on to OK.
        QCOMPARE(login.focusWidget(), ok);
        QVERIFY(login.isVisible());
        QTest::keyClick(ok, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(LoginYear, QString::number(ThisYear));
}

// Up and Down change the year from 确定 or 取消 as from the year box, and the focus stays
// where it was, so Down then Enter on 确定 logs in with the next year.
void LoginTest::arrowsChangeTheYearWhereverTheFocusIs_data() {
    // focus names the button that gets the focus, keys lists the arrows pressed on it, result is
    // the result code after Enter there, and year is the year then stored.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("year");
    QTest::newRow("Down, Enter on OK") << QStringLiteral("butok") << QList<int>{Qt::Key_Down}
                                       << int(QDialog::Accepted) << ThisYear + 1;
    // The list ends at next year, so a second Down changes nothing.
    QTest::newRow("Down twice stops at the last year")
        << QStringLiteral("butok") << QList<int>{Qt::Key_Down, Qt::Key_Down}
        << int(QDialog::Accepted) << ThisYear + 1;
    QTest::newRow("Up, Enter on OK") << QStringLiteral("butok") << QList<int>{Qt::Key_Up}
                                     << int(QDialog::Accepted) << ThisYear - 1;
    // Enter on Cancel rejects, yet the year picked with Down is still stored.
    QTest::newRow("Down on cancel, Enter there still cancels")
        << QStringLiteral("butquit") << QList<int>{Qt::Key_Down} << int(QDialog::Rejected)
        << ThisYear + 1;
}

void LoginTest::arrowsChangeTheYearWhereverTheFocusIs() {
    QFETCH(QString, focus);
    QFETCH(QList<int>, keys);
    QFETCH(int, result);
    QFETCH(int, year);
    TestEnvironment env;
    int answer = -1;
    {
        Tfrm_userlogin login;
        // The arrows are sent to the button itself, not to the year box, and the focus must stay
        // on that button.
        auto* button = Child<QPushButton>(&login, focus);
        answer = RunModal(login, [&] {
            button->setFocus();
            for (int key : keys)
                QTest::keyClick(button, Qt::Key(key));
            QCOMPARE(login.focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Return);
        });
    }
    QCOMPARE(answer, result);
    QCOMPARE(storedYear(), QString::number(year));
    // Only a rejected dialog requests termination, and only once.
    QCOMPARE(env.terminationRequests, result == QDialog::Accepted ? 0 : 1);
}

namespace {

// The texts of the five server edits, in the order of ServerFieldNames.
struct ServerFields {
    QString server;
    QString port;
    QString database;
    QString user;
    QString password;
};

// The object names of the server edits, in the order the Enter chain visits them.
const QStringList ServerFieldNames = {QStringLiteral("edtserver"), QStringLiteral("edtport"),
                                      QStringLiteral("edtdatabase"), QStringLiteral("edtdbuser"),
                                      QStringLiteral("edtdbpassword")};

// Index 1 of the kind box selects the server. Each edit is cleared first, because some start
// filled (the port shows 5432), and is then typed into with key events, as a user would type,
// rather than set with setText.
void chooseServer(Tfrm_userlogin& login, const ServerFields& fields) {
    Child<QComboBox>(&login, QStringLiteral("cmbdbkind"))->setCurrentIndex(1);
    const QStringList values = {fields.server, fields.port, fields.database, fields.user,
                                fields.password};
    for (qsizetype i = 0; i < ServerFieldNames.size(); ++i) {
        auto* edit = Child<QLineEdit>(&login, ServerFieldNames[i]);
        edit->clear();
        QTest::keyClicks(edit, values[i]);
    }
}

// Reads the edits back in ServerFieldNames order, for comparison with a typed list.
QStringList serverFieldTexts(const Tfrm_userlogin& login) {
    QStringList texts;
    for (const QString& name : ServerFieldNames)
        texts << Child<QLineEdit>(&login, name)->text();
    return texts;
}

QString loginSetting(const QString& name) {
    return ReadSetting(QStringLiteral("Quorvane"), QStringLiteral("systemlogin"), name,
                       QStringLiteral("<none>"));
}

// Whether any file of the settings folder holds the text.
bool settingsHold(const QString& text) {
    // QSettings here only supplies the path of its file. The search starts one folder above that
    // file and descends into subfolders, so neighbouring settings files are scanned too.
    const QString file =
        QSettings(QStringLiteral("Quorvane"), QStringLiteral("systemlogin")).fileName();
    QDirIterator files(QFileInfo(file).absolutePath() + QStringLiteral("/.."), QDir::Files,
                       QDirIterator::Subdirectories);
    bool found = false;
    while (files.hasNext()) {
        QFile settings(files.next());
        // Files that cannot be opened are skipped. Once found is true, the short-circuit stops any
        // further file from being opened or read.
        found = found || (settings.open(QIODevice::ReadOnly) &&
                          QString::fromUtf8(settings.readAll()).contains(text));
    }
    return found;
}

// A port on this computer where nothing listens: one the system has just handed out.
QString closedPort() {
    // listen() without a port makes the system pick a free one. probe closes on return, so nothing
    // listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QString::number(probe.serverPort());
}

} // namespace

// The local file needs nothing more; the server's five fields appear only with the server,
// in the Enter chain between the kind and the year, and go again with the local file.
void LoginTest::kindChoiceShowsTheServerFields() {
    TestEnvironment env;
    Tfrm_userlogin login;
    auto* kind = Child<QComboBox>(&login, QStringLiteral("cmbdbkind"));
    auto* ok = Child<QPushButton>(&login, QStringLiteral("butok"));
    QCOMPARE(kind->currentText(), QStringLiteral("本机数据库文件"));
    QCOMPARE(kind->itemText(1), QStringLiteral("PostgreSQL服务器"));
    RunModal(login, [&] {
        // Recorded before switching, because the dialog must grow for the server fields and later
        // return to exactly this height.
        const int localHeight = login.height();
        for (const QString& name : ServerFieldNames)
            QVERIFY(Child<QLineEdit>(&login, name)->isHidden());

        kind->setCurrentIndex(1);
        // QTRY_VERIFY keeps processing events until the condition holds, allowing for a resize
        // that is not immediate.
        QTRY_VERIFY(login.height() > localHeight);
        QStringList chain;
        kind->setFocus();
        // Enter is pressed on whatever has the focus and the new focus is recorded, until OK is
        // reached. The limit of 10 ends a chain that never gets there.
        while (login.focusWidget() != ok && chain.size() < 10) {
            QTest::keyClick(login.focusWidget(), Qt::Key_Return);
            chain << login.focusWidget()->objectName();
        }
        QCOMPARE(chain, ServerFieldNames +
                            QStringList({QStringLiteral("cmbyear"), QStringLiteral("butok")}));
        // The port edit starts with 5432, and the password edit masks its text.
        QCOMPARE(Child<QLineEdit>(&login, QStringLiteral("edtport"))->text(),
                 QStringLiteral("5432"));
        QCOMPARE(Child<QLineEdit>(&login, QStringLiteral("edtdbpassword"))->echoMode(),
                 QLineEdit::Password);

        kind->setCurrentIndex(0);
        for (const QString& name : ServerFieldNames)
            QVERIFY(Child<QLineEdit>(&login, name)->isHidden());
        QTRY_COMPARE(login.height(), localHeight);
        ok->click();
    });
    // After switching back to the local file, OK keeps the local Access kind.
    QCOMPARE(SystemInfo.DbKind, TDbKind::Access);
    QCOMPARE(LoginYear, QString::number(ThisYear));
}

void LoginTest::serverFieldsRefused_data() {
    // Each row gives the five field texts, the one message expected and the edit that must then
    // hold the focus. The field checks run in this order: server, port, database, user. "no user"
    // has a password and still stops at the user.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const auto row = [](const char* name, const QStringList& fields, const QString& message,
                        const char* focus) {
        QTest::newRow(name) << fields << message << QString::fromLatin1(focus);
    };
    const QString office = QStringLiteral("office");
    const QString clerk = QStringLiteral("clerk");
    const QString host = QStringLiteral("127.0.0.1");
    const QString port = QStringLiteral("5432");
    const QString portMessage = QStringLiteral("端口应是1到65535之间的数字。");
    row("no server", {QString(), port, office, clerk, QString()},
        QStringLiteral("请输入数据库服务器的地址。"), "edtserver");
    row("space in the server", {QStringLiteral("db server"), port, office, clerk, QString()},
        QStringLiteral("服务器地址“db server”中不能有空格。"), "edtserver");
    row("no port", {host, QString(), office, clerk, QString()}, portMessage, "edtport");
    // Port 0 and 65536 both fail the 1 to 65535 range, with the same message as an empty port.
    row("port 0", {host, QStringLiteral("0"), office, clerk, QString()}, portMessage, "edtport");
    row("port above 65535", {host, QStringLiteral("65536"), office, clerk, QString()}, portMessage,
        "edtport");
    // A database name of two blanks counts as none.
    row("no database", {host, port, QStringLiteral("  "), clerk, QString()},
        QStringLiteral("请输入数据库名。"), "edtdatabase");
    row("no user", {host, port, office, QString(), QStringLiteral("secret")},
        QStringLiteral("请输入用户名。"), "edtdbuser");
    // The last two rows pass every field check and fail on connecting. A server starting with "/"
    // names a socket folder, and the message quotes it with the default port.
    const QString closed = closedPort();
    const QString unreachable = QStringLiteral("无法连接到服务器“%1”的端口%2。\n请检查服务器地址和"
                                               "端口，并确认数据库服务器已启动、网络畅通。");
    row("nothing listens at the port", {host, closed, office, clerk, QStringLiteral("secret")},
        unreachable.arg(host, closed), "edtserver");
    row("no server socket in the folder",
        {QStringLiteral("/nonexistent-socket-folder"), port, office, clerk, QString()},
        unreachable.arg(QStringLiteral("/nonexistent-socket-folder"), port), "edtserver");
}

// A refused login says why once, puts the focus where the mending starts and keeps the
// dialog open with everything typed; the program still works on the local file.
void LoginTest::serverFieldsRefused() {
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestEnvironment env;
    // Created before the dialog, so the dialog saves any password into this store.
    MemoryPasswordStore store;
    Tfrm_userlogin login;
    const int result = RunModal(login, [&] {
        chooseServer(login, {fields[0], fields[1], fields[2], fields[3], fields[4]});
        Child<QPushButton>(&login, QStringLiteral("butok"))->click();
        QVERIFY(login.isVisible());
        // Exactly one message may be shown per refused attempt.
        QCOMPARE(env.prompter.texts(), QStringList{message});
        QCOMPARE(login.focusWidget()->objectName(), focus);
        QCOMPARE(serverFieldTexts(login), fields);
        // No override cursor may be left set after a refused attempt.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        Child<QPushButton>(&login, QStringLiteral("butquit"))->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(LoginYear.isEmpty());
    QCOMPARE(SystemInfo.DbKind, TDbKind::Access);
    // A refused login saves no password.
    QVERIFY(store.passwords.isEmpty());
}

// The kind and the four fields come back at the next start; the password comes from the
// store, never from the settings, and is dropped as soon as the account is changed.
void LoginTest::serverLoginRememberedWithoutItsPassword() {
    TestEnvironment env;
    MemoryPasswordStore store;
    const ServerFields typed{QStringLiteral("db.office.lan"), QStringLiteral("6543"),
                             QStringLiteral("ledger"), QStringLiteral("clerk"),
                             QStringLiteral("Typed-Secret-1")};
    {
        Tfrm_userlogin login;
        // Quitting right after typing still stores the kind and the four fields.
        RunModal(login, [&] {
            chooseServer(login, typed);
            Child<QPushButton>(&login, QStringLiteral("butquit"))->click();
        });
    }
    // The kind is stored as 4, the number DbKindFromNumber maps to PostgreSQL.
    QCOMPARE(loginSetting(QStringLiteral("dbkind")), QStringLiteral("4"));
    QCOMPARE(
        QStringList({loginSetting(QStringLiteral("server")), loginSetting(QStringLiteral("port")),
                     loginSetting(QStringLiteral("database")),
                     loginSetting(QStringLiteral("dbuser"))}),
        QStringList({typed.server, typed.port, typed.database, typed.user}));
    // settingsHold scans the raw files, so the password must not appear in them in any form that
    // contains its text.
    QVERIFY(!settingsHold(typed.password));

    // The store is keyed by the ServerAccount of the four remembered fields. A password placed
    // under that key must appear when the dialog is built again.
    store.passwords.insert(
        ServerAccount{typed.server, typed.port, typed.database, typed.user}.key(),
        QStringLiteral("Stored-Secret-2"));
    Tfrm_userlogin again;
    QCOMPARE(Child<QComboBox>(&again, QStringLiteral("cmbdbkind"))->currentIndex(), 1);
    QCOMPARE(serverFieldTexts(again), QStringList({typed.server, typed.port, typed.database,
                                                   typed.user, QStringLiteral("Stored-Secret-2")}));
    RunModal(again, [&] {
        auto* user = Child<QLineEdit>(&again, QStringLiteral("edtdbuser"));
        user->setFocus();
        // One keystroke in the user name changes the account, and the password edit must empty at
        // once.
        QTest::keyClick(user, Qt::Key_2);
        QVERIFY(Child<QLineEdit>(&again, QStringLiteral("edtdbpassword"))->text().isEmpty());
        Child<QPushButton>(&again, QStringLiteral("butquit"))->click();
    });
}

void LoginTest::refusalTextsClassified_data() {
    // Texts in English and in Chinese server wording are both classified. A failed or missing
    // password and an unknown role all count as WrongPassword, and a missing pg_hba.conf entry is
    // HostNotAllowed. A missing database is NoDatabase only when it is "office", the name passed
    // in below; any other missing database counts as Other.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    const auto row = [](const char* name, const char* text, ServerRefusal refusal) {
        QTest::newRow(name) << QString::fromUtf8(text) << int(refusal);
    };
    row("wrong password",
        "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password "
        "authentication failed for user \"clerk\"",
        ServerRefusal::WrongPassword);
    row("wrong password, Chinese server", "致命错误:  用户 \"clerk\" Password 认证失败",
        ServerRefusal::WrongPassword);
    row("no password given",
        "connection to server at \"127.0.0.1\", port 5432 failed: "
        "fe_sendauth: no password supplied",
        ServerRefusal::WrongPassword);
    row("unknown user", "FATAL:  role \"clerk\" does not exist", ServerRefusal::WrongPassword);
    row("workstation not admitted",
        "FATAL:  no pg_hba.conf entry for host \"10.0.0.7\", user \"clerk\", database "
        "\"office\", no encryption",
        ServerRefusal::HostNotAllowed);
    row("no such database", "FATAL:  database \"office\" does not exist",
        ServerRefusal::NoDatabase);
    row("no such database, Chinese server", "致命错误:  数据库 \"office\" 不存在",
        ServerRefusal::NoDatabase);
    row("another database missing", "FATAL:  database \"template1\" does not exist",
        ServerRefusal::Other);
    row("server shutting down", "FATAL:  the database system is shutting down",
        ServerRefusal::Other);
}

void LoginTest::refusalTextsClassified() {
    QFETCH(QString, text);
    QFETCH(int, refusal);
    QCOMPARE(int(ClassifyServerRefusal(text, QStringLiteral("office"))), refusal);
}

namespace {

// A fresh, empty database on the test server given by LEDGEREV_TEST_PGHOST, PGPORT and
// PGUSER (trust authentication: any password is accepted), dropped at the end.
class ServerDatabase {
public:
    // The process id in the name keeps concurrent runs apart. Without a host in the environment,
    // nothing is created or dropped.
    ServerDatabase()
        : account_{qEnvironmentVariable("LEDGEREV_TEST_PGHOST"),
                   qEnvironmentVariable("LEDGEREV_TEST_PGPORT", QStringLiteral("5432")),
                   QStringLiteral("ledgerev_login_%1").arg(QCoreApplication::applicationPid()),
                   qEnvironmentVariable("LEDGEREV_TEST_PGUSER")} {
        if (available())
            run(QStringLiteral("create database %1").arg(account_.database));
    }
    // "with (force)" also ends any sessions still open on the database, so the drop does not wait
    // for them.
    ~ServerDatabase() {
        if (available())
            run(QStringLiteral("drop database if exists %1 with (force)").arg(account_.database));
    }
    bool available() const { return !account_.server.isEmpty(); }
    const ServerAccount& account() const { return account_; }
    // Counts the tables in the public schema of the test database itself, not in postgres.
    int tableCount() const {
        return run(QStringLiteral("select count(*) from information_schema.tables where "
                                  "table_schema = 'public'"),
                   account_.database)
            .toInt();
    }

private:
    // Opens a named connection to the given database (postgres by default), runs one statement and
    // returns the first column of the first row, or an invalid QVariant. Failures are only logged
    // as warnings. The QSqlDatabase lives in the inner scope because removeDatabase must run after
    // every handle to the connection is gone.
    QVariant run(const QString& statement,
                 const QString& database = QStringLiteral("postgres")) const {
        const QString name = QStringLiteral("login-test-server");
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(account_.server);
            db.setPort(account_.port.toInt());
            db.setUserName(account_.user);
            db.setDatabaseName(database);
            // A failed open still goes on to exec, which then fails and logs its own warning.
            if (!db.open())
                qWarning("test server: %s", qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            if (!query.exec(statement))
                qWarning("test server: %s", qPrintable(query.lastError().text()));
            else if (query.next())
                value = query.value(0);
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }

    ServerAccount account_;
};

} // namespace

// Against a real server: a database that is missing is named; a good login closes the
// dialog with the server as the database, its tables made; the password goes to the store,
// not to the settings; a store that cannot be reached is said once and the login goes on.
void LoginTest::loginOnTheTestServer() {
    const ServerDatabase server;
    // Without a configured server the whole test is skipped, and nothing is created.
    if (!server.available())
        QSKIP("no test server (LEDGEREV_TEST_PGHOST)");
    const ServerAccount& account = server.account();
    const QString password = QStringLiteral("Typed-Secret-3");
    // Runs one login with the given database name and returns the dialog's result. If the dialog
    // is still open after OK, the typed fields must be kept and the focus must be on the database
    // field; Cancel then closes the dialog.
    const auto logIn = [&](const QString& database) {
        Tfrm_userlogin login;
        return RunModal(login, [&] {
            chooseServer(login, {account.server, account.port, database, account.user, password});
            Child<QPushButton>(&login, QStringLiteral("butok"))->click();
            if (login.isVisible()) {
                QCOMPARE(serverFieldTexts(login), QStringList({account.server, account.port,
                                                               database, account.user, password}));
                QCOMPARE(login.focusWidget()->objectName(), QStringLiteral("edtdatabase"));
                Child<QPushButton>(&login, QStringLiteral("butquit"))->click();
            }
        });
    };
    {
        TestEnvironment env;
        MemoryPasswordStore store;
        // The database is missing, so the dialog stays open until the callback cancels it, and the
        // kind stays local.
        QCOMPARE(logIn(QStringLiteral("no_such_database")), int(QDialog::Rejected));
        QCOMPARE(
            env.prompter.texts(),
            QStringList{QStringLiteral("服务器上没有数据库“no_such_database”，请检查数据库名。")});
        QCOMPARE(SystemInfo.DbKind, TDbKind::Access);
    }
    {
        TestEnvironment env;
        MemoryPasswordStore store;
        // Trust authentication accepts the typed password. It then appears in SystemInfo and in
        // the store under the account's key.
        QCOMPARE(logIn(account.database), int(QDialog::Accepted));
        QCOMPARE(env.prompter.texts(), QStringList());
        QCOMPARE(SystemInfo.DbKind, TDbKind::PostgreSQL);
        QCOMPARE(
            QStringList({SystemInfo.Server, SystemInfo.Port, SystemInfo.DbPath, SystemInfo.DbUser,
                         SystemInfo.DbPassword}),
            QStringList({account.server, account.port, account.database, account.user, password}));
        QCOMPARE(store.passwords, (QHash<QString, QString>{{account.key(), password}}));
        // The database starts empty, so tables found here were made by the login.
        QVERIFY(server.tableCount() > 0);
        QVERIFY(!settingsHold(password));
    }
    {
        TestEnvironment env;
        MemoryPasswordStore store;
        // With the store unavailable, the login still succeeds and shows one message. The password
        // stays in SystemInfo for this run.
        store.available = false;
        QCOMPARE(logIn(account.database), int(QDialog::Accepted));
        QCOMPARE(env.prompter.texts(),
                 QStringList{QStringLiteral("本机的密码库无法使用，口令没有保存。\n"
                                            "本次登录照常进行，下次登录时请重新输入口令。")});
        QCOMPARE(SystemInfo.DbPassword, password);
    }
}
