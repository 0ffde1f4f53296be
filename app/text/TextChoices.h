#pragma once

#include <QStringList>

#include <functional>

namespace orvane {

// The interface language the user chose; `automatic` follows the desktop's preferred languages.
enum class LanguageChoice { automatic, en, ru };

// The user's choices that the texts follow.
struct TextChoices {
    LanguageChoice language = LanguageChoice::automatic;
    bool bits = false;  // network rates in bits rather than bytes
    bool tempF = false; // temperatures in Fahrenheit rather than Celsius
};

// Where the texts read the user's choices. The settings store installs its own source at start;
// until then the defaults apply.
void setTextChoicesSource(std::function<TextChoices()> source);
TextChoices currentTextChoices();

// The desktop's preferred language tags, most preferred first. Qt reads the locale environment
// once per process, so tests install their own list here.
void setPreferredLanguagesSource(std::function<QStringList()> source);
QStringList preferredLanguages();

} // namespace orvane
