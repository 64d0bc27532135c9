#pragma once

#include <QString>

// The login of one database on a server: what a remembered password belongs to.
struct ServerAccount {
    QString server;
    QString port;
    QString database;
    QString user;

    // The name the password is kept under: "user@server:port/database".
    QString key() const;
};

// Where the passwords of server logins are kept: the desktop's password store for the
// program, a store in memory for tests. A store that cannot be reached (no keyring service
// on the desktop) answers Unavailable and keeps nothing.
class PasswordStore {
public:
    enum class Outcome { Done, NotFound, Unavailable };

    virtual ~PasswordStore() = default;
    // Done puts the stored password into password.
    virtual Outcome read(const ServerAccount& account, QString& password) = 0;
    virtual Outcome write(const ServerAccount& account, const QString& password) = 0;
    // Done also when there was nothing to delete.
    virtual Outcome remove(const ServerAccount& account) = 0;
};

// Installs the store the login uses from now on (not owned); nullptr removes it. Without a
// store every operation answers Unavailable.
void SetPasswordStore(PasswordStore* store);
PasswordStore* CurrentPasswordStore();
