#pragma once

#include "core/health/Level.h"
#include "core/health/Module.h"

#include <QImage>
#include <QString>

#include <optional>

namespace orvane {

// The pictures of the tray items, each fitted to the tray's square of `side` pixels.
class ItemImages {
public:
    virtual ~ItemImages() = default;
    // The traffic-light glyph with the level dot.
    virtual QImage traffic(Level level, int side) = 0;
    // The combined mini image.
    virtual QImage mini(int side) = 0;
    // One module's chart and value.
    virtual QImage module(Module module, Level level, int side) = 0;
    // The values a square leaves out, for the tool tip: every module's for the mini item
    // (none given), one module's for its own item.
    virtual QString valuesText(std::optional<Module> module) = 0;
};

} // namespace orvane
