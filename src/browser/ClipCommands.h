#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace quillet::capture {
class ClipboardWriter;
}
namespace quillet::store {
class ClipStore;
}
namespace quillet::ui {
class FileChooser;
}

namespace quillet::browser {

class ClipBrowser;
class ClipList;
class ClipPreview;
class TClipProperty;
class THasLock;

// What the commands tell the rest of the program: the capture's duplicate rule, the status bar
// and the speakers.
struct CommandOutlets {
    // Sets LastClipText, the reference of the capture's duplicate rule.
    std::function<void(const QString& text)> setLastClipText;
    // Plays the event sound `fileName` ("ok.wav", "clearall.wav", "loadall.wav").
    std::function<void(const QString& fileName)> playSound;
    // Replaces the status bar's message.
    std::function<void(const QString& text)> showStatus;
    // Replaces the clip-count text until the grid's next repaint.
    std::function<void(const QString& text)> showCountText;
};

// The commands on the selected clip (lock, unlock, delete, export, next, previous,
// properties), the empty-clip command, and what clearing the store and moving it to another
// file do to the list, the grid and the preview. Every entry point of a command (main menu,
// grid menu, tool bar, grid keys) runs the one handler here. Errors of the store are not
// caught: they end the command at the failing step, and the application's handler shows them.
class ClipCommands final : public QObject {
    Q_OBJECT
  public:
    // Shows a file dialog and returns the chosen path, or the empty text when cancelled.
    using ChooseFile = std::function<QString(const ui::FileChooser& chooser)>;

    // The text of the preview when the list is empty.
    static QString NoClipText() { return QStringLiteral("There is no clip to display."); }

    // Every argument must outlive this object.
    ClipCommands(store::ClipStore& store, ClipList& list, ClipBrowser& browser,
                 ClipPreview& preview, capture::ClipboardWriter& clipboard, CommandOutlets outlets,
                 ChooseFile chooseFile, QObject* parent = nullptr);

    // The dialogs, made after the main window. Until they are attached, the properties
    // command does nothing and deleting a locked clip only refuses.
    void attachDialogs(TClipProperty& properties, THasLock& hasLock);

    // Lock and unlock: store 1 or 0 as the selected clip's Lock, then show it in the grid.
    // Nothing happens on an empty list; neither looks at the clip's current state.
    void LockSelectedClips2Click();
    void UnlockSelectedClips1Click();

    // Delete: a locked clip shows the lock warning and stays; the only clip is deleted by
    // ClearAllClips, without a question; otherwise the clip's row and entry go, the clear-all
    // sound plays, and the clip now in the current row is shown and put on the clipboard. When
    // that is row 1 and a text clip, its text becomes LastClipText.
    void DeleteSelectedClips1Click();

    // Stores a new empty text clip ("Empty Clip", "Created by Quillet", "Text By Quillet"),
    // empties the clipboard, and selects, shows and copies the new clip in an editable memo;
    // plays "ok.wav" and shows "Empty Clip Created". The clip joins the list only once stored.
    void CreateEmptyClip1Click();

    // Asks for a file and writes the selected clip to it: a text clip as text in the locale's
    // codeset with CR LF line breaks, an image clip as a BMP file. Nothing happens on an empty
    // list, for a clip of another kind, or when the dialog is cancelled. A file that cannot be
    // written throws ExportError and leaves what was there.
    void ExportClip1Click();

    // The next older and the next newer clip; nothing at either end.
    void SelectNextClip1Click();
    void SelectPreviousClip1Click();

    // Shows the properties dialog for the selected clip; nothing on an empty list.
    void ClipProperties2Click();

    // Clear-all's confirmed action: empties the list and LastClipText, runs the store's
    // clear-all statements, puts the preview in its empty state, shows the grid's two rows and
    // plays "clearall.wav". A failing statement ends it with the list already empty.
    void ClearAllClips();

    // The switch to a backed-up database: moves the store to `path` and lists that file's
    // clips, newest selected, shown and put on the clipboard; LastClipText is the newest clip's
    // text when it is a text clip; "Clips: n" is shown and "loadall.wav" played. When the file
    // cannot be used the store's error is thrown, and the store and everything shown stay as
    // they were.
    void SwitchDatabase(const QString& path);

  private:
    void SetSelectedLock(int lock);
    void ShowEmptyPreview();

    store::ClipStore& store_;
    ClipList& list_;
    ClipBrowser& browser_;
    ClipPreview& preview_;
    capture::ClipboardWriter& clipboard_;
    CommandOutlets outlets_;
    ChooseFile chooseFile_;
    TClipProperty* properties_ = nullptr;
    THasLock* hasLock_ = nullptr;
};

}  // namespace quillet::browser
