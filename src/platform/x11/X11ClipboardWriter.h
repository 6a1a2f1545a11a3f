#pragma once

#include <memory>

#include "platform/ClipboardWriter.h"

namespace quillet::platform {

class X11ClipboardService;

// The program's clipboard writes, made by the service's owner window on the service's thread,
// which also answers the programs that paste. The changes they cause come from that window and
// are thereby the program's own; clear() leaves the clipboard without an owner.
class X11ClipboardWriter final : public ClipboardWriter {
  public:
    explicit X11ClipboardWriter(std::shared_ptr<X11ClipboardService> service);

    void writeText(std::string utf8) override;
    void writeImage(ClipboardPicture picture) override;
    void clear() override;
    // The owner-gone report's stamp is the server time of the owner's end: the server takes the
    // clipboard over only when no program has taken it since.
    void takeOverText(ClipboardOwnerGone gone, std::string utf8) override;
    void takeOverImage(ClipboardOwnerGone gone, ClipboardPicture picture) override;

  private:
    std::shared_ptr<X11ClipboardService> service_;
};

}  // namespace quillet::platform
