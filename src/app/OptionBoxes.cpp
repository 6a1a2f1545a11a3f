/*
 * Carries the seven settings between the options dialog's check boxes and the Settings record, and
 * on confirmation applies their effects to the window position and to the autostart registration.
 */
#include "app/OptionBoxes.h"

#include "app/MainWindowFrame.h"
#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "platform/Autostart.h"

namespace quillet::app {

OptionBoxes OptionBoxesOf(const Settings& settings) {
    return {settings.AutoHideLeft,   settings.AutoHideRight, settings.AutoHideTop,
            settings.AutoHideBottom, settings.EnableSound,   settings.RunAtWindowsStart,
            settings.SetMinimized};
}

void ConfirmOptions(const OptionBoxes& boxes, Settings& settings, MainWindowFrame& window,
                    platform::Autostart& autostart, const std::string& executablePath) {
    settings.AutoHideLeft = boxes.AutoHideLeft;
    settings.AutoHideRight = boxes.AutoHideRight;
    settings.AutoHideTop = boxes.AutoHideTop;
    settings.AutoHideBottom = boxes.AutoHideBottom;
    settings.EnableSound = boxes.EnableSound;
    settings.RunAtWindowsStart = boxes.RunAtWindowsStart;
    settings.SetMinimized = boxes.SetMinimized;

    const WindowRect frame = window.frame();
    // The edges come from the settings just updated, so the position follows the new auto-hide
    // choices, not the old ones.
    const WindowPosition moved = OptionsOkPosition(frame.position, window.screenSize(), frame.size,
                                                   AutoHideEdgesOf(settings));
    // No move is requested when the position is already right.
    if (!(moved == frame.position))
        window.moveTo(moved);

    autostart.apply(settings.RunAtWindowsStart, executablePath);
}

}  // namespace quillet::app
