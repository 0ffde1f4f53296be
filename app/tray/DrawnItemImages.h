#pragma once

#include "app/tray/ItemImages.h"

namespace orvane {

// The program's item pictures, drawn from the model and the settings at the screen's
// pixel ratio.
class DrawnItemImages final : public ItemImages {
public:
    DrawnItemImages(const TalvexModel& model, const AppSettings& settings);

    QImage traffic(Level level, QSize square) override;
    QImage mini(QSize square) override;
    QImage module(Module module, Level level, QSize square) override;

private:
    const TalvexModel& model_;
    const AppSettings& settings_;
};

} // namespace orvane
