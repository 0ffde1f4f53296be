#pragma once

#include "app/tray/ItemImages.h"

namespace orvane {

class AppSettings;
class TalvexModel;

// The program's item pictures, drawn from the model and the settings at the screen's
// pixel ratio.
class DrawnItemImages final : public ItemImages {
public:
    DrawnItemImages(const TalvexModel& model, const AppSettings& settings);

    QImage traffic(Level level, int side) override;
    QImage mini(int side) override;
    QImage module(Module module, Level level, int side) override;
    QString valuesText(std::optional<Module> module) override;

private:
    const TalvexModel& model_;
    const AppSettings& settings_;
};

} // namespace orvane
