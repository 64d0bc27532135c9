#include "WholeFile.h"

#include <QSaveFile>

namespace {

// The reason a write or flush failed. A flush that wrote part of the content fails without
// one; the next attempt meets the system's refusal (a full disk, a file size limit) and
// names it.
QString failureCause(QSaveFile& file) {
    const QString unknown = QSaveFile().errorString();
    if (file.errorString() == unknown)
        file.flush();
    const QString cause = file.errorString();
    return cause.isEmpty() || cause == unknown ? QStringLiteral("文件没有完整写入磁盘") : cause;
}

} // namespace

QString WriteWholeFile(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A small file stays in the device's buffer until the flush; a flush that fails inside
    // commit() would go unnoticed, so it is done and checked here.
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString cause = failureCause(file);
        file.cancelWriting();
        return cause;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}
