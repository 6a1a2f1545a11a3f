#pragma once

#include "search/FindNotice.h"

namespace quillet::search {

// Shown by the find dialog when a search reaches the end of the list without a match, whatever
// was searched for.
class TCannotfind final : public FindNotice {
    Q_OBJECT
  public:
    TCannotfind(QWidget* owner, platform::WindowStyler& styler);
};

}  // namespace quillet::search
