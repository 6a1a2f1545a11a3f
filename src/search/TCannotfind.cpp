#include "search/TCannotfind.h"

namespace quillet::search {

// The text keeps its five trailing blanks.
TCannotfind::TCannotfind(QWidget* owner, platform::WindowStyler& styler)
    : FindNotice(owner, styler,
                 QStringLiteral("검색한 제목을 포함하는 클립을 찾을 수 없습니다.     "),
                 QSize(400, 114)) {}

}  // namespace quillet::search
