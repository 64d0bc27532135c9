#pragma once

#include "PasswordStore.h"

#include <QHash>

// A password store in memory for tests, installed for its lifetime. When not available it
// behaves as a desktop without a keyring service: every operation answers Unavailable.
class MemoryPasswordStore : public PasswordStore {
public:
    MemoryPasswordStore();
    ~MemoryPasswordStore() override;
    MemoryPasswordStore(const MemoryPasswordStore&) = delete;
    MemoryPasswordStore& operator=(const MemoryPasswordStore&) = delete;

    Outcome read(const ServerAccount& account, QString& password) override;
    Outcome write(const ServerAccount& account, const QString& password) override;
    Outcome remove(const ServerAccount& account) override;

    bool available = true;
    QHash<QString, QString> passwords; // by ServerAccount::key()
};
