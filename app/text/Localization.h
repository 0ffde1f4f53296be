#pragma once

#include "app/text/TextChoices.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace orvane {

// Whether a language choice means Russian, given the preferred language tags: `automatic`
// follows the first tag ("ru", "ru-RU" and "ru_UA" count, "en-RU" does not; none counts as English).
bool resolvesToRussian(Lang choice, const QStringList& preferredLanguages);

// Whether the interface is Russian now; also switches the byte formatter's language to match.
bool isRussian();

// The locale that dates and times are written in: the interface language, in the region of
// the user's first preferred language of that tongue ("en-GB" writes 24-hour times), else in
// its usual region.
QLocale interfaceLocale();

// Replaces "{0}", "{1}", … in order by the arguments; a placeholder without an argument stays.
QString fillPlaceholders(QString text, const QStringList& arguments);

// The key's text in the interface language with its placeholders filled, or the key itself
// when no text has that key.
QString loc(const QString& key, const QStringList& arguments = {});

} // namespace orvane
