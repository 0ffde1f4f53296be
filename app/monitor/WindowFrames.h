#pragma once

#include "core/store/StoreFile.h"

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// Window frames kept between runs, by name, in a small state file of their own: a frame
// changes with every move, so it must neither sync with the settings nor announce a change
// of them. Each save replaces the file atomically by renaming a new file onto its name, so a
// link there is replaced, never written through; in a folder where `writingAs` may not write
// (see mayWriteIn) nothing is saved.
class WindowFrames {
public:
    // Removes the temporary files that saves cut short (a kill during a move) left beside the
    // file; one program runs at a time, so no save of another is at work.
    explicit WindowFrames(std::filesystem::path file, StoreWriter writingAs = StoreWriter::running());

    // $XDG_STATE_HOME/Orvane/window-frames.json, or ~/.local/state/Orvane/window-frames.json.
    static std::filesystem::path defaultFile();

    // The saved frame; none when there is none or the file cannot be read. The file is read as
    // the other stores read theirs: only a plain file, at most maxFileSize, and a file that is
    // not is replaced by the next save.
    std::optional<QByteArray> load(const std::string& name) const;
    bool save(const std::string& name, const QByteArray& frame);

    // A frame takes about a hundred bytes; a file far larger holds no frames of this program.
    static constexpr size_t maxFileSize = 64 << 10;

private:
    StoreFile file_;
};

} // namespace orvane
