#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The parts of an Open XML package (a zip file) held in memory, in the order they were read
// or added. Reading and writing raise WordError when the data is not a usable zip package.
//
// A part read from a package is kept as its compressed bytes and inflated each time it is
// asked for (the caller owns what it gets); a part that was not replaced is written back with
// those same bytes, so saving a document costs only the compression of the parts that
// changed.
class DocxPackage {
public:
    static DocxPackage read(QIODevice* device);
    static DocxPackage fromBytes(const QByteArray& bytes);
    // The whole package as zip bytes, with the fixed time stamp Word itself writes, so that
    // the same parts always give the same bytes. Replaced and added parts are deflated,
    // pictures (already compressed) stored as they are. Raises WordError for a package
    // beyond the zip format's 4 GB.
    QByteArray toBytes() const;

    bool contains(const QString& name) const;
    // The part's content; raises WordError when its compressed bytes are damaged.
    QByteArray part(const QString& name) const;
    // Replaces a part, or adds it at the end.
    void setPart(const QString& name, const QByteArray& data);
    QStringList partNames() const;

private:
    struct Part {
        QString name;
        bool given = false;    // set by setPart: its content is in content
        QByteArray content;    // a part given
        QByteArray compressed; // a part read: its bytes in the package
        quint16 method = 0;    // of the compressed bytes
        quint32 crc = 0;       // of the content of a part read
        quint64 size = 0;      // of the content of a part read
    };
    const Part* find(const QString& name) const;
    static QByteArray inflate(const Part& part);
    QList<Part> parts_;
};
