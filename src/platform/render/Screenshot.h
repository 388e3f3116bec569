#pragma once
// Screen capture to PNG files, written at the end of the frame (after the GUI pass)
// at screen resolution.

#include <string>
#include <vector>

struct Screenshot {
    /// Asks for a capture of this frame. A relative name goes into the screenshots folder
    /// (Koraven under the user's pictures folder: $XDG_PICTURES_DIR or ~/Pictures),
    /// made on demand; an absolute path is used as it is. Returns the full path. Without
    /// a window (or an offscreen context) nothing is written.
    static std::string Capture(std::string path);
    /// Whether captures can be taken (the running engine draws frames).
    static bool Available();
    /// The folder relative names go to.
    static std::string Folder();
};
