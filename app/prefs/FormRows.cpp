#include "app/prefs/FormRows.h"

#include "app/prefs/WrappedSwitch.h"
#include "app/widgets/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

namespace orvane {

QFormLayout* groupedForm(QWidget* pane)
{
    auto* form = new QFormLayout(pane);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

QGroupBox* section(const QString& header, QWidget* parent)
{
    auto* box = new QGroupBox(header, parent);
    box->setAccessibleName(header);
    return box;
}

QCheckBox* switchRow(const QString& text, QWidget* parent)
{
    auto* box = new WrappedSwitch(text, parent);
    box->setAccessibleName(text);
    return box;
}

namespace {

// The panes do not scroll, so a wheel turned over a picker the user has not clicked or tabbed to
// is meant for what lies around it: it must not change a setting on its way.
class WheelOnlyWhenFocused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        event->ignore(); // passed on to the parent
        return true;
    }
};

// A wheel never gives the control the focus, and without it the control leaves the wheel alone.
void takeWheelOnlyWhenFocused(QWidget& control)
{
    control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new WheelOnlyWhenFocused(&control));
}

} // namespace

QComboBox* picker(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setAccessibleName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    takeWheelOnlyWhenFocused(*box);
    return box;
}

void addOption(QComboBox& picker, const QString& text, const QVariant& value) { picker.addItem(text, value); }

namespace {

QLabel* captionNote(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(captionFont(), parent);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

} // namespace

QLabel* note(const QString& text, QWidget* parent)
{
    QLabel* label = captionNote(text, parent);
    setSecondary(*label);
    return label;
}

QLabel* warningNote(const QString& text, QWidget* parent)
{
    QLabel* label = captionNote(text, parent);
    QPalette palette = label->palette();
    palette.setColor(label->foregroundRole(), orange);
    label->setPalette(palette);
    return label;
}

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(bodyFont(), parent);
    label->setText(text);
    return label;
}

void showOption(QComboBox& picker, const QVariant& value)
{
    const QSignalBlocker blocker(picker);
    picker.setCurrentIndex(picker.findData(value));
}

void showChecked(QAbstractButton& button, bool checked)
{
    const QSignalBlocker blocker(button);
    button.setChecked(checked);
}

} // namespace orvane
