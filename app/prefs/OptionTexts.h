#pragma once

#include "app/prefs/FormRows.h"
#include "app/settings/OptionEnums.h"
#include "app/text/Localization.h"

#include <QComboBox>

namespace orvane {

// An option enum's case as a picker holds it.
template <typename E>
QVariant optionData(E value)
{
    return static_cast<int>(value);
}

template <typename E>
E optionAt(const QComboBox& picker, int index)
{
    return static_cast<E>(picker.itemData(index).toInt());
}

// One option per case in case order, named by the text of the prefix and the raw value
// ("mode." and "traffic" give "mode.traffic").
template <typename E>
void addOptions(QComboBox& picker, const char* prefix)
{
    for (const auto& [value, raw] : EnumCases<E>::all)
        addOption(picker, loc(QString::fromLatin1(prefix) + QString::fromLatin1(raw.data(), qsizetype(raw.size()))), optionData(value));
}

} // namespace orvane
