#pragma once

#include <QString>

#include <memory>

namespace quillet::platform {
struct Platform;
}
namespace quillet::screenshot {
class TFullScreenF;
}
namespace quillet::browser {
class TClipProperty;
class THasLock;
}  // namespace quillet::browser
namespace quillet::search {
class TCannotfind;
class TFind;
class TSelectOneOption;
}  // namespace quillet::search

namespace quillet::app {

class TAbout;
class TClearAllF;
class TExitProgram;
class TOptions;
class TQuilletMain;
class Ttransparencyf;

// Every window of the program, each made once, hidden, in a fixed order with the main window
// first: its creation steps run before any other window exists, and the later windows may use
// it as their owner. They live until the run ends.
struct AppWindows {
    AppWindows(platform::Platform& platform, const QString& appFolder);
    ~AppWindows();

    std::unique_ptr<TQuilletMain> main;
    std::unique_ptr<TExitProgram> exitProgram;
    std::unique_ptr<TAbout> about;
    std::unique_ptr<TClearAllF> clearAll;
    std::unique_ptr<screenshot::TFullScreenF> fullScreen;
    std::unique_ptr<TOptions> options;
    std::unique_ptr<Ttransparencyf> transparency;
    std::unique_ptr<browser::TClipProperty> clipProperty;
    std::unique_ptr<browser::THasLock> hasLock;
    std::unique_ptr<search::TFind> find;
    std::unique_ptr<search::TSelectOneOption> selectOneOption;
    std::unique_ptr<search::TCannotfind> cannotFind;
};

}  // namespace quillet::app
