#pragma once

#include "core/health/Level.h"
#include "core/health/Module.h"

#include <QImage>
#include <QSize>

namespace orvane {

class AppSettings;
class TalvexModel;

// The pictures of the tray items, each already fitted to the tray's square.
class ItemImages {
public:
    virtual ~ItemImages() = default;
    // The traffic-light glyph with the level dot.
    virtual QImage traffic(Level level, QSize square) = 0;
    // The combined mini charts.
    virtual QImage mini(QSize square) = 0;
    // One module's chart and value.
    virtual QImage module(Module module, Level level, QSize square) = 0;
};

} // namespace orvane
