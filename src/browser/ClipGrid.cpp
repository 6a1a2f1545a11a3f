/*
 * A table view of the clip list: rows come from ClipGridModel, but each cell is painted by a
 * delegate that reads the ClipList itself, drawing icons for the type column and a single
 * unclipped line of text elsewhere. Grid rows are numbered from 1, so grid row n is model row n -
 * 1. Mouse presses, keys and the context-menu key do not move the selection themselves; they emit
 * signals with the wanted row, and the selection follows only through showCurrentRow. The wheel,
 * Ctrl+Up/Down and page keys scroll by whole rows, and a model reset keeps the scroll position and
 * re-selects the list's current row.
 */
#include "ClipGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "ClipGridMenu.h"
#include "ClipGridModel.h"
#include "ClipIcons.h"
#include "ClipList.h"

namespace quillet::browser {

namespace {

constexpr int kRowHeight = 22;
// Pixel widths of the five columns in the model's column order; the header stays interactive, so
// the user can change them later.
constexpr int kColumnWidths[ClipGridModel::kColumns] = {40, 113, 59, 42, 119};

// Paints a cell as the grid's own background and selection, then the clip's icons or text at
// fixed offsets from the cell's corner: one line, neither wrapped nor shortened, cut at the
// cell's right edge.
class ClipCellDelegate final : public QStyledItemDelegate {
  public:
    ClipCellDelegate(const ClipList& list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style draws the background and the selection; the base delegate would draw the
        // model's text as well, so it is bypassed.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);

        // A negative entry means the row has no clip behind it, so only the background is painted;
        // clips of neither the text nor the image kind also get an empty cell.
        const qlonglong entry = index.data(ClipGridModel::EntryRole).toLongLong();
        if (entry < 0)
            return;
        const store::ClipRow& clip = list_.at(entry);
        if (clip.DataFormat != store::kTextClip && clip.DataFormat != store::kImageClip)
            return;

        painter->save();
        // Text is drawn into a rectangle far wider than the cell, so this clip is what cuts it at
        // the cell's right edge.
        painter->setClipRect(option.rect);
        const QPoint corner = option.rect.topLeft();
        if (index.column() == ClipGridModel::TypeColumn) {
            // The padlock sits at x 20, right of the kind icon at x 3, so a locked clip shows both
            // side by side.
            if (clip.Lock == 1)
                painter->drawPixmap(corner + QPoint(20, 3), PadlockIcon());
            painter->drawPixmap(corner + QPoint(3, 3), clip.DataFormat == store::kTextClip
                                                           ? TextClipIcon()
                                                           : ImageClipIcon());
        } else {
            // The title column's text starts 1 pixel from the cell's left edge, every other
            // column's 4 pixels.
            const int dx = index.column() == ClipGridModel::TitleColumn ? 1 : 4;
            const bool selected = option.state & QStyle::State_Selected;
            painter->setPen(
                option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            // A width of 1 << 20 pixels keeps the line from wrapping or being shortened.
            const QRect line(corner + QPoint(dx, 3), QSize(1 << 20, option.rect.height() - 3));
            painter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              ClipGridModel::CellText(list_, entry, index.column()));
        }
        painter->restore();
    }

