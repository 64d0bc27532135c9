#pragma once

#include "PasswordStore.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The login dialog: chooses where the dossiers are kept and the evaluation year every window
// works on. The local database file needs nothing more; the office's PostgreSQL server
// needs its address, port, database, user and password, and the login is checked against
// it before the dialog closes. The user-name and password fields of the local login exist
// but stay hidden; nothing is checked for the local file. Cancelling ends the program.
class Tfrm_userlogin : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_userlogin(QWidget* parent = nullptr);
    ~Tfrm_userlogin() override;

    bool accepted() const { return accepted_; }

public Q_SLOTS:
    void butokClick();
    void butquitClick();
    void cmbdbkindChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void cmbyearKeyDown(QKeyEvent* event);
    void edtyhKeyDown(QKeyEvent* event);
    void edtpasswardKeyDown(QKeyEvent* event);
    // Moves the focus along the Enter chain to the next visible field after from.
    void focusNextInChain(QWidget* from);

    bool serverChosen() const;
    ServerAccount account() const;
    // The first server field that is empty or invalid, after saying what is wrong with it
    // and putting the focus there; nullptr when every field is usable.
    QLineEdit* invalidServerField();
    // Checks the login on the server and keeps its password; false when the server refused
    // it (the user has been told why and the focus is on the field to mend).
    bool logInToServer();
    void rememberPassword(const ServerAccount& account, const QString& password);

    QGroupBox* groupBox_;
    QFormLayout* fields_;
    QComboBox* cmbdbkind;
    QLineEdit* edtserver;
    QLineEdit* edtport;
    QLineEdit* edtdatabase;
    QLineEdit* edtdbuser;
    QLineEdit* edtdbpassword;
    QComboBox* cmbyear;
    QLineEdit* edtyh;
    QLineEdit* edtpassward;
    QPushButton* butok;
    QPushButton* butquit;
    bool accepted_ = false;
    // The password field holds the password the store gave for the account shown; it is
    // cleared when the account is changed, so it never goes to another server or user.
    bool passwordFromStore_ = false;
};
