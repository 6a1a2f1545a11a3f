/*
 * Shows the clip list as a table whose row count is cached in shownRows_, so refresh() must run
 * after every change to the list. A model row becomes a grid row by adding 1, and
 * ClipList::EntryOfRow() turns that into an entry.
 */
#include "ClipGridModel.h"

#include "ClipList.h"

namespace quillet::browser {

ClipGridModel::ClipGridModel(const ClipList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), shownRows_(int(list.GridRowCount() - 1)) {}

int ClipGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ClipGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString ClipGridModel::CellText(const ClipList& list, qsizetype entry, int column) {
    const store::ClipRow& clip = list.at(entry);
    if (clip.DataFormat != store::kTextClip && clip.DataFormat != store::kImageClip)
        return {};
    switch (column) {
        case TitleColumn:
            return clip.Title;
        case SourceColumn:
            return clip.Source;
        case SizeColumn:
            return QString::number(clip.Size);
        case TimeStampColumn:
            return clip.TimeStamp;
        default:
            return {};
    }
}

QString ClipGridModel::TypeText(const store::ClipRow& clip) {
    QString text;
    if (clip.DataFormat == store::kTextClip)
        text = QStringLiteral("Text");
    else if (clip.DataFormat == store::kImageClip)
        text = QStringLiteral("Image");
    else
        return text;
    // Only a Lock value of exactly 1 adds the locked note.
    if (clip.Lock == 1)
        text += QStringLiteral(", locked");
    return text;
}

QVariant ClipGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // With 3 clips, model row 0 is grid row 1 and shows entry 2, the newest.
    const auto entry = list_.EntryOfRow(index.row() + 1);
    switch (role) {
        case EntryRole:
            return entry ? qlonglong(*entry) : qlonglong(-1);
        case Qt::DisplayRole:
            return entry ? CellText(list_, *entry, index.column()) : QString();
        case Qt::AccessibleTextRole:
            // The type column shows icons, not text, so a screen reader gets TypeText() there
            // instead of the empty CellText().
            if (entry && index.column() == TypeColumn)
                return TypeText(list_.at(*entry));
            return entry ? CellText(list_, *entry, index.column()) : QString();
        default:
            return {};
    }
}

QVariant ClipGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QString kHeaders[kColumns] = {QStringLiteral("Type"), QStringLiteral("Title"),
                                               QStringLiteral("Source"), QStringLiteral("Size"),
                                               QStringLiteral("TimeStamp")};
    // Sections outside the five columns yield an invalid QVariant.
    return section >= 0 && section < kColumns ? kHeaders[section] : QVariant();
}

void ClipGridModel::refresh() {
    const int rows = int(list_.GridRowCount() - 1);
    // Resetting on a changed count makes views query rowCount() afresh; without it they would keep
    // the old number.
    if (rows != shownRows_) {
        // Rows come and go at the top (newest) or anywhere (delete); a reset is cheap here, as
        // the model keeps nothing per row, and the grid restores its own scroll position.
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
        return;
    }
    // rows is at least 1, so both indexes are valid even for an empty list.
    Q_EMIT dataChanged(index(0, 0), index(rows - 1, kColumns - 1));
}

}  // namespace quillet::browser
