#pragma once

#include "app/tray/ProcessIdentity.h"
#include "core/health/ModuleHealth.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace orvane {

// The popover's "Quit …?" question, bound to the process it names. It is dropped when the
// popover closes or the blamed process changes, and on "Yes" the process must still be the
// one that was named (ids are reused) and one that may be asked at all.
class QuitConfirmation {
public:
    QuitConfirmation(const ProcessLookup& processes, int32_t ownPid);

    // Asks about the verdict's process; false (nothing asked) when the verdict names none.
    bool request(const ModuleHealth& verdict);
    bool pending() const { return target_.has_value(); }
    // The name shown in the question.
    QString name() const;
    void clear() { target_.reset(); }
    // Drops the question when the worst verdict no longer blames the same process.
    void follow(const std::optional<ModuleHealth>& worst);

    // "Yes": ends the question and gives the process to ask to quit, or none when it must
    // not or cannot be asked (the system monitor opens instead).
    std::optional<int32_t> confirm();

private:
    struct Target {
        std::optional<int32_t> pid;
        std::string shownName;
        std::optional<ProcessIdentity> identity;
    };

    bool mayQuit(const Target& target) const;

    const ProcessLookup& processes_;
    int32_t ownPid_;
    std::optional<Target> target_;
};

} // namespace orvane
