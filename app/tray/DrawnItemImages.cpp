#include "app/tray/DrawnItemImages.h"

#include "app/model/TalvexModel.h"
#include "app/settings/AppSettings.h"
#include "app/tray/TrafficGlyph.h"

#include <QGuiApplication>

namespace orvane {

namespace {

qreal pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

DrawnItemImages::DrawnItemImages(const TalvexModel& model, const AppSettings& settings)
    : model_(model), settings_(settings)
{
}

QImage DrawnItemImages::traffic(Level level, QSize square)
{
    return trafficGlyphImage(settings_, level, square, pixelRatio());
}

QImage DrawnItemImages::mini(QSize square)
{
    return trafficGlyphImage(settings_, overall(model_.health()), square, pixelRatio());
}

QImage DrawnItemImages::module(Module, Level level, QSize square)
{
    return trafficGlyphImage(settings_, level, square, pixelRatio());
}

} // namespace orvane
