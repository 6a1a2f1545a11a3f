#pragma once

#include <functional>

#include "ClipboardContent.h"

namespace quillet::platform {

// Tells of every change of the system clipboard, in the order the changes came, each with what
// its content offered, taken as soon as the change was announced; and tells when the owner of
// the content went away.
class ClipboardChangeSource {
  public:
    using ChangeHandler = std::function<void(ClipboardChange change)>;
    using OwnerGoneHandler = std::function<void(ClipboardOwnerGone gone)>;

    virtual ~ClipboardChangeSource() = default;

    // Starts notifications. `onChange` runs on the user-interface thread, from the event loop,
    // once for each change, and once soon after joining (never from inside join) for what the
    // clipboard holds then, as if it had just been copied. `onOwnerGone` runs the same way, in
    // order with the changes, when the owner of the content went away and left the clipboard
    // empty (where the system keeps the content without its owner, it never runs). Reading a
    // content never holds the user-interface thread up: an owner that does not answer gives a
    // change without an offer once its read budget has run out. Joining while joined replaces
    // the handlers and delivers that first change again.
    virtual void join(ChangeHandler onChange, OwnerGoneHandler onOwnerGone) = 0;

    // Stops notifications; what was announced before but not yet delivered is dropped. Does
    // nothing when not joined.
    virtual void leave() = 0;
};

}  // namespace quillet::platform
