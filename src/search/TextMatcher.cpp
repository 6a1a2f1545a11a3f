#include "search/TextMatcher.h"

#include <algorithm>

namespace quillet::search {

namespace {

char16_t FoldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

char16_t Same(char16_t c) {
    return c;
}

// Up to this length the search text is looked for by a plain scan that folds as it compares.
// Most searches are a few words long, against titles of forty characters, where the scan costs
// less than setting up a general substring search per title. A longer text goes to that search,
// which never compares the same characters over and over.
constexpr qsizetype kScanLength = 64;

// Whether `text` (already folded by `fold`) occurs in `searched` folded by `fold`.
template <char16_t (*fold)(char16_t)>
bool Scan(QStringView searched, QStringView text) {
    const qsizetype m = text.size();
    const char16_t* s = searched.utf16();
    const char16_t* t = text.utf16();
    for (qsizetype i = 0, last = searched.size() - m; i <= last; ++i) {
        if (fold(s[i]) != t[0])
            continue;
        qsizetype k = 1;
        while (k < m && fold(s[i + k]) == t[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

}  // namespace

QString FoldAsciiCase(QStringView text) {
    QString folded(text.size(), Qt::Uninitialized);
    std::transform(text.utf16(), text.utf16() + text.size(),
                   reinterpret_cast<char16_t*>(folded.data()), FoldAscii);
    return folded;
}

TextMatcher::TextMatcher(const QString& text, bool matchCase)
    : text_(matchCase ? text : FoldAsciiCase(text)), matchCase_(matchCase) {}

bool TextMatcher::Matches(QStringView searched) {
    if (text_.isEmpty() || text_.size() > searched.size())
        return false;
    if (text_.size() <= kScanLength)
        return matchCase_ ? Scan<Same>(searched, text_) : Scan<FoldAscii>(searched, text_);
    if (matchCase_)
        return searched.contains(text_);
    folded_.resize(size_t(searched.size()));
    std::transform(searched.utf16(), searched.utf16() + searched.size(), folded_.begin(),
                   FoldAscii);
    return QStringView(folded_).contains(text_);
}

}  // namespace quillet::search
