#pragma once

#include "app/text/TextChoices.h"

namespace orvane::test {

// Installs fixed text choices and preferred languages for one test and removes them after it.
class TextChoicesScope {
public:
    explicit TextChoicesScope(TextChoices choices, QStringList languages = {QStringLiteral("en-US")})
    {
        setTextChoicesSource([choices] { return choices; });
        setPreferredLanguagesSource([languages] { return languages; });
    }
    ~TextChoicesScope()
    {
        setTextChoicesSource({});
        setPreferredLanguagesSource({});
    }
    TextChoicesScope(const TextChoicesScope&) = delete;
    TextChoicesScope& operator=(const TextChoicesScope&) = delete;
};

inline TextChoices english() { return {.language = Lang::en}; }
inline TextChoices russian() { return {.language = Lang::ru}; }

} // namespace orvane::test
