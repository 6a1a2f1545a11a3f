/*
 * Gives the fake services their behaviour. A FakeInstanceLock claims names in a set that other
 * locks may share. The reader is the one clipboard that the change source and the writer both
 * point at, and its version counter lets an owner-gone take-over succeed only while nothing has
 * changed the clipboard since. The writer records every write and also puts it on that clipboard
 * as the program's own content. FakePlatform builds a Platform that owns each fake and keeps a
 * typed pointer to each for the test.
 */
#include "FakePlatform.h"

namespace quillet::platform::fake {

namespace {

// Makes a fake, lets `typed` point at it, and hands over its ownership.
template <typename Fake>
std::unique_ptr<Fake> Keep(Fake*& typed) {
    auto made = std::make_unique<Fake>();
    // The raw pointer is taken before ownership moves out, so it stays valid for as long as
    // whoever owns the result keeps it.
    typed = made.get();
    return made;
}

}  // namespace

bool FakeInstanceLock::tryAcquire(const std::string& name) {
    // Releasing first lets the same lock take the same name again. A refused name leaves this lock
    // holding nothing at all.
    release();
    if (!held_->insert(name).second)
        return false;
    mine_ = name;
    return true;
}

void FakeInstanceLock::release() {
    // An empty mine_ stands for holding nothing.
    if (mine_.empty())
        return;
    held_->erase(mine_);
    mine_.clear();
}

ClipboardChange FakeClipboardReader::snapshot() const {
    ClipboardChange change;
    // The program's own write reports only the flag: no offer, owner or data.
    if (ownWrite) {
        change.ownWrite = true;
        return change;
    }
    change.offer = offerValue;
    change.ownerPath = owner;
    // A secret offer still reports its offer and owner, but never its text or picture.
    if (!offerValue || offerValue->secret)
        return change;
    // An offer that marks both text and image yields only the text.
    if (offerValue->text)
        change.text = textValue;
    else if (offerValue->image)
        change.image = imageValue;
    return change;
}

ClipboardOwnerGone FakeClipboardChanges::ownerGone() {
    ClipboardOwnerGone gone;
    if (clipboard) {
        // empty() raises the version, and the stamp is read after it, so a take-over with this
        // stamp succeeds only until the next change.
        clipboard->empty();
        gone.stamp = clipboard->version;
    }
    if (onOwnerGone_) {
        // The handler runs from a copy because it may join or leave again.
        const OwnerGoneHandler handler = onOwnerGone_;
        handler(gone);
    }
    return gone;
}

void FakeClipboardWriter::writeText(std::string utf8) {
    putText(utf8);
    writes.push_back({Kind::Text, std::move(utf8), {}, false, false});
}

void FakeClipboardWriter::writeImage(ClipboardPicture picture) {
    // A picture with no area is recorded as a Clear, not as an Image.
    if (picture.width <= 0 || picture.height <= 0) {
        clear();
        return;
    }
    putImage(picture);
    writes.push_back({Kind::Image, {}, std::move(picture), false, false});
}

void FakeClipboardWriter::clear() {
    if (clipboard)
        clipboard->empty();
    writes.push_back({Kind::Clear, {}, {}, false, false});
}

void FakeClipboardWriter::takeOverText(ClipboardOwnerGone gone, std::string utf8) {
    // For example, ownerGone() returns stamp 5, then another program's setText() raises the
    // version to 6. The take-over is still recorded, but with taken false, and the clipboard is
    // left as it is.
    const bool taken = stillEmptySince(gone);
    if (taken)
        putText(utf8);
    writes.push_back({Kind::Text, std::move(utf8), {}, true, taken});
}

void FakeClipboardWriter::takeOverImage(ClipboardOwnerGone gone, ClipboardPicture picture) {
    const bool taken = stillEmptySince(gone);
    if (taken)
        putImage(picture);
    writes.push_back({Kind::Image, {}, std::move(picture), true, taken});
}

bool FakeClipboardWriter::stillEmptySince(ClipboardOwnerGone gone) const {
    // With no clipboard attached, every take-over counts as taken.
    return !clipboard || clipboard->version == gone.stamp;
}

void FakeClipboardWriter::putText(const std::string& utf8) {
    if (!clipboard)
        return;
    clipboard->setText(utf8);
    clipboard->owner.clear();
    // This must follow setText(), which resets ownWrite to false.
    clipboard->ownWrite = true;
}

void FakeClipboardWriter::putImage(const ClipboardPicture&) {
    if (!clipboard)
        return;
    clipboard->empty();
    // The offer names picture targets, but imageValue stays empty after empty().
    clipboard->offerValue =
        ClipboardOffer{{"TARGETS", "image/png", "image/bmp"}, false, true, false};
    clipboard->ownWrite = true;
}

bool FakeGlobalHotkeys::registerHotkey(int id, unsigned modifiers, char key) {
    const Combination wanted{modifiers, key};
    if (heldElsewhere.count(wanted))
        return false;
    // Registering the same id again replaces its combination. The same combination under another
    // id is refused.
    for (const auto& [otherId, combination] : registered)
        if (otherId != id && combination == wanted)
            return false;
    registered[id] = wanted;
    return true;
}

bool FakeGlobalHotkeys::press(unsigned modifiers, char key) {
    // Only an exact match of modifiers and key counts. The lowest matching id wins.
    for (const auto& [id, combination] : registered)
        if (combination == Combination{modifiers, key}) {
            deliver(id, modifiers, key);
            return true;
        }
    return false;
}

FakePlatform::FakePlatform() : platform_(std::make_unique<Platform>()) {
    platform_->instanceLock = Keep(instanceLock);
    platform_->autostart = Keep(autostart);
    platform_->windowStyler = Keep(windowStyler);
    platform_->soundPlayer = Keep(soundPlayer);
    platform_->clipboardChanges = Keep(clipboardChanges);
    platform_->clipboardReader = Keep(clipboardReader);
    platform_->clipboardWriter = Keep(clipboardWriter);
    // One clipboard for all three, as the system has.
    clipboardChanges->clipboard = clipboardReader;
    clipboardWriter->clipboard = clipboardReader;
    platform_->screenGrabber = Keep(screenGrabber);
    platform_->globalHotkeys = Keep(globalHotkeys);
    platform_->notificationArea = Keep(notificationArea);
    platform_->pointerState = Keep(pointerState);
}

std::unique_ptr<Platform> FakePlatform::take() {
    // platform_ is null afterwards, so a second call returns null.
    return std::move(platform_);
}

}  // namespace quillet::platform::fake
