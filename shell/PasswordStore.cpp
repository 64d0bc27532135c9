/*
 * Keeps the installed password store as an unowned pointer and falls back to a store that refuses
 * everything, so CurrentPasswordStore never returns null.
 */
#include "PasswordStore.h"

namespace {

// Answers Unavailable to everything: the store in use while none is installed.
class NoPasswordStore : public PasswordStore {
public:
    Outcome read(const ServerAccount&, QString&) override { return Outcome::Unavailable; }
    Outcome write(const ServerAccount&, const QString&) override { return Outcome::Unavailable; }
    Outcome remove(const ServerAccount&) override { return Outcome::Unavailable; }
};

NoPasswordStore noStore;
PasswordStore* installedStore = nullptr;

} // namespace

QString ServerAccount::key() const {
    // For example user "a", server "db", port "5432" and database "x" give "a@db:5432/x".
    return QStringLiteral("%1@%2:%3/%4").arg(user, server, port, database);
}

void SetPasswordStore(PasswordStore* store) {
    installedStore = store;
}

PasswordStore* CurrentPasswordStore() {
    return installedStore ? installedStore : &noStore;
}
