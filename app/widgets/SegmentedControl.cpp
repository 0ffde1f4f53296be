/*
 * Lays out checkable buttons in an exclusive group whose ids are the option indexes, from 0. The
 * group itself holds the choice: current() reads its checked id, setCurrent() checks a button, and
 * a click comes out as the chosen signal.
 */
#include "app/widgets/SegmentedControl.h"

#include "app/widgets/ChosenButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>

namespace orvane {

SegmentedControl::SegmentedControl(int optionCount, QWidget* parent) : QWidget(parent)
{
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int index = 0; index < optionCount; ++index) {
        auto* button = new ChosenButton<QPushButton>(this);
        button->setCheckable(true);
        // In a dialog an auto-default button would take the Enter key as the dialog's default.
        button->setAutoDefault(false);
        // Options share the width, so a longer translation does not shift the others.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        group_->addButton(button, index);
        layout->addWidget(button, 1);
    }
    // idClicked follows clicks and not setChecked, so neither this first choice nor a later
    // setCurrent emits chosen.
    setCurrent(0);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::chosen);
}

void SegmentedControl::setTexts(const QStringList& texts)
{
    // Surplus texts are ignored, and options without a text keep the one they have.
    for (int index = 0; index < texts.size() && index < group_->buttons().size(); ++index) {
        QPushButton& button = option(index);
        if (button.text() != texts[index])
            button.setText(texts[index]);
    }
}

void SegmentedControl::setCurrent(int index)
{
    // An index without a button leaves the choice as it was.
    if (QAbstractButton* button = group_->button(index))
        button->setChecked(true);
}

int SegmentedControl::current() const { return group_->checkedId(); }

// The index must be one the constructor gave out, 0 to optionCount - 1.
QPushButton& SegmentedControl::option(int index) const { return *static_cast<QPushButton*>(group_->button(index)); }

} // namespace orvane
