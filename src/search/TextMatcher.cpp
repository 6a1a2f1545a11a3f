#include "search/TextMatcher.h"

#include <algorithm>

namespace quillet::search {

namespace {

char16_t FoldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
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
    if (text_.isEmpty())
        return false;
    if (matchCase_)
        return searched.contains(text_);
    folded_.resize(size_t(searched.size()));
    std::transform(searched.utf16(), searched.utf16() + searched.size(), folded_.begin(),
                   FoldAscii);
    return QStringView(folded_).contains(text_);
}

}  // namespace quillet::search
