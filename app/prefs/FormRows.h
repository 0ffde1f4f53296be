#pragma once

#include <QString>
#include <QVariant>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace orvane {

// The building blocks of the settings panes. A control speaks for itself to assistive
// technology, and the panes set controls only with their signals blocked, so that setting a
// control from the settings never writes the settings back.

// A grouped form whose labels wrap above their fields when a row is too long.
QFormLayout* groupedForm(QWidget* pane);
// A section of a form with a header.
QGroupBox* section(const QString& header, QWidget* parent);

// A switch whose text wraps when the pane is narrower than it.
QCheckBox* switchRow(const QString& text, QWidget* parent);
// A drop-down list of options; it takes the mouse wheel only while it has the focus.
QComboBox* picker(const QString& name, QWidget* parent);
void addOption(QComboBox& picker, const QString& text, const QVariant& value);
// A wrapped note in the caption font, in the secondary colour.
QLabel* note(const QString& text, QWidget* parent);
// A wrapped note in the caption font that tells of a failure, in orange.
QLabel* warningNote(const QString& text, QWidget* parent);
QLabel* rowLabel(const QString& text, QWidget* parent);

// Shows the option that holds `value`, or none when no option does (a value that came through
// the synced file): the stored value is left as it is.
void showOption(QComboBox& picker, const QVariant& value);
void showChecked(QAbstractButton& button, bool checked);

} // namespace orvane
