// What a screen reader hears: every control of every window has the name a person would use.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/AppWindows.h"
#include "app/TAbout.h"
#include "app/TClearAllF.h"
#include "app/TExitProgram.h"
#include "app/TOptions.h"
#include "app/TQuilletMain.h"
#include "app/Ttransparencyf.h"
#include "browser/TClipProperty.h"
#include "browser/THasLock.h"
#include "capture/ClipboardWatcher.h"
#include "platform/fake/FakePlatform.h"
#include "screenshot/TFullScreenF.h"
#include "search/TCannotfind.h"
#include "search/TFind.h"
#include "search/TSelectOneOption.h"
#include "support/TestDatabase.h"

namespace quillet::app {
namespace {

// Roles of the things a person operates or reads, which must be named.
bool NeedsName(QAccessible::Role role) {
    // Roles not listed here, such as cells or plain groupings, pass without a name; labels never
    // reach this check, as NamingFaults handles them on their own.
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::Table:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::PageTab:
        case QAccessible::PageTabList:
        case QAccessible::MenuItem:
        case QAccessible::PopupMenu:
        case QAccessible::MenuBar:
        case QAccessible::ToolBar:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::Dialog:
        case QAccessible::Window:
        case QAccessible::Graphic:
            return true;
        default:
            return false;
    }
}

QString Describe(QAccessibleInterface* node) {
    // Builds a one-line description for a fault report: the role number in hex, the class, the
    // object name if set, the parent's class and the spoken name, e.g. the role number, then
    // QCheckBox in QDialog named "".
    QString what = QString::number(node->role(), 16);
    if (QObject* object = node->object()) {
        what += QLatin1Char(' ') + QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            what += QLatin1Char(' ') + object->objectName();
        if (QObject* parent = object->parent())
            what += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
    }
    return what + QStringLiteral(" named \"") + node->text(QAccessible::Name) + u'"';
}

// Walks the accessible tree below `root` and returns one line per control whose name is
// missing, is an internal name (the object's own name, or a CamelCase identifier), or, for a
// label, is not the text it shows.
QStringList NamingFaults(QAccessibleInterface* root) {
    // The pattern needs a capital, lowercase letters or digits, then at least one more capitalized
    // part: SomeCheckBox matches, while Save or OK alone do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][a-z0-9]+([A-Z][a-z0-9]*)+$"));
    QStringList faults;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node,
                                                                     int depth) {
        // A null child is skipped, and the depth cap of 40 stops the walk on a tree that is cyclic
        // or unreasonably deep.
        if (!node || depth > 40)
            return;
        const QString name = node->text(QAccessible::Name);
        QObject* object = node->object();
        if (auto* label = qobject_cast<QLabel*>(object)) {
            // A picture alone has a name of its own; a text is its own name.
            if (!label->text().isEmpty() && name.trimmed() != label->text().trimmed())
                faults << QStringLiteral("label not named by its text: ") + Describe(node);
        } else if (NeedsName(node->role()) && name.trimmed().isEmpty()) {
            // A separator in a menu is a menu item without text, and is not read out.
            const bool separator =
                node->role() == QAccessible::MenuItem && node->state().disabled == 0 &&
                node->text(QAccessible::Name).isEmpty() && node->childCount() == 0 &&
                node->parent() && node->parent()->role() == QAccessible::PopupMenu;
            // A separator counts only when it is enabled, has no text and no children, and sits
            // directly under a popup menu; any other nameless control of a listed role is a fault.
            if (!separator)
                faults << QStringLiteral("no name: ") + Describe(node);
        }
        // Header cells show data, which may well look like an identifier.
        const bool header =
            node->role() == QAccessible::ColumnHeader || node->role() == QAccessible::RowHeader;
        // This check runs on every node, labels included: a name equal to the object's own name or
        // shaped like an identifier is reported even when it is not empty.
        if (!name.isEmpty() && !header &&
            ((object && name == object->objectName()) || identifier.match(name).hasMatch()))
            faults << QStringLiteral("internal name: ") + Describe(node);
        // Children are walked depth first, so faults appear in tree order.
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return faults;
}

// Looks up the accessible interface of a window or widget and walks the tree from there.
QStringList NamingFaults(QObject* window) {
    return NamingFaults(QAccessible::queryAccessibleInterface(window));
}

class AccessibilityTest : public ::testing::Test {
  protected:
    // The database file exists before AppWindows is built on the folder, which is passed with a
    // trailing slash. take() hands the platform over while fakes keeps the clipboard handles the
    // tests drive later.
    void SetUp() override {
        test::MakeClipDatabase(dir.filePath(QStringLiteral("ClipsData.db")));
        platform = fakes.take();
        windows = std::make_unique<AppWindows>(*platform, dir.path() + QLatin1Char('/'));
    }

