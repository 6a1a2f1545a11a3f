#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace quillet::browser {
class ClipList;
}
namespace quillet::store {
struct ClipRow;
}

namespace quillet::search {

// Down goes towards older clips (higher grid rows), Up towards newer ones.
enum class FindDirection { Down, Up };

// What the find dialog's controls hold when its find button is pressed.
struct FindOptions {
    bool searchTitle = true;
    QString titleText;
    bool searchContent = false;
    QString contentText;
    FindDirection direction = FindDirection::Down;
    bool matchCase = false;
};

// How one search ended.
struct FindOutcome {
    enum class Kind {
        NoOption,  // neither the title nor the content option is ticked: nothing was searched
        NotFound,  // the walk reached the end of the list without a passing clip
        Found,     // `row` is the grid row of the first passing clip
    };
    Kind kind = Kind::NotFound;
    qsizetype row = 0;

    friend bool operator==(const FindOutcome&, const FindOutcome&) = default;
};

// The content of the text clip with the given ID, read from the store. May throw StoreError.
using ContentSource = std::function<QString(qint64 id)>;

// One search of the find dialog over the clip list, as the grid shows it (row 1 the newest
// clip). Starting from `startRow`, which itself is never tested, it steps one row at a time in
// the chosen direction and stops at the first clip that passes, or at the end of the list: the
// search does not wrap around.
//
// A clip passes the title test when the title text occurs in its Title, and the content test
// when it is a text clip (DataFormat 1) whose content holds the content text; any other clip
// fails the content test without a read. With both options the content test runs first and the
// title is compared only when it passes. `content` is called once for each text clip that the
// content test looks at, and never when only the title option is ticked or the content text is
// empty (which no content holds).
FindOutcome FindNextClip(const browser::ClipList& list, qsizetype startRow,
                         const FindOptions& options, const ContentSource& content);

}  // namespace quillet::search
