#pragma once

#include <QImage>
#include <QString>

namespace quillet::capture {

// Every write of the program's own to the system clipboard goes through here, so that the
// change it causes is recognised and not stored as a new clip: each write sets
// IgnoreNextClipboardChange just before it, and the clipboard watcher takes the flag when the
// change arrives.
class ClipboardWriter {
  public:
    virtual ~ClipboardWriter() = default;

    // Replaces the clipboard's content with `text`.
    void writeText(const QString& text);
    // Replaces the clipboard's content with `image`; a null image empties it, as clear() does.
    void writeImage(const QImage& image);
    // Empties the clipboard. IgnoreNextClipboardChange is left as it is: an empty clipboard
    // offers nothing that could be stored, and a flag set for a change that may never come
    // (the clipboard may be empty already) would make the next copy of another program count
    // as the program's own and be lost.
    void clear();

    // Whether the next clipboard change is the program's own.
    bool IgnoreNextClipboardChange() const { return ignoreNext_; }
    // Returns the flag and clears it: the watcher's one look at it per change.
    bool takeIgnoreNextClipboardChange();

  protected:
    // The actual writes; the default ones go to the application's clipboard.
    virtual void setClipboardText(const QString& text);
    virtual void setClipboardImage(const QImage& image);
    virtual void clearClipboard();

  private:
    bool ignoreNext_ = false;
};

}  // namespace quillet::capture
