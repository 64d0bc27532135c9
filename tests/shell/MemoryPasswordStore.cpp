/*
 * Keeps passwords in a hash keyed by ServerAccount::key(). It passes itself to SetPasswordStore on
 * construction and nullptr on destruction. Each operation first checks available. read answers
 * NotFound for an absent key, while write overwrites and remove answers Done whether or not the
 * key was present.
 */
#include "MemoryPasswordStore.h"

MemoryPasswordStore::MemoryPasswordStore() {
    SetPasswordStore(this);
}

MemoryPasswordStore::~MemoryPasswordStore() {
    SetPasswordStore(nullptr);
}

PasswordStore::Outcome MemoryPasswordStore::read(const ServerAccount& account, QString& password) {
    if (!available)
        return Outcome::Unavailable;
    const auto found = passwords.constFind(account.key());
    if (found == passwords.constEnd())
        return Outcome::NotFound;
    password = *found;
    return Outcome::Done;
}

PasswordStore::Outcome MemoryPasswordStore::write(const ServerAccount& account,
                                                  const QString& password) {
    if (!available)
        return Outcome::Unavailable;
    passwords.insert(account.key(), password);
    return Outcome::Done;
}

PasswordStore::Outcome MemoryPasswordStore::remove(const ServerAccount& account) {
    if (!available)
        return Outcome::Unavailable;
    passwords.remove(account.key());
    return Outcome::Done;
}
