// make_icons DIR SIZE...
//
// Draws the program's icon in the hicolor theme's layout under DIR: hicolor/scalable/apps/
// quillet.svg and hicolor/SIZExSIZE/apps/quillet.png for each SIZE. Every file is painted by the
// code that draws the icon in the program's own windows and tray, so the desktop menu shows the
// same picture.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

#include "ui/ProgramIcon.h"

namespace {

// The picture is drawn on a grid of 32 units.
constexpr int kGrid = 32;

bool WritePng(const QString& root, int size) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder))
        return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    quillet::ui::PaintProgramIcon(painter, size);
    painter.end();
    return image.save(folder + QStringLiteral("/quillet.png"), "PNG");
}

bool WriteSvg(const QString& root) {
    const QString folder = root + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(folder))
        return false;
    QSvgGenerator svg;
    svg.setFileName(folder + QStringLiteral("/quillet.svg"));
    svg.setSize(QSize(kGrid, kGrid));
    svg.setViewBox(QRect(0, 0, kGrid, kGrid));
    svg.setTitle(QStringLiteral("Quillet"));
    svg.setDescription(QStringLiteral("Quillet program icon"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    quillet::ui::PaintProgramIcon(painter, kGrid);
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons DIR SIZE...\n");
        return 2;
    }
    // Builds run without a display too; painting needs none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (!number || size <= 0 || !WritePng(root, size)) {
            std::fprintf(stderr, "make_icons: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    if (!WriteSvg(root)) {
        std::fprintf(stderr, "make_icons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
