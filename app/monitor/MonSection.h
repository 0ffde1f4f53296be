#pragma once

#include "core/health/Module.h"

#include <optional>

namespace orvane {

// What the monitor window shows: one module's page, or the history page.
struct MonSection {
    enum class Kind { module, history };

    Kind kind = Kind::module;
    Module module = Module::cpu; // only for Kind::module

    static MonSection of(Module m) { return {Kind::module, m}; }
    static MonSection history() { return {Kind::history, Module::cpu}; }

    bool isHistory() const { return kind == Kind::history; }
    bool operator==(const MonSection& other) const
    {
        return kind == other.kind && (kind == Kind::history || module == other.module);
    }
};

} // namespace orvane
