#include "search/ClipFinder.h"

#include "browser/ClipList.h"
#include "search/TextMatcher.h"
#include "store/ClipRow.h"

namespace quillet::search {

FindOutcome FindNextClip(const browser::ClipList& list, qsizetype startRow,
                         const FindOptions& options, const ContentSource& content) {
    using Kind = FindOutcome::Kind;
    if (!options.searchTitle && !options.searchContent)
        return {Kind::NoOption};

    TextMatcher title(options.titleText, options.matchCase);
    TextMatcher contentText(options.contentText, options.matchCase);
    const auto passes = [&](const store::ClipRow& clip) {
        // An empty content text fails every clip, so there is nothing to read.
        if (options.searchContent) {
            if (clip.DataFormat != store::kTextClip || contentText.matchesNothing() ||
                !contentText.Matches(content(clip.ID)))
                return false;
        }
        return !options.searchTitle || title.Matches(clip.Title);
    };

    // Row 1 shows the newest clip and the last row the oldest; an empty list has the one empty
    // row 1, so that both directions end at once.
    const qsizetype lastRow = list.GridRowCount() - 1;
    const int step = options.direction == FindDirection::Down ? 1 : -1;
    for (qsizetype row = startRow;;) {
        if (step > 0 ? row >= lastRow : row <= 1)
            return {Kind::NotFound};
        row += step;
        if (const auto entry = list.EntryOfRow(row); entry && passes(list.at(*entry)))
            return {Kind::Found, row};
    }
}

}  // namespace quillet::search
