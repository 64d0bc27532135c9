/*
 * Sets up, for a scope, conditions under which database or file writes fail: a refusing trigger, a
 * second connection holding locks, a read-only database, or a per-process file size limit.
 * RefusedWrite picks its setup from the Refusal kind, records in active_ whether the setup took
 * hold, and release undoes that kind's setup; the destructor also calls release.
 * CommandTimeoutGuard and FileSizeLimit restore the previous setting when destroyed.
 */
#include "RefusedWrites.h"

#include "AdoDbCustom.h"
#include "SystemInfo.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

CommandTimeoutGuard::CommandTimeoutGuard(std::chrono::milliseconds timeout)
    : saved_(TDbConnect::CommandTimeout()) {
    TDbConnect::SetCommandTimeout(timeout);
}

CommandTimeoutGuard::~CommandTimeoutGuard() {
    TDbConnect::SetCommandTimeout(saved_);
}

namespace {

const QString TriggerText = QStringLiteral("测试拒绝写入");

bool fileWritable(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite);
}

} // namespace

RefusedWrite::RefusedWrite(Refusal refusal, const QString& triggerEvent)
    : refusal_(refusal), triggerEvent_(QStringLiteral("before ") + triggerEvent) {
    switch (refusal) {
    case Refusal::Trigger: {
        DirectDatabase database;
        active_ = CreateRefusingTrigger(database, QStringLiteral("test_refusal"), triggerEvent_,
                                        TriggerText);
        break;
    }
    case Refusal::Locked:
        // The blocked save fails after 200 ms; the shorter timeout lasts until destruction,
        // because release leaves it in place.
        timeout_ = std::make_unique<CommandTimeoutGuard>(std::chrono::milliseconds(200));
        holder_ = std::make_unique<DirectDatabase>();
        // For a file database, begin immediate takes the write lock at once and holds it until
        // release rolls back.
        if (!holder_->onServer()) {
            active_ = holder_->exec(QStringLiteral("begin immediate"));
            break;
        }
        // On the server another workstation holds every table against writes.
        active_ = holder_->exec(QStringLiteral("begin"));
        for (const QVariantList& table : holder_->rows(QStringLiteral(
                 "select tablename from pg_tables where schemaname=current_schema()")))
            active_ = active_ && holder_->exec(QStringLiteral("lock table %1 in exclusive mode")
                                                   .arg(table.value(0).toString()));
        break;
    case Refusal::ReadOnly:
        if (SystemInfo.DbKind == TDbKind::PostgreSQL) {
            setServerReadOnly(true);
            active_ = true;
            break;
        }
        // Whether the file is read-only is tested by actually opening it for writing, since a
        // privileged process can still write; if it can, the permissions are restored at once.
        QFile::setPermissions(SystemInfo.DbPath, QFile::ReadOwner | QFile::ReadGroup);
        active_ = !fileWritable(SystemInfo.DbPath);
        if (!active_)
            release();
        break;
    }
}

RefusedWrite::~RefusedWrite() {
    release();
}

QString RefusedWrite::cause() const {
    switch (refusal_) {
    case Refusal::Trigger:
        return TriggerText;
    case Refusal::Locked:
        return QStringLiteral("数据库正被其他程序占用，请稍后再试");
    case Refusal::ReadOnly:
        return SystemInfo.DbKind == TDbKind::PostgreSQL ? QStringLiteral("服务器数据库只读")
                                                        : QStringLiteral("数据库文件只读");
    }
    return QString();
}

void RefusedWrite::setServerReadOnly(bool readOnly) {
    DirectDatabase database;
    // This session turns read-only off first, so the alter statement can run even while the
    // database is already read-only.
    database.exec(QStringLiteral("set default_transaction_read_only = off"));
    database.exec(QStringLiteral("alter database %1 %2")
                      .arg(SystemInfo.DbPath,
                           readOnly ? QStringLiteral("set default_transaction_read_only=on")
                                    : QStringLiteral("reset default_transaction_read_only")));
    // Sessions read the setting when they start.
    TDbConnect::CloseIdleConnections();
}

void RefusedWrite::release() {
    switch (refusal_) {
    case Refusal::Trigger:
        if (active_) {
            DirectDatabase database;
            DropRefusingTrigger(database, QStringLiteral("test_refusal"), triggerEvent_);
        }
        break;
    case Refusal::Locked:
        if (holder_)
            holder_->exec(QStringLiteral("rollback"));
        holder_.reset();
        break;
    case Refusal::ReadOnly:
        if (SystemInfo.DbKind == TDbKind::PostgreSQL)
            setServerReadOnly(false);
        else
            QFile::setPermissions(SystemInfo.DbPath,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        break;
    }
    active_ = false;
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    // The soft limit is saved for the destructor; the hard limit stays as it was.
    saved_ = qint64(limit.rlim_cur);
    // A write beyond the limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
    Q_UNUSED(bytes);
#endif
}

FileSizeLimit::~FileSizeLimit() {
#ifdef Q_OS_UNIX
    // When getrlimit or setrlimit failed, the limit was never changed, so there is nothing to
    // restore.
    if (!active_)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(saved_);
    setrlimit(RLIMIT_FSIZE, &limit);
#endif
}
