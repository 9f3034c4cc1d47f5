// Build step: paints the program's icon (package/vexa-excel-import.svg, the same shapes) as
// PNG files of the given sizes, for desktops that do not draw SVG icons, or as the Windows
// icon file that the programs carry (an ICO whose images are PNG, as Windows Vista and later read).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage paintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(12, 10, 30, 40), 3, 3);
    p.setBrush(QColor(0x2e, 0x9d, 0x5b));
    p.drawRoundedRect(QRectF(12, 10, 30, 8), 3, 3);
    p.setPen(QPen(QColor(0x9f, 0xb4, 0xc8), 1.5));
    for (int y : {25, 32, 39})
        p.drawLine(QPointF(15, y), QPointF(39, y));
    p.drawLine(QPointF(24, 20), QPointF(24, 47));
    QPainterPath arrow;
    arrow.moveTo(36, 40);
    arrow.lineTo(46, 40);
    arrow.lineTo(46, 33);
    arrow.lineTo(58, 44);
    arrow.lineTo(46, 55);
    arrow.lineTo(46, 48);
    arrow.lineTo(36, 48);
    arrow.closeSubpath();
    QPen outline(Qt::white, 2);
    outline.setJoinStyle(Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(QColor(0xf0, 0xb4, 0x00));
    p.drawPath(arrow);
    return image;
}

void appendLittleEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

bool writeIco(const QString& file, const QList<int>& sizes)
{
    QList<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (size <= 0 || size > 256 || !paintIcon(size).save(&buffer, "PNG"))
            return false;
        images << png;
    }
    QByteArray ico;
    appendLittleEndian(ico, 0, 2); // reserved
    appendLittleEndian(ico, 1, 2); // an icon
    appendLittleEndian(ico, quint32(images.size()), 2);
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        ico.append(char(size == 256 ? 0 : size)); // width, 0 for 256
        ico.append(char(size == 256 ? 0 : size)); // height
        ico.append('\0');                         // no palette
        ico.append('\0');
        appendLittleEndian(ico, 1, 2);  // colour planes
        appendLittleEndian(ico, 32, 2); // bits per pixel
        appendLittleEndian(ico, quint32(images[i].size()), 4);
        appendLittleEndian(ico, offset, 4);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& png : images)
        ico += png;
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(ico) == ico.size();
}

} // namespace

// vexa-iconpng --ico FILE SIZE...: writes the icon file FILE with an image of each size.
// vexa-iconpng FOLDER SIZE...: writes FOLDER/<SIZE>x<SIZE>/vexa-excel-import.png for each size.
int main(int argc, char** argv)
{
    // Painting into an image needs no display.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: vexa-iconpng FOLDER SIZE... | vexa-iconpng --ico FILE SIZE...\n");
        return 2;
    }
    if (args[1] == QStringLiteral("--ico")) {
        QList<int> sizes;
        for (int i = 3; i < args.size(); ++i)
            sizes << args[i].toInt();
        if (args.size() < 4 || !writeIco(args[2], sizes)) {
            std::fprintf(stderr, "cannot write the icon file %s\n", args.value(2).toUtf8().constData());
            return 1;
        }
        return 0;
    }
    for (int i = 2; i < args.size(); ++i) {
        const int size = args[i].toInt();
        const QString folder = QStringLiteral("%1/%2x%2").arg(args[1]).arg(size);
        if (size <= 0 || !QDir().mkpath(folder)
            || !paintIcon(size).save(folder + QStringLiteral("/vexa-excel-import.png"))) {
            std::fprintf(stderr, "cannot write the %s icon into %s\n", args[i].toUtf8().constData(),
                         folder.toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
