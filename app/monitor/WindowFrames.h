#pragma once

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// Window frames kept between runs, by name, in a small state file of their own: a frame
// changes with every move, so it must neither sync with the settings nor announce a change
// of them. Each save replaces the file atomically.
class WindowFrames {
public:
    explicit WindowFrames(std::filesystem::path file);

    // $XDG_STATE_HOME/Orvane/window-frames.json, or ~/.local/state/Orvane/window-frames.json.
    static std::filesystem::path defaultFile();

    // The saved frame; none when there is none or the file cannot be read.
    std::optional<QByteArray> load(const std::string& name) const;
    bool save(const std::string& name, const QByteArray& frame);

private:
    std::filesystem::path file_;
};

} // namespace orvane