    // Declared first, so the folder is removed only after the windows and the platform are
    // destroyed.
    QTemporaryDir dir;
    platform::fake::FakePlatform fakes;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<AppWindows> windows;
};

TEST_F(AccessibilityTest, TheWalkFindsAControlWithoutAName) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("A dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QCheckBox(&dialog);
    auto* label = new QLabel(QStringLiteral("Shown text"), &dialog);
    label->setAccessibleName(QStringLiteral("Other"));
    auto* named = new QCheckBox(QStringLiteral("Fine"), &dialog);
    named->setAccessibleName(QStringLiteral("SomeCheckBox"));
    layout->addWidget(box);
    layout->addWidget(label);
    layout->addWidget(named);
    const QStringList faults = NamingFaults(&dialog);
    // Three faults: the check box with no text, the label named other than its text, and the check
    // box named SomeCheckBox; the dialog itself is named by its title.
    EXPECT_EQ(faults.size(), 3) << faults.join(u'\n').toStdString();
}

TEST_F(AccessibilityTest, EveryWindowNamesEveryControl) {
    // Narrow enough that the menu bar and the tool bar show their buttons for what does not fit.
    windows->main->show();
    // A width of 110 pixels is too narrow for the menu bar, so menus that do not fit go into its
    // overflow menu.
    windows->main->resize(110, 500);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows->main.get()));
    QTest::qWait(50);
    const QList<QMenu*> barMenus =
        windows->main->findChild<QMenuBar*>()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    const auto overflow = std::find_if(barMenus.begin(), barMenus.end(), [](QMenu* menu) {
        return menu->accessibleName() == QStringLiteral("More menus");
    });
    // The overflow menu must carry the accessible name More menus and must actually hold actions,
    // or the narrow window did not exercise it.
    ASSERT_NE(overflow, barMenus.end());
    EXPECT_FALSE((*overflow)->actions().isEmpty()) << "the bar did not use the named menu";
    QList<QObject*> all = {windows->main.get(),         windows->exitProgram.get(),
                           windows->about.get(),        windows->clearAll.get(),
                           windows->options.get(),      windows->transparency.get(),
                           windows->clipProperty.get(), windows->hasLock.get(),
                           windows->find.get(),         windows->selectOneOption.get(),
                           windows->cannotFind.get()};
    // Each menu of the main window is also walked from its own root, and the overflow menu is
    // among them.
    for (QMenu* menu : windows->main->findChildren<QMenu*>())
        all << menu;
    QStringList faults;
    for (QObject* window : all)
        faults << NamingFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(AccessibilityTest, StatusPanelsAreNamedByWhatTheyShow) {
    TQuilletMain& main = *windows->main;
    fakes.clipboardReader->setText("copied");
    // Delivering a clipboard change with text captures a clip, which fills both status panels with
    // text.
    fakes.clipboardChanges->deliver();
    for (const char* panel : {"ClipCountPanel", "StatusMessagePanel"}) {
        auto* label = main.findChild<QLabel*>(QLatin1String(panel));
        ASSERT_NE(label, nullptr) << panel;
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                  label->text());
    }
    auto* message = main.findChild<QLabel*>(QStringLiteral("StatusMessagePanel"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name),
              QStringLiteral("Clip Captured"));
    // A second delivery of unchanged clipboard text must change the spoken status to the duplicate
    // message, so the name follows the label's text.
    fakes.clipboardChanges->deliver();  // the same text again
    EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name),
              QStringLiteral("Duplicate Clip Ignored"));
}

}  // namespace
}  // namespace quillet::app
