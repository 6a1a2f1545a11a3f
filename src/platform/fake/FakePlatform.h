#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

// Platform services that tests drive and inspect. They touch no system state.
namespace quillet::platform::fake {

// Locks held within one test; two FakeInstanceLocks on the same `held` set see each other.
class FakeInstanceLock final : public InstanceLock {
  public:
    explicit FakeInstanceLock(
        std::shared_ptr<std::set<std::string>> held = std::make_shared<std::set<std::string>>())
        : held_(std::move(held)) {}
    ~FakeInstanceLock() override { release(); }

    bool tryAcquire(const std::string& name) override;
    void release() override;

    const std::string& heldName() const { return mine_; }

  private:
    std::shared_ptr<std::set<std::string>> held_;
    std::string mine_;
};

class FakeAutostart final : public Autostart {
  public:
    void apply(bool enabled, const std::string& executablePath) override {
        calls.push_back({enabled, executablePath});
    }

    struct Call {
        bool enabled;
        std::string executablePath;
    };
    std::vector<Call> calls;
};

class FakeWindowStyler final : public WindowStyler {
  public:
    void makeToolWindow(NativeWindow window) override { toolWindows.insert(window); }
    void makeSelfPlaced(NativeWindow window) override { selfPlaced.insert(window); }
    void setOpacity(NativeWindow window, std::uint8_t alpha) override { opacity[window] = alpha; }
    // A window placed by the program itself has no frame.
    std::optional<FrameMargins> frameMargins(NativeWindow window) override {
        return selfPlaced.count(window) ? std::optional(FrameMargins{}) : margins;
    }

    std::set<NativeWindow> toolWindows;
    std::set<NativeWindow> selfPlaced;
    std::map<NativeWindow, int> opacity;
    // The frame every window gets; none by default, as without a window manager.
    std::optional<FrameMargins> margins;
};

// Records the path of every sound it is asked to play.
class FakeSoundPlayer final : public SoundPlayer {
  public:
    void playAsync(const std::string& path) override { played.push_back(path); }

    std::vector<std::string> played;
};

// The fake system clipboard: a content whose offer and data the test sets, as another program
// copying would, or that the program's own writes put there (FakeClipboardWriter). As a reader
// it hands that content over; `duringRead` runs inside each read, as events dispatched while a
// real read waits would.
class FakeClipboardReader final : public ClipboardReader {
  public:
    std::optional<ClipboardOffer> offer(Budget) override {
        runDuringRead();
        return offerValue;
    }
    std::optional<std::string> text(Budget) override {
        runDuringRead();
        return textValue;
    }
    std::optional<ClipboardImage> image(Budget) override {
        runDuringRead();
        return imageValue;
    }
    std::string ownerExecutablePath() override { return owner; }

    // Another program copies a plain text, offering UTF8_STRING.
    void setText(const std::string& value) {
        offerValue = ClipboardOffer{{"TARGETS", "UTF8_STRING"}, true, false, false};
        textValue = value;
        imageValue.reset();
        ownWrite = false;
        ++version;
    }
    // The clipboard holds nothing.
    void empty() {
        offerValue.reset();
        textValue.reset();
        imageValue.reset();
        owner.clear();
        ownWrite = false;
        ++version;
    }

    // What a change to the present content brings, taken as the platform takes it when the
    // change is announced: the text of a text offer, else the picture of a picture offer, and
    // neither for a secret or for the program's own write.
    ClipboardChange snapshot() const;

    std::optional<ClipboardOffer> offerValue;
    std::optional<std::string> textValue;
    std::optional<ClipboardImage> imageValue;
    std::string owner;
    // The content is the program's own write.
    bool ownWrite = false;
    // Raised by every change of the content that goes through the functions here.
    std::uint64_t version = 0;
    std::function<void()> duringRead;
    int reads = 0;

  private:
    void runDuringRead() {
        ++reads;
        if (auto act = std::exchange(duringRead, nullptr))
            act();
    }
};

// Clipboard changes that the test announces. With a clipboard attached, deliver() hands over a
// change to what that clipboard holds now.
class FakeClipboardChanges final : public ClipboardChangeSource {
  public:
    explicit FakeClipboardChanges(FakeClipboardReader* clipboard = nullptr)
        : clipboard(clipboard) {}

    void join(ChangeHandler onChange, OwnerGoneHandler onOwnerGone) override {
        onChange_ = std::move(onChange);
        onOwnerGone_ = std::move(onOwnerGone);
        ++joins;
    }
    void leave() override {
        onChange_ = nullptr;
        onOwnerGone_ = nullptr;
        ++leaves;
    }
    bool joined() const { return bool(onChange_); }

    // Runs the change handler as the event loop would, for the attached clipboard's content
    // (an empty change without one); nothing when not joined.
    void deliver() { deliver(clipboard ? clipboard->snapshot() : ClipboardChange{}); }
    void deliver(ClipboardChange change) {
        if (onChange_) {
            const ChangeHandler handler = onChange_;
            handler(std::move(change));
        }
    }
    // The owner of the content goes away: the attached clipboard is emptied, and the owner-gone
    // handler runs with a stamp that takes the clipboard over only while nothing has changed
    // it since. Returns that stamp.
    ClipboardOwnerGone ownerGone();

