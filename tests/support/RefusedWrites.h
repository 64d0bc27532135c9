#pragma once

#include "TestDatabase.h"

#include <chrono>
#include <memory>

// Ways a test makes the engine or the disk refuse a write, for the windows' whole-or-nothing
// saves and the files written for the user.

// Shortens the wait on a locked database while it lives.
class CommandTimeoutGuard {
public:
    explicit CommandTimeoutGuard(std::chrono::milliseconds timeout);
    ~CommandTimeoutGuard();
    CommandTimeoutGuard(const CommandTimeoutGuard&) = delete;
    CommandTimeoutGuard& operator=(const CommandTimeoutGuard&) = delete;

private:
    std::chrono::milliseconds saved_;
};

// The engine's refusals of a save the window tests try: a trigger refusing the last table a
// save writes, a second connection holding the database locked, and the database file made
// read-only.
enum class Refusal { Trigger, Locked, ReadOnly };

// Sets up a refusal for as long as it lives and undoes it when released. triggerEvent names
// what the Trigger refusal guards, as a trigger names it ("update of f_gsdw on t_grzl").
class RefusedWrite {
public:
    RefusedWrite(Refusal refusal, const QString& triggerEvent);
    ~RefusedWrite();
    RefusedWrite(const RefusedWrite&) = delete;
    RefusedWrite& operator=(const RefusedWrite&) = delete;

    // False when the refusal cannot be made here (a read-only file stays writable for the
    // superuser); the test skips the case then.
    bool active() const { return active_; }
    // The cause the one message names.
    QString cause() const;
    // Ends the refusal, so that the same save can succeed.
    void release();

private:
    void setServerReadOnly(bool readOnly);

    Refusal refusal_;
    QString triggerEvent_;
    bool active_ = false;
    std::unique_ptr<DirectDatabase> holder_;
    std::unique_ptr<CommandTimeoutGuard> timeout_;
};

// Limits the size of every file this process writes while it lives, so writes beyond it fail
// as on a full disk; false from active() where the system has no such limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    bool active_ = false;
    qint64 saved_ = -1;
};
