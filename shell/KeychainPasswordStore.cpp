/*
 * Adapts QtKeychain's asynchronous jobs to the blocking PasswordStore interface. Each operation
 * builds a job under the service name SettingsKey, and runJob keys it by the account, waits in a
 * local event loop until it finishes, then maps its error to an Outcome.
 */
#include "KeychainPasswordStore.h"

#include "Helpers.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end and says how it went. The job never falls back to a plain-text
// file: a desktop without a keyring service keeps no password at all.
PasswordStore::Outcome runJob(QKeychain::Job& job, const ServerAccount& account) {
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account.key());
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Blocks until the job finishes while still delivering its events; user input is held back
    // meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (job.error()) {
    case QKeychain::NoError:
        return PasswordStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return PasswordStore::Outcome::NotFound;
    default:
        qWarning("password store: %s", qPrintable(job.errorString()));
        return PasswordStore::Outcome::Unavailable;
    }
}

} // namespace

PasswordStore::Outcome KeychainPasswordStore::read(const ServerAccount& account,
                                                   QString& password) {
    QKeychain::ReadPasswordJob job(SettingsKey);
    const Outcome outcome = runJob(job, account);
    if (outcome == Outcome::Done)
        password = job.textData();
    return outcome;
}

PasswordStore::Outcome KeychainPasswordStore::write(const ServerAccount& account,
                                                    const QString& password) {
    QKeychain::WritePasswordJob job(SettingsKey);
    job.setTextData(password);
    return runJob(job, account);
}

PasswordStore::Outcome KeychainPasswordStore::remove(const ServerAccount& account) {
    QKeychain::DeletePasswordJob job(SettingsKey);
    const Outcome outcome = runJob(job, account);
    // A missing entry counts as deleted, as the interface promises.
    return outcome == Outcome::NotFound ? Outcome::Done : outcome;
}
