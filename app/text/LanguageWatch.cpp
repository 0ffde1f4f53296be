#include "app/text/LanguageWatch.h"

#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"

#include <QCoreApplication>
#include <QEvent>

namespace orvane {

LanguageWatch::LanguageWatch(AppSettings& settings, QObject* parent) : QObject(parent), russian_(isRussian())
{
    connect(&settings, &AppSettings::changed, this, &LanguageWatch::check);
}

void LanguageWatch::check()
{
    const bool russian = isRussian();
    if (russian == russian_)
        return;
    russian_ = russian;
    // The application hands the event on to every window and each window to all its widgets.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
}

} // namespace orvane
