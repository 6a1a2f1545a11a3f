/*
 * The find notice for a search with no option ticked, its client area 400 by 114.
 */
#include "search/TSelectOneOption.h"

namespace quillet::search {

TSelectOneOption::TSelectOneOption(QWidget* owner, platform::WindowStyler& styler)
    : FindNotice(owner, styler, QStringLiteral("계속하시려면 찾기 옵션 중 하나를 선택하십시오."),
                 QSize(400, 114)) {}

}  // namespace quillet::search
