#pragma once

#include "PasswordStore.h"

// The desktop's password store (the keyring service of the session, the Windows credential
// store), reached through QtKeychain. Each operation waits for the store's answer.
class KeychainPasswordStore : public PasswordStore {
public:
    Outcome read(const ServerAccount& account, QString& password) override;
    Outcome write(const ServerAccount& account, const QString& password) override;
    Outcome remove(const ServerAccount& account) override;
};
