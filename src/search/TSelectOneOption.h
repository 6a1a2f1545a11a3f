#pragma once

#include "search/FindNotice.h"

namespace quillet::search {

// Shown by the find dialog when neither its title option nor its content option is ticked.
class TSelectOneOption final : public FindNotice {
    Q_OBJECT
  public:
    TSelectOneOption(QWidget* owner, platform::WindowStyler& styler);
};

}  // namespace quillet::search
