#include "browser/TextPieces.h"

#include <algorithm>

namespace quillet::browser {

TextPieces::TextPieces(QString text, qsizetype pieceSize, qsizetype longestLine)
    : text_(std::move(text)),
      pieceSize_(std::max<qsizetype>(pieceSize, 1)),
      longestLine_(std::max<qsizetype>(longestLine, 1)) {}

QString TextPieces::next() {
    if (atEnd())
        return {};
    qsizetype end = std::min(from_ + pieceSize_, text_.size());
    if (end < text_.size()) {
        // Whole lines where one fits, so that no line is laid out twice.
        const qsizetype lastBreak = text_.lastIndexOf(u'\n', end - 1);
        if (lastBreak >= from_)
            end = lastBreak + 1;
    }
    const QStringView piece = QStringView(text_).sliced(from_, end - from_);
    from_ = end;

    QString shown;
    shown.reserve(piece.size() + piece.size() / longestLine_ + 1);
    qsizetype at = 0;
    while (at < piece.size()) {
        const qsizetype lineBreak = piece.indexOf(u'\n', at);
        const qsizetype lineEnd = lineBreak < 0 ? piece.size() : lineBreak;
        // The rest of the current line in this piece, cut where the shown line is full.
        while (at < lineEnd) {
            if (column_ == longestLine_) {
                shown += u'\n';
                column_ = 0;
                folded_ = true;
            }
            const qsizetype take = std::min(lineEnd - at, longestLine_ - column_);
            shown += piece.sliced(at, take);
            at += take;
            column_ += take;
        }
        if (lineBreak >= 0) {
            shown += u'\n';
            column_ = 0;
            at = lineBreak + 1;
        }
    }
    return shown;
}

}  // namespace quillet::browser
