/*
 * Holds the stored JPEG bytes and shows their decoded picture. JpegProblem is the one check, run
 * when data is set and, being static, before a file is taken. The mouse handlers only emit
 * signals, then pass the event on to QLabel.
 */
#include "PhotoBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Box);
    setScaledContents(true);
    setAlignment(Qt::AlignCenter);
}

QString PhotoBox::JpegProblem(const QByteArray& data, QImage* picture) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is judged from the bytes themselves, so a file named .jpg that holds another
    // format is turned away before decoding.
    if (QImageReader::imageFormat(&buffer) != "jpeg")
        return QStringLiteral("不是JPEG图片");
    buffer.seek(0);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("JPEG图片无法读取（%1）").arg(reader.errorString());
    if (picture)
        *picture = image;
    return QString();
}

QString PhotoBox::setJpegData(const QByteArray& data) {
    jpeg_ = data;
    picture_ = QImage();
    // Empty data means no photo and gives no reason; picture_ is filled only when decoding
    // succeeds.
    const QString problem = data.isEmpty() ? QString() : JpegProblem(data, &picture_);
    setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_));
    return problem;
}

void PhotoBox::clearPhoto() {
    setJpegData(QByteArray());
}

void PhotoBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void PhotoBox::mousePressEvent(QMouseEvent* event) {
    Q_EMIT mousePressed(event->button());
    QLabel::mousePressEvent(event);
}
