#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace quillet::ui {

// The program's icon: a clipboard with a quill stroke, drawn at the asked size so that it stays
// sharp in the title bar, the dialogs and the tray.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

// Paints the same picture into the square (0, 0, size, size) of any paint device; the
// desktop icons (PNG and SVG) of an installed Quillet are drawn with it. Leaves the painter's
// state as it found it.
void PaintProgramIcon(QPainter& painter, int size);

}  // namespace quillet::ui
