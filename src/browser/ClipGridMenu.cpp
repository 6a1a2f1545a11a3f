/*
 * Builds the clip grid's context menu from a fixed table read top to bottom: a row with an empty
 * name becomes a separator, and any other row becomes an action whose object name is the row's
 * name, stored in a hash so that item() can find it.
 */
#include "ClipGridMenu.h"

namespace quillet::browser {

namespace {

struct MenuRow {
    const char* name;  // empty for a separator
    const char16_t* caption;
};

constexpr MenuRow kItems[] = {
    {"ClipProperties1", u"클립 속성"},
    {"", nullptr},
    {"LockSelectedClips1", u"선택한 클립 잠금"},
    // The unlock item's name is LockSelectedClip1, without the s.
    {"LockSelectedClip1", u"선택한 클립 잠금 해제"},
    {"", nullptr},
    {"MenuItem1", u"선택한 클립 삭제"},
    {"ClearAllClips1", u"모든 클립 삭제"},
    {"", nullptr},
    {"ExportSelectedClip1", u"선택한 클립 내보내기"},
    {"", nullptr},
    {"MenuItem3", u"이전 클립 선택"},
    {"MenuItem4", u"다음 클립 선택"},
};

}  // namespace

ClipGridMenu::ClipGridMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("ClipGridMenu"));
    setAccessibleName(QStringLiteral("Clip menu"));
    for (const MenuRow& row : kItems) {
        // Separator rows carry a null caption, so the name is tested first and fromUtf16() never
        // gets a null pointer.
        if (*row.name == '\0') {
            addSeparator();
            continue;
        }
        QAction* action = addAction(QString::fromUtf16(row.caption));
        action->setObjectName(QLatin1String(row.name));
        // Keyed by name, a repeated name would leave only the later action findable.
        items_.insert(action->objectName(), action);
    }
}

}  // namespace quillet::browser
