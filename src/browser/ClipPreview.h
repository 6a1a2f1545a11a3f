#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QMenu;
class QRadioButton;
class QScrollArea;

namespace quillet::browser {

class TextPieces;

// The line break of the platform's text files and clipboard: CR LF on Windows, LF elsewhere.
QString PlatformLineBreak();

// `text` with every line break (CR LF, a CR alone, a LF alone) replaced by `lineBreak`; all other
// characters stay as they are.
QString NormalizeLineBreaks(const QString& text, const QString& lineBreak);

// The text editor of the preview. Ctrl+V never pastes into it: the key is consumed and
// copyRequested() emitted instead. Its context menu holds the one item "모두 선택", which selects
// the whole text.
class PreviewMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit PreviewMemo(QWidget* parent = nullptr);

    // The context menu that a right click opens.
    QMenu* contextMenu() const { return contextMenu_; }

  Q_SIGNALS:
    // Ctrl+V (with or without further modifiers) was pressed; the memo did not change.
    void copyRequested();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QMenu* contextMenu_;
};

// The picture of an image clip at the top-left of the scroll box; it takes the size of the
// picture it holds and shows the four-way move cursor. Pulling it with the left button alone
// (no other button, no Shift, Ctrl or Alt) reports how far the pointer moved from where the
// last button went down, in the view's own coordinates.
class ImageView : public QLabel {
    Q_OBJECT

  public:
    explicit ImageView(QWidget* parent = nullptr);

    // Shows `picture` and takes its size; a null picture leaves an empty view of size 0 x 0.
    void setPicture(const QPixmap& picture);

  Q_SIGNALS:
    // The pointer is at (x, y) while the grab point is (x0, y0): dx = x0 - x, dy = y0 - y. The
    // grab point stays where the button went down.
    void pulled(int dx, int dy);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QPoint grabPoint_;
};

// The preview below the clip grid: a text clip in an editable memo, an image clip in a scroll
// box that shows it at full size ("스크롤") or scaled down to fit ("스케일").
//
// It only displays and reports; reading the store and writing the clipboard belong to its
// caller. At construction it is in its design state: the empty image box lies in front of the
// empty, editable memo, the word-wrap box "자동 줄 바꿈" is shown and not ticked, and the image
// mode choice is hidden with "스크롤" selected. The mode choice and the word-wrap box keep the
// user's choice for the life of the widget.
class ClipPreview : public QWidget {
    Q_OBJECT

  public:
    enum class ImageMode { Scroll = 0, Scale = 1 };

    // How many characters of a text the memo takes in at once: a first piece, enough to fill
    // the memo, at once, and a longer text's further pieces one at a time with the window's
    // events handled in between.
    static constexpr qsizetype kFirstPiece = qsizetype(1) << 13;
    static constexpr qsizetype kLoadPiece = qsizetype(1) << 17;
    // The longest line the memo shows as one line. A text with a longer line is shown with that
    // line folded, and cannot be edited in the memo.
    static constexpr qsizetype kLongestShownLine = 10000;

    explicit ClipPreview(QWidget* parent = nullptr);
    ~ClipPreview() override;

    // Text mode: shows the memo and the word-wrap box, hides the image box and the mode choice,
    // and loads `text` with its line breaks normalised. The load emits no textEditedByUser() and
    // leaves the memo's modified flag cleared and its undo history empty. The read-only state is
    // not changed. memoText() is the new text at once; the memo shows the first kFirstPiece
    // characters at once and takes the rest in from the event loop, refusing edits until it
    // holds the whole text (isLoading()). Another showText() or showImage() ends a load.
    void showText(const QString& text);

    // Whether the memo is still taking in the text of the last showText().
    bool isLoading() const { return pieces_ != nullptr; }
    // Whether the memo shows the text with long lines folded; it then refuses edits.
    bool isFolded() const { return folded_; }

    // Image mode: shows the image box and the mode choice, hides the memo and the word-wrap box,
    // lays the controls out so that the box has its final size, and then decodes the BMP file
    // `bmp`. "스크롤" shows it pixel for pixel at its own size; "스케일" stretches it into
    // ScaledSize() of the box's outer size. Returns the decoded image. Empty content (a region
    // screenshot of zero width or height is stored so) shows an empty picture and returns a null
    // image. Throws ImageDecodeError when `bmp` cannot be decoded; the controls are switched to
    // image mode all the same and the previous picture stays.
    QImage showImage(const QByteArray& bmp);

    // The state of an emptied list: the memo alone shows `text`, read-only; the image box and
    // the mode choice are hidden, and the word-wrap box keeps its visibility. Emits nothing.
    void showNotice(const QString& text);

    // The memo's whole text, with the platform's line breaks: the text shown last, with the
    // user's edits. Also while the memo is still taking the text in.
    QString memoText() const;

    // While set, the memo refuses typing, cut, paste, delete and undo, and still lets the user
    // select (mouse and keyboard) and copy. The memo is read-only as well while it takes a text
    // in or shows one folded, whatever this state is.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    ImageMode imageMode() const;
    bool isWordWrapped() const;

    PreviewMemo* previewMemo() const { return memo_; }
    QScrollArea* imageScrollBox() const { return imageBox_; }
    ImageView* imageView() const { return imageView_; }
    QWidget* imageModeChoice() const { return modeChoice_; }
    QRadioButton* scrollModeButton() const { return scrollButton_; }
    QRadioButton* scaleModeButton() const { return scaleButton_; }
    QCheckBox* wordWrapBox() const { return wordWrapBox_; }

  Q_SIGNALS:
    // The user changed the memo's text (typing, deleting, cutting, pasting, undoing); `text` is
    // memoText() after the change. Emitted once per change, never for showText().
    void textEditedByUser(const QString& text);
    // The user clicked either image mode, also the one already selected.
    void imageModeClicked();
    // The user pressed Ctrl+V in the memo; the memo's text is unchanged.
    void copyMemoRequested();

  private:
    void showTextMode();
    void showImageMode();
    void applyWordWrap(bool wrap);
    void scrollImageBy(int dx, int dy);
    // Takes the next piece of the text being loaded into the memo.
    void loadNextPiece();
    // Lets the next piece come in the next turn of the event loop, or ends the load.
    void continueLoading();
    void stopLoading();
    // Gives the memo the read-only state that the flags ask for.
    void applyReadOnly();
    // Brings text_ up to date with a change of the memo's document.
    void takeEdit(int position, int charsRemoved, int charsAdded);
    // text_ with LF line breaks.
    const QString& textWithLineFeeds() const;

    PreviewMemo* memo_;
    QScrollArea* imageBox_;
    ImageView* imageView_;
    QWidget* modeChoice_;
    QRadioButton* scrollButton_;
    QRadioButton* scaleButton_;
    QButtonGroup* modeGroup_;
    QCheckBox* wordWrapBox_;
    bool loading_ = false;
    // The memo's text, kept up to date at every edit: reading the whole document back at every
    // key would cost as much as a large text's write. Its line breaks are LF once
    // textHasLineFeeds_ is set; until then they are as the text came, and are made LF only when
    // asked, so that showing a large text does not wait for a pass over all of it.
    mutable QString text_;
    mutable bool textHasLineFeeds_ = true;
    std::unique_ptr<TextPieces> pieces_;
    bool folded_ = false;
    bool readOnly_ = false;
};

}  // namespace quillet::browser
