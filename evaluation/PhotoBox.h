#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>

// The applicant's photo: holds the JPEG data as stored and shows the picture stretched to
// the frame. A double click asks for a new picture, a press of the right button removes it;
// both only signal, the window decides.
class PhotoBox : public QLabel {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    // The JPEG data held; empty when there is no photo.
    QByteArray jpegData() const { return jpeg_; }
    // The picture shown; null when there is none.
    QImage picture() const { return picture_; }
    bool isEmpty() const { return jpeg_.isEmpty(); }

    // Holds the data and shows its picture. Data that is not a readable JPEG image is held
    // all the same (so it is stored back unchanged) but shows nothing; the reason is
    // returned, the empty text when the picture shows.
    QString setJpegData(const QByteArray& data);
    void clearPhoto();

    // The reason data is not a readable JPEG image, the empty text when it is one.
    static QString JpegProblem(const QByteArray& data, QImage* picture = nullptr);

Q_SIGNALS:
    void doubleClicked();
    void mousePressed(Qt::MouseButton button);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QByteArray jpeg_;
    QImage picture_;
};