    FakeClipboardReader* clipboard;
    int joins = 0;
    int leaves = 0;

  private:
    ChangeHandler onChange_;
    OwnerGoneHandler onOwnerGone_;
};

// Records the program's writes and, with a clipboard attached, puts them there as the program's
// own content.
class FakeClipboardWriter final : public ClipboardWriter {
  public:
    enum class Kind { Text, Image, Clear };
    struct Write {
        Kind kind = Kind::Text;
        std::string text;
        ClipboardPicture picture;
        // A take-over, and whether it took the clipboard.
        bool takeOver = false;
        bool taken = false;
    };

    explicit FakeClipboardWriter(FakeClipboardReader* clipboard = nullptr) : clipboard(clipboard) {}

    void writeText(std::string utf8) override;
    void writeImage(ClipboardPicture picture) override;
    void clear() override;
    void takeOverText(ClipboardOwnerGone gone, std::string utf8) override;
    void takeOverImage(ClipboardOwnerGone gone, ClipboardPicture picture) override;

    FakeClipboardReader* clipboard;
    std::vector<Write> writes;

  private:
    // Whether nothing has changed the clipboard since `gone`.
    bool stillEmptySince(ClipboardOwnerGone gone) const;
    void putText(const std::string& utf8);
    void putImage(const ClipboardPicture& picture);
};

// A screen whose picture the test sets.
class FakeScreenGrabber final : public ScreenGrabber {
  public:
    ScreenRect primaryScreen() override { return {0, 0, picture.width, picture.height}; }
    ScreenPicture grabPrimaryScreen() override {
        ++grabs;
        return picture;
    }

    ScreenPicture picture;
    int grabs = 0;
};

// Hotkeys that the test presses with press(). Combinations in `heldElsewhere` are refused, as
// when another program holds them.
class FakeGlobalHotkeys final : public GlobalHotkeys {
  public:
    struct Combination {
        unsigned modifiers = 0;
        char key = 0;
        friend auto operator<=>(const Combination&, const Combination&) = default;
    };

    void setHandler(PressHandler onPress) override { handler_ = std::move(onPress); }
    bool registerHotkey(int id, unsigned modifiers, char key) override;
    void unregisterHotkey(int id) override { registered.erase(id); }

    // A press of `modifiers` + `key`: reported, as the system does, only when that exact
    // combination is registered. Returns whether it was reported.
    bool press(unsigned modifiers, char key);
    // Reports a press under `id` whatever is registered, as a stray message would arrive.
    void deliver(int id, unsigned modifiers, char key) {
        if (handler_)
            handler_(id, modifiers, key);
    }

    std::map<int, Combination> registered;
    std::set<Combination> heldElsewhere;

  private:
    PressHandler handler_;
};

// A notification area that the test brings and takes away with setAvailable().
class FakeNotificationArea final : public NotificationArea {
  public:
    bool available() override { return present; }
    void watch(ChangeHandler onChange) override { handler_ = std::move(onChange); }
    // Changes the answer and tells the watcher, as a tray host that starts or ends does.
    void setAvailable(bool value) {
        present = value;
        if (handler_)
            handler_();
    }

    bool present = true;

  private:
    ChangeHandler handler_;
};

// A pointer that the test places and presses; cross() reports a crossing of the watched window.
class FakePointerState final : public PointerState {
  public:
    std::optional<PointerReading> read() override {
        ++reads;
        if (!available)
            return std::nullopt;
        return PointerReading{position, leftButtonDown};
    }
    void watchCrossings(NativeWindow window, CrossingHandler onCross) override {
        watched = window;
        handler_ = std::move(onCross);
    }
    // The pointer crossed the watched window's border, as the event loop would report it.
    void cross() {
        if (handler_)
            handler_();
    }

    ScreenPoint position;
    bool leftButtonDown = false;
    // False: the system cannot be asked.
    bool available = true;
    int reads = 0;
    NativeWindow watched = 0;

  private:
    CrossingHandler handler_;
};

// A platform made of fakes, with typed access to each for the test.
struct FakePlatform {
    FakePlatform();

    // Hands the services over; the typed pointers below stay valid while the result lives.
    std::unique_ptr<Platform> take();

    FakeInstanceLock* instanceLock;
    FakeAutostart* autostart;
    FakeWindowStyler* windowStyler;
    FakeSoundPlayer* soundPlayer;
    FakeClipboardChanges* clipboardChanges;
    FakeClipboardReader* clipboardReader;
    FakeClipboardWriter* clipboardWriter;
    FakeScreenGrabber* screenGrabber;
    FakeGlobalHotkeys* globalHotkeys;
    FakeNotificationArea* notificationArea;
    FakePointerState* pointerState;

  private:
    std::unique_ptr<Platform> platform_;
};

}  // namespace quillet::platform::fake
