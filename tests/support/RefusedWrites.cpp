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

RefusedWrite::RefusedWrite(Refusal refusal, const QString& triggerEvent) : refusal_(refusal) {
    switch (refusal) {
    case Refusal::Trigger:
        active_ = DirectDatabase().exec(QStringLiteral("create trigger test_refusal before %1 "
                                                       "begin select raise(abort,'%2'); end")
                                            .arg(triggerEvent, TriggerText));
        break;
    case Refusal::Locked:
        timeout_ = std::make_unique<CommandTimeoutGuard>(std::chrono::milliseconds(200));
        holder_ = std::make_unique<DirectDatabase>();
        active_ = holder_->exec(QStringLiteral("begin immediate"));
        break;
    case Refusal::ReadOnly:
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
        return QStringLiteral("数据库文件只读");
    }
    return QString();
}

void RefusedWrite::release() {
    switch (refusal_) {
    case Refusal::Trigger:
        if (active_)
            DirectDatabase().exec(QStringLiteral("drop trigger test_refusal"));
        break;
    case Refusal::Locked:
        if (holder_)
            holder_->exec(QStringLiteral("rollback"));
        holder_.reset();
        break;
    case Refusal::ReadOnly:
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
    if (!active_)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(saved_);
    setrlimit(RLIMIT_FSIZE, &limit);
#endif
}
