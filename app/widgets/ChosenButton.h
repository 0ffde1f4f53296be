#pragma once

#include "app/widgets/PaletteTints.h"

#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <type_traits>

namespace orvane {

// A checkable button (a push or a tool button) drawn in the selection's colours while it is
// the chosen one of its group.
template <typename Button>
class ChosenButton : public Button {
public:
    using Button::Button;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        Option option;
        this->initStyleOption(&option);
        if (this->isChecked())
            option.palette = chosenPalette(option.palette);
        if constexpr (isTool)
            painter.drawComplexControl(QStyle::CC_ToolButton, option);
        else
            painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    static constexpr bool isTool = std::is_base_of_v<QToolButton, Button>;
    using Option = std::conditional_t<isTool, QStyleOptionToolButton, QStyleOptionButton>;
};

} // namespace orvane
