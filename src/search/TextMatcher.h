#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace quillet::search {

// One search text and the case rule of the find dialog. Without regard to case, only the ASCII
// letters a to z are folded (to A to Z) on both sides; every other character, Korean text and
// accented Latin letters included, is compared exactly. The text is used as typed, blanks
// included; an empty text matches nothing.
class TextMatcher {
  public:
    TextMatcher(const QString& text, bool matchCase);

    // Whether the search text occurs in `searched` as a contiguous substring.
    bool Matches(QStringView searched);

    // True for an empty search text, which no text matches.
    bool matchesNothing() const { return text_.isEmpty(); }

  private:
    QString text_;  // folded when case does not matter
    bool matchCase_;
    // The folded copy of the searched text, kept from call to call so that a run over many
    // clips does not allocate for each.
    std::u16string folded_;
};

// `text` with the ASCII letters a to z changed to A to Z, and nothing else changed.
QString FoldAsciiCase(QStringView text);

}  // namespace quillet::search
