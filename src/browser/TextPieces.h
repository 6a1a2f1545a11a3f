#pragma once

#include <QString>

namespace quillet::browser {

// A text cut into the pieces in which the preview memo takes it in, so that a large text is
// put into the memo a piece at a time with the window answering in between. Every line break of
// the text (CR LF, a CR alone, a LF alone) comes out as LF.
//
// Pieces end at a line break where the piece size allows it. A line longer than `longestLine`
// characters is shown folded: it comes as lines of `longestLine` characters (the last one
// shorter), with a LF between them that the text itself does not hold. An editor must lay out a
// whole line at every change of it, so a line of millions of characters would hold the window
// up for seconds per key.
class TextPieces {
  public:
    TextPieces(QString text, qsizetype longestLine);

    // Whether every piece has been taken.
    bool atEnd() const { return from_ >= text_.size(); }

    // The next piece as the memo shows it: at most `pieceSize` characters of the text, plus
    // the breaks of folded lines. Empty when atEnd().
    QString next(qsizetype pieceSize);

    // Whether a line was folded in the pieces taken so far: what the memo shows is then not the
    // text itself.
    bool folded() const { return folded_; }
    // Whether the pieces taken so far held a CR: the text's line breaks then differ from LF.
    bool sawCarriageReturn() const { return sawCarriageReturn_; }

  private:
    QString text_;
    qsizetype longestLine_;
    qsizetype from_ = 0;
    // How many characters of the current line the pieces taken so far have shown on their last
    // line; a line cut between two pieces goes on there.
    qsizetype column_ = 0;
    bool folded_ = false;
    bool sawCarriageReturn_ = false;
    // The last piece ended with a CR, whose LF, if it follows, belongs to the same break.
    bool afterCarriageReturn_ = false;
};

}  // namespace quillet::browser
