/*
 * Draws the tray pictures by handing current model and settings values to the image functions.
 * Nothing is kept between calls, so each picture shows the state at the time it is asked for. The
 * model and the settings are held by reference and must outlive this object.
 */
#include "app/tray/DrawnItemImages.h"

#include "app/model/TalvexModel.h"
#include "app/settings/AppSettings.h"
#include "app/tray/StatusImages.h"
#include "app/tray/TrayFitting.h"

#include <QGuiApplication>

namespace orvane {

namespace {

qreal pixelRatio()
{
    // Without an application object there is no screen to ask, so one image pixel per unit is
    // used.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

DrawnItemImages::DrawnItemImages(const TalvexModel& model, const AppSettings& settings)
    : model_(model), settings_(settings)
{
}

QImage DrawnItemImages::traffic(Level level, int side)
{
    return trafficImage(settings_.glyph(), level, settings_.colorBlind(), side, TrayInk::forPanel(settings_.theme()),
                        pixelRatio());
}

QImage DrawnItemImages::mini(int side)
{
    const auto entries = miniEntries(settings_.visibleModules(), model_.snap(), model_.series(), model_.health());
    return fittedMiniImage(entries, settings_.miniStyle(), side, TrayInk::forPanel(settings_.theme()), pixelRatio());
}

QImage DrawnItemImages::module(Module module, Level level, int side)
{
    const ModuleImageData data = miniData(module, model_.snap(), model_.series());
    return fittedModuleImage(level, data, valueText(data.value, model_.snap()), side,
                             TrayInk::forPanel(settings_.theme()), pixelRatio());
}

QString DrawnItemImages::valuesText(std::optional<Module> module)
{
    // A given module is used even when it is not among the visible ones; both cases then share the
    // same entries and text.
    const auto modules = module ? std::vector<Module>{*module} : settings_.visibleModules();
    return fullValuesText(miniEntries(modules, model_.snap(), model_.series(), model_.health()));
}

} // namespace orvane
