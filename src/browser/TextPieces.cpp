#include "browser/TextPieces.h"

#include <algorithm>

namespace quillet::browser {

TextPieces::TextPieces(QString text, qsizetype longestLine)
    : text_(std::move(text)), longestLine_(std::max<qsizetype>(longestLine, 1)) {}

namespace {

// `text` with CR LF and lone CRs as LF.
QString WithLineFeeds(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            result += text[i];
            continue;
        }
        result += u'\n';
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

}  // namespace

QString TextPieces::next(qsizetype pieceSize) {
    if (afterCarriageReturn_ && !atEnd() && text_[from_] == u'\n')
        ++from_;
    afterCarriageReturn_ = false;
    if (atEnd())
        return {};
    qsizetype end = std::min(from_ + std::max<qsizetype>(pieceSize, 1), text_.size());
    if (end < text_.size()) {
        // Whole lines where one fits, so that no line is laid out twice. Looked for in this
        // piece only: a long line would otherwise be searched back to its start every time.
        const QStringView window = QStringView(text_).sliced(from_, end - from_);
        const qsizetype lastBreak = std::max(window.lastIndexOf(u'\n'), window.lastIndexOf(u'\r'));
        if (lastBreak >= 0)
            end = from_ + lastBreak + 1;
    }
    const QStringView raw = QStringView(text_).sliced(from_, end - from_);
    from_ = end;
    QString lineFeeds;
    QStringView piece = raw;
    if (raw.contains(u'\r')) {
        sawCarriageReturn_ = true;
        afterCarriageReturn_ = raw.endsWith(u'\r');
        lineFeeds = WithLineFeeds(raw);
        piece = lineFeeds;
    }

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