  private:
    const ClipList& list_;
};

}  // namespace

ClipGrid::ClipGrid(const ClipList& list, ClipGridModel& model, QWidget* parent)
    : QTableView(parent), list_(list), model_(model), menu_(new ClipGridMenu(this)) {
    setModel(&model_);
    setItemDelegate(new ClipCellDelegate(list_, this));
    setObjectName(QStringLiteral("ClipGrid"));
    // The grid is what the status bar counts: "Clips: n / p".
    setAccessibleName(QStringLiteral("Clips"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    // With per-item scrolling the scroll bar counts rows, which scrollRows relies on when it adds
    // a row count to its value.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);

    // Fixed row heights keep scrolling and painting independent of the number of clips.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps the style's minimum section size from raising the 22-pixel row height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < ClipGridModel::kColumns; ++column)
        setColumnWidth(column, kColumnWidths[column]);

    // A reset of the model (rows added or removed) would scroll back to the top; the rows keep
    // their numbers instead, so the view keeps its place.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { setProperty("keptScroll", verticalScrollBar()->value()); });
    // A reset also clears the selection, so the list's current row is selected again after the
    // scroll position is restored.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        verticalScrollBar()->setValue(property("keptScroll").toInt());
        showCurrentRow(list_.CurrentRow());
    });
}

void ClipGrid::showCurrentRow(qsizetype gridRow) {
    // An out-of-range row gives an invalid index, and then neither the selection nor the scroll
    // position changes.
    const QModelIndex index = model_.index(int(gridRow - 1), 0);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int ClipGrid::visibleRows() const {
    // For example, a 230-pixel viewport holds 230 / 22 = 10 whole rows; a viewport shorter than
    // one row still counts as 1.
    return std::max(1, viewport()->height() / verticalHeader()->defaultSectionSize());
}

qsizetype ClipGrid::firstVisibleRow() const {
    // rowAt gives -1 when no row is at the top, e.g. on an empty view; that is taken as grid row
    // 1.
    return std::max(0, rowAt(0)) + 1;
}

// For example, with current 5, last 30, first 3 and page 10: PageUp gives -5, clamped to 1;
// Ctrl+PageDown gives min(30, 3 + 10 - 1) = 12; Ctrl with Left or Right leaves 5.
qsizetype ClipGrid::TargetRow(int key, Qt::KeyboardModifiers modifiers, qsizetype current,
                              qsizetype last, qsizetype first, int page) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    qsizetype target = current;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            if (!ctrl)
                target = current - 1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            if (!ctrl)
                target = current + 1;
            break;
        case Qt::Key_PageUp:
            target = ctrl ? first : current - page;
            break;
        case Qt::Key_PageDown:
            target = ctrl ? std::min(last, first + page - 1) : current + page;
            break;
        case Qt::Key_Home:
            target = 1;
            break;
        case Qt::Key_End:
            target = last;
            break;
        default:
            break;
    }
    return std::clamp<qsizetype>(target, 1, last);
}

void ClipGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(int(event->position().y()));
    // The row number goes out 1-based; whoever receives the signal decides whether the selection
    // moves. Nothing is emitted while the list is empty.
    if (row >= 0 && event->button() == Qt::LeftButton && !list_.isEmpty())
        Q_EMIT rowClicked(row + 1);
    // Accepting without calling the base class keeps QTableView from selecting the pressed row
    // itself.
    event->accept();
}

void ClipGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging over the rows must not drag the selection along.
    event->accept();
}

void ClipGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double click is swallowed, so the base class neither selects nor starts anything on it.
    event->accept();
}

void ClipGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
        case Qt::Key_Delete:
            Q_EMIT deletePressed();
            return;
        case Qt::Key_Insert:
            Q_EMIT insertPressed();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // The arrow signal goes out before the move request, and the key then falls through to
            // the shared row logic below.
            Q_EMIT arrowKeyPressed();
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            // QWidget's handler, not QTableView's, so other keys neither move the selection nor
            // start keyboard search.
            QWidget::keyPressEvent(event);
            return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Ctrl+Up and Ctrl+Down scroll one row and leave the current row alone.
        scrollRows(key == Qt::Key_Up ? -1 : 1);
        return;
    }
    const qsizetype last = list_.GridRowCount() - 1;
    const qsizetype target = TargetRow(key, event->modifiers(), list_.CurrentRow(), last,
                                       firstVisibleRow(), visibleRows());
    if (!ctrl && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
        scrollRows(key == Qt::Key_PageUp ? -visibleRows() : visibleRows());
    // Nothing is emitted when the row would not change, e.g. Up on row 1.
    if (target != list_.CurrentRow())
        Q_EMIT moveRequested(target);
}

void ClipGrid::wheelEvent(QWheelEvent* event) {
    // One notch, one row; the selection stays where it is.
    wheelRemainder_ += event->angleDelta().y();
    // A notch is 120 units; smaller deltas add up across events. For example, 40, 40 and 50 make
    // 130: one notch, with 10 kept for the next event.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    // A positive delta (turning away from the user) scrolls up, hence the minus sign.
    if (notches != 0)
        scrollRows(-notches);
    event->accept();
}

void ClipGrid::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu opens at the current row, as from the mouse at the pointer.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The current row's cell in column 1; when the rect is invalid (no current row), the menu
        // opens at the viewport's top-left corner.
        const QRect row = visualRect(model_.index(int(list_.CurrentRow() - 1), 1));
        at = viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint(0, 0));
    }
    menu_->popup(at);
    event->accept();
}

void ClipGrid::scrollRows(int rows) {
    // QScrollBar clamps the value to its range, so scrolling past either end stops there.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
}

}  // namespace quillet::browser
