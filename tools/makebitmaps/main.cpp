// Draws the dashboard pictures: the background BkPic.Bmp and the glyphs 01.Bmp (dossier),
// 02.Bmp (export) and Exit.Bmp. Glyphs are painted on the card colour of the background;
// their lower-left pixel marks that colour as transparent. With a second folder it also
// draws the program's icon there in the desktop's usual sizes (hicolor/NxN/apps/).

#include "UiFont.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Card is shared by the background cards and the glyph canvases, so a glyph's backdrop matches the
// card it sits on.
const QColor Card(238, 242, 248);
const QColor Ink(32, 64, 112);
const QColor Accent(196, 72, 48);

QImage background() {
    // RGB32 without alpha, since the result is saved as a BMP.
    QImage image(800, 560, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 560);
    sky.setColorAt(0, QColor(24, 62, 118));
    sky.setColorAt(1, QColor(40, 120, 150));
    p.fillRect(image.rect(), sky);

    // Faint ledger lines across the picture.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // Ruled every 24 pixels from y = 20, which gives 23 lines, the last at 548.
    for (int y = 20; y < 560; y += 24)
        p.drawLine(0, y, 800, y);

    p.setPen(Qt::white);
    QFont title = SongFont(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 40, 800, 60), Qt::AlignCenter, QStringLiteral("高级会计师任职资格评审"));
    p.setFont(SongFont(14));
    p.drawText(QRect(0, 96, 800, 30), Qt::AlignCenter, QStringLiteral("申 报 端"));

    // Cards behind the dashboard buttons (dossier and export, then exit).
    p.setPen(Qt::NoPen);
    // The brush fills the cards with Card, while NoPen keeps them without an outline.
    p.setBrush(Card);
    p.drawRoundedRect(QRect(196, 146, 320, 84), 12, 12);
    p.drawRoundedRect(QRect(690, 470, 56, 70), 10, 10);

    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(SongFont(10));
    p.drawText(QRect(0, 300, 800, 24), Qt::AlignCenter,
               QStringLiteral("录入个人资料 · 检查申报条件 · 打印申报表格 · 生成上报数据"));
    return image;
}

QImage glyphCanvas() {
    QImage image(32, 32, QImage::Format_RGB32);
    // The whole canvas starts as Card; none of the three glyphs draws into the bottom-left corner,
    // so pixel (0, 31) stays Card and marks the transparent colour.
    image.fill(Card);
    return image;
}

QImage dossierGlyph() {
    QImage image = glyphCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6.5, 3.5, 20, 25), 2, 2);
    p.setBrush(Ink);
    p.drawEllipse(QRectF(12, 7, 8, 8));
    // Pie angles are in sixteenths of a degree: 0 to 180*16 is the upper half, drawn under the
    // head as shoulders.
    p.drawPie(QRectF(9, 14, 14, 12), 0, 180 * 16);
    p.setPen(QPen(Accent, 1.5));
    p.drawLine(QPointF(10, 24), QPointF(22, 24));
    return image;
}

QImage exportGlyph() {
    QImage image = glyphCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(214, 226, 240));
    // Drawn bottom to top, so each later shape covers the one before: base ellipse, body, then the
    // top ellipse.
    p.drawEllipse(QRectF(5, 20, 22, 7));
    p.drawRect(QRectF(5, 16, 22, 7.5));
    p.drawEllipse(QRectF(5, 13, 22, 7));
    QPainterPath arrow;
    // The path starts at the tip (16, 2); the head spans x 9 to 23, and the shaft (x 13 to 19)
    // reaches down to y 15, overlapping the top ellipse.
    arrow.moveTo(16, 2);
    arrow.lineTo(23, 9);
    arrow.lineTo(19, 9);
    arrow.lineTo(19, 15);
    arrow.lineTo(13, 15);
    arrow.lineTo(13, 9);
    arrow.lineTo(9, 9);
    arrow.closeSubpath();
    p.setBrush(Accent);
    // darker(130) divides the colour's value by 1.3, giving an outline in a deeper shade of
    // Accent.
    p.setPen(QPen(Accent.darker(130), 1));
    p.drawPath(arrow);
    return image;
}

QImage exitGlyph() {
    QImage image = glyphCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(150, 96, 56));
    p.drawRect(QRectF(7.5, 4.5, 14, 24));
    p.setBrush(QColor(255, 214, 96));
    p.drawEllipse(QRectF(17, 16, 3, 3));
    // A 9-pixel shaft from x 20 to 29, with two strokes meeting at (29, 11) to form the arrowhead.
    p.setPen(QPen(Accent, 2.5));
    p.drawLine(QPointF(20, 11), QPointF(29, 11));
    p.drawLine(QPointF(26, 8), QPointF(29, 11));
    p.drawLine(QPointF(26, 14), QPointF(29, 11));
    return image;
}

// The program's icon: a form with a photo and lines on a blue tile, a red seal in the
// corner. Drawn on a 64 by 64 grid and scaled, so every size is drawn, not resampled.
QImage programIcon(int size) {
    // Premultiplied ARGB filled transparent, so the area outside the rounded tile stays clear in
    // the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on the 64-unit grid: at size 16 the factor is 0.25, so the 60-unit
    // tile becomes 15 pixels.
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(24, 62, 118));
    tile.setColorAt(1, QColor(40, 120, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Card);
    p.drawRoundedRect(QRectF(14, 9, 36, 46), 3, 3);
    p.setBrush(QColor(150, 170, 200));
    p.drawRect(QRectF(19, 14, 10, 13));
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Two short lines run to the right of the photo, then three full-width lines run below it.
    for (const qreal y : {16.5, 22.5})
        p.drawLine(QPointF(33, y), QPointF(45, y));
    for (const qreal y : {32.0, 38.0, 44.0})
        p.drawLine(QPointF(19, y), QPointF(45, y));
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    // The three circles share the centre (47, 49): a red disc of 20, a Card disc of 10 and a red
    // dot of 5 form the seal's ring and centre.
    p.drawEllipse(QRectF(37, 39, 20, 20));
    p.setBrush(Card);
    p.drawEllipse(QRectF(42, 44, 10, 10));
    p.setBrush(Accent);
    p.drawEllipse(QRectF(44.5, 46.5, 5, 5));
    return image;
}

bool writeIcons(const QDir& folder) {
    // One PNG per size under hicolor/NxN/apps, in the folder given on the command line.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sizeFolder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QString path = folder.filePath(sizeFolder + QStringLiteral("/tessarine.png"));
        // The first failure stops the loop; icons already written stay on disk.
        if (!folder.mkpath(sizeFolder) || !programIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // The application object is created first because painting text with fonts needs it.
    QGuiApplication app(argc, argv);
    // Exit codes: 2 for wrong usage, 1 for any failed write, 0 when everything is written.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: makebitmaps <folder> [<icon folder>]\n");
        return 2;
    }
    // This folder is not created here; if it does not exist, the first save fails and the program
    // returns 1.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // All four pictures are drawn before any of them is saved.
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {{"BkPic.Bmp", background()},
                    {"01.Bmp", dossierGlyph()},
                    {"02.Bmp", exportGlyph()},
                    {"Exit.Bmp", exitGlyph()}};
    for (const auto& picture : pictures) {
        const QString path = folder.filePath(QLatin1String(picture.name));
        if (!picture.image.save(path, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // Icons are written only after all four bitmaps have been saved successfully.
    if (argc == 3 && !writeIcons(QDir(QString::fromLocal8Bit(argv[2]))))
        return 1;
    return 0;
}
