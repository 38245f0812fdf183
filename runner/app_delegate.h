#pragma once

namespace tallyscope {

// The program's answers to the platform about its life.
class AppDelegate {
public:
    // Closing the main window ends the program.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    // Answered as the platform expects. Qt keeps no restorable window state of its own, so
    // nothing acts on the answer; the window's geometry comes back through the preferences.
    bool applicationSupportsSecureRestorableState() const { return true; }
};

} // namespace tallyscope
