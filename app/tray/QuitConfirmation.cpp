/*
 * Holds at most one quit question and decides whether it may be carried out. request records the
 * target and its identity, follow drops it when the worst verdict changes, and confirm takes it
 * away and looks the process up again, so a pid now held by a process of another name or user is
 * refused.
 */
#include "app/tray/QuitConfirmation.h"

namespace orvane {

namespace {

// The process sampler's group of kernel threads: nothing to quit.
constexpr std::string_view kernelGroup = "kernel";

} // namespace

QuitConfirmation::QuitConfirmation(const ProcessLookup& processes, int32_t ownPid)
    : processes_(processes), ownPid_(ownPid)
{
}

bool QuitConfirmation::request(const ModuleHealth& verdict)
{
    if (verdict.reasonArgs.empty())
        return false;
    Target target{verdict.pid, verdict.reasonArgs.front(), std::nullopt};
    if (target.pid)
        target.identity = processes_.identify(*target.pid);
    target_ = std::move(target);
    return true;
}

QString QuitConfirmation::name() const
{
    return target_ ? QString::fromStdString(target_->shownName) : QString();
}

void QuitConfirmation::follow(const std::optional<ModuleHealth>& worst)
{
    if (!target_)
        return;
    const bool same = worst && worst->pid == target_->pid && !worst->reasonArgs.empty()
                      && worst->reasonArgs.front() == target_->shownName;
    if (!same)
        target_.reset();
}

bool QuitConfirmation::mayQuit(const Target& target) const
{
    // Init, this program itself and ids of zero or below are refused, as is the kernel group.
    if (!target.pid || *target.pid <= 1 || *target.pid == ownPid_ || target.shownName == kernelGroup)
        return false;
    // Two failed lookups would compare equal below, so a missing identity is refused first.
    if (!target.identity)
        return false;
    return processes_.identify(*target.pid) == target.identity;
}

std::optional<int32_t> QuitConfirmation::confirm()
{
    if (!target_)
        return std::nullopt;
    const Target target = std::move(*target_);
    target_.reset();
    return mayQuit(target) ? target.pid : std::nullopt;
}

} // namespace orvane
