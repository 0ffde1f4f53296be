#pragma once

#include "app/settings/OptionEnums.h"

#include <QStringList>

#include <functional>

namespace orvane {

// The user's choices that the texts follow.
struct TextChoices {
    Lang language = Lang::automatic;
    bool bits = false;  // network rates in bits rather than bytes
    bool tempF = false; // temperatures in Fahrenheit rather than Celsius
};

// Where the texts read the user's choices: the shared settings unless another source is
// installed (tests install fixed choices; an empty function restores the settings).
void setTextChoicesSource(std::function<TextChoices()> source);
TextChoices currentTextChoices();

// The desktop's preferred language tags, most preferred first. Qt reads the locale environment
// once per process, so tests install their own list here.
void setPreferredLanguagesSource(std::function<QStringList()> source);
QStringList preferredLanguages();

} // namespace orvane
