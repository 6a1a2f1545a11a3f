#pragma once

#include <string>

#include "ClipboardContent.h"

namespace quillet::platform {

// Puts the program's own content on the system clipboard. Every write, the take-overs included,
// is the program's own: the change it causes comes to ClipboardChangeSource with `ownWrite` set
// (clear() excepted). Calls are made on the user-interface thread; none of them waits for
// another program, and the content stays offered until another program copies or clear() runs.
// Nothing is reported: a clipboard that cannot be reached (no display) is left as it is.
class ClipboardWriter {
  public:
    virtual ~ClipboardWriter() = default;

    // Offers `utf8` as the clipboard's text.
    virtual void writeText(std::string utf8) = 0;

    // Offers `picture` as the clipboard's picture, encoded in the usual picture formats when a
    // program asks. A picture without pixels empties the clipboard as clear() does.
    virtual void writeImage(ClipboardPicture picture) = 0;

    // Empties the clipboard. This change is not marked as the program's own: it is announced
    // like any other, and offers nothing.
    virtual void clear() = 0;

    // As writeText and writeImage, but only while the clipboard has stayed empty since its owner
    // went away as `gone` reports: a program that has copied since keeps the clipboard.
    virtual void takeOverText(ClipboardOwnerGone gone, std::string utf8) = 0;
    virtual void takeOverImage(ClipboardOwnerGone gone, ClipboardPicture picture) = 0;
};

}  // namespace quillet::platform
