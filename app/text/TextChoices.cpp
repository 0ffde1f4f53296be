#include "app/text/TextChoices.h"

#include "app/settings/AppSettings.h"

#include <QLocale>

namespace orvane {

namespace {

std::function<TextChoices()>& choicesSource()
{
    static std::function<TextChoices()> source;
    return source;
}

std::function<QStringList()>& languagesSource()
{
    static std::function<QStringList()> source;
    return source;
}

} // namespace

void setTextChoicesSource(std::function<TextChoices()> source) { choicesSource() = std::move(source); }

TextChoices currentTextChoices()
{
    const auto& source = choicesSource();
    if (source)
        return source();
    const AppSettings& settings = AppSettings::shared();
    return {.language = settings.lang(), .bits = settings.bits(), .tempF = settings.tempF()};
}

void setPreferredLanguagesSource(std::function<QStringList()> source) { languagesSource() = std::move(source); }

QStringList preferredLanguages()
{
    const auto& source = languagesSource();
    if (source)
        return source();
    // The system locale's list follows LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; Qt reads them
    // once per process, so the list is taken once and shared by every lookup.
    static const QStringList systemLanguages = QLocale::system().uiLanguages();
    return systemLanguages;
}

} // namespace orvane
