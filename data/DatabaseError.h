#pragma once

#include <QString>
#include <stdexcept>

// Raised by the data layer for every failure of the database or of a statement: a file
// that cannot be opened, a statement the engine refuses, a field a result does not hold.
// The message is the text shown to the user when a read fails.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Failure,
        // Another program holds the database locked; the message says so.
        Locked,
        // The file is no database of this program (empty, or without its tables).
        Foreign,
        // The disk holding the database has no room left for the change.
        DiskFull,
        // The database file (or its folder) cannot be written.
        ReadOnly,
        // The connection to the database server broke off; nothing of the change was stored.
        Lost,
        // Another workstation changed the same applicant since it was read; nothing was stored.
        Conflict,
    };

    explicit DatabaseError(const QString& message, Kind kind = Kind::Failure)
        : std::runtime_error(message.toStdString()), message_(message), kind_(kind) {}
    QString message() const { return message_; }
    Kind kind() const { return kind_; }

private:
    QString message_;
    Kind kind_;
};
