#pragma once

#include <string>

namespace quillet::platform {
class Autostart;
}

namespace quillet::app {

class MainWindowFrame;
struct Settings;

// The seven check boxes of the options dialog, one per setting.
struct OptionBoxes {
    bool AutoHideLeft = true;
    bool AutoHideRight = true;
    bool AutoHideTop = true;
    bool AutoHideBottom = true;
    bool EnableSound = true;
    bool RunAtWindowsStart = true;
    bool SetMinimized = true;

    bool operator==(const OptionBoxes&) const = default;
};

// The boxes as the settings have them: what the dialog shows at every opening.
OptionBoxes OptionBoxesOf(const Settings& settings);

// The dialog's "확인" before it closes, in this order: copies `boxes` into `settings`; moves
// `window` off every edge whose auto-hide is now off (OptionsOkPosition), so that it is not left
// docked or hidden there; registers `executablePath` to start with the desktop session, or
// removes the registration, as RunAtWindowsStart now says (also when nothing changed).
void ConfirmOptions(const OptionBoxes& boxes, Settings& settings, MainWindowFrame& window,
                    platform::Autostart& autostart, const std::string& executablePath);

}  // namespace quillet::app
