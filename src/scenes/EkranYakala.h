#pragma once
// A development aid: pressing F on a keyboard saves a screenshot of this frame as
// "KORAVEN_<game clock in seconds>.png" in the screenshots folder. The file is written
// at the end of the frame, once the frame has been drawn; without a window nothing is
// written.

#include <string>

#include "platform/core/Component.h"

class EkranYakala final : public Component {
public:
    /// The file name for a capture at `gameSeconds`: the clock in its shortest text form
    /// with the locale's decimal separator ("KORAVEN_12.5.png").
    static std::string FileName(float gameSeconds);
    /// The full path of the last capture asked for (empty before the first).
    const std::string& lastCapture() const { return lastCapture_; }

    void OnFrame() override;

private:
    std::string lastCapture_;
};
