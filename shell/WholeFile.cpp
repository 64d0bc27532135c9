#include "WholeFile.h"

#include <QSaveFile>

QString WriteWholeFile(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A small file stays in the device's buffer until the flush; a flush that fails inside
    // commit() would go unnoticed, so it is done and checked here.
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return cause.isEmpty() ? QStringLiteral("写入失败") : cause;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}
