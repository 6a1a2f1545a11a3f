#pragma once

#include <QHash>
#include <QMenu>

namespace quillet::browser {

// The clip grid's context menu, in its fixed order: "클립 속성", —, "선택한 클립 잠금", "선택한
// 클립 잠금 해제", —, "선택한 클립 삭제", "모든 클립 삭제", —, "선택한 클립 내보내기", —, "이전
// 클립 선택", "다음 클립 선택". Each item is an action found by its name (its object name); the
// owner connects it to the command it stands for.
class ClipGridMenu final : public QMenu {
    Q_OBJECT
  public:
    explicit ClipGridMenu(QWidget* parent = nullptr);

    // The item called `name`, e.g. "ClipProperties1"; nullptr for an unknown name.
    QAction* item(const QString& name) const { return items_.value(name); }

  private:
    QHash<QString, QAction*> items_;
};

}  // namespace quillet::browser
