#pragma once

#include "PasswordStore.h"

#include <QString>

// Logging in to the office's shared database on a PostgreSQL server.

// Why a server did not let the login in.
enum class ServerRefusal {
    None,
    HostNotFound,   // the server's name gives no address
    Unreachable,    // nothing answers at that address and port
    WrongPassword,  // the user name or the password is not accepted
    HostNotAllowed, // the server does not admit this workstation (pg_hba.conf)
    NoDatabase,     // the server has no database of that name
    Other,
};

struct ServerLoginResult {
    ServerRefusal refusal = ServerRefusal::None;
    QString message; // for the user; empty when the login succeeded
};

// The refusal a failed connection's text names. The texts come from the server or from its
// client library, in English or in Chinese depending on their language settings.
ServerRefusal ClassifyServerRefusal(const QString& text, const QString& database);

// Checks that the server answers at the account's address and port, opens the database with
// the account and password and prepares it for the program (an empty database gets the
// tables). On success SystemInfo names that database from now on; on failure SystemInfo is
// left as it was and the result says why in words the user can act on.
ServerLoginResult LogInToServer(const ServerAccount& account, const QString& password);
