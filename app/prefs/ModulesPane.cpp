/*
 * Joins the list of modules and the threshold rows to the settings. The list and the rows only
 * report what the user does; the slots here work out a whole new value from the stored one and
 * hand it to the settings. Their change signal then runs `refresh`, which shows the stored state
 * in all the controls.
 */
#include "app/prefs/ModulesPane.h"

#include "app/prefs/FormRows.h"
#include "app/prefs/ModuleList.h"
#include "app/prefs/ThresholdRow.h"
#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace orvane {

namespace {

constexpr int listHeight = 200;

// The order counts: the constructor makes one row per entry, and `refresh` pairs row i with entry
// i. The member pointer picks the same field for reading and for writing.
constexpr std::array<ThresholdLimit, 6> limits{{
    {&Thresholds::cpuWarn, "s.cpuWarn", 50, 95, 5},
    {&Thresholds::cpuBad, "s.cpuBad", 60, 100, 5},
    {&Thresholds::diskWarn, "s.diskWarn", 70, 97, 1},
    {&Thresholds::diskBad, "s.diskBad", 80, 99, 1},
    {&Thresholds::batteryWarn, "s.batWarn", 5, 50, 5},
    {&Thresholds::batteryBad, "s.batBad", 3, 30, 1},
}};

} // namespace

ModulesPane::ModulesPane(AppSettings& settings, QWidget* parent) : QWidget(parent), settings_(settings)
{
    setObjectName(QStringLiteral("modules"));
    auto* layout = new QVBoxLayout(this);

    QGroupBox* modules = section(loc("s.enabled") + QStringLiteral(" · ") + loc("s.order"), this);
    auto* modulesLayout = new QVBoxLayout(modules);
    list_ = new ModuleList(modules);
    list_->setFixedHeight(listHeight);
    list_->setAccessibleName(modules->title());
    modulesLayout->addWidget(list_);
    connect(list_, &ModuleList::switchToggled, this, &ModulesPane::setModuleEnabled);
    connect(list_, &ModuleList::moveRequested, this, &ModulesPane::moveModules);
    layout->addWidget(modules);

    QGroupBox* limitsBox = section(loc("s.thresholds"), this);
    auto* limitsLayout = new QVBoxLayout(limitsBox);
    for (const ThresholdLimit& limit : limits) {
        // The member pointer is captured by value, so each row writes to its own field.
        auto* row = new ThresholdRow(limit, [this, field = limit.field](double value) { setThreshold(field, value); }, limitsBox);
        rows_.push_back(row);
        limitsLayout->addWidget(row);
    }
    auto* reset = new QPushButton(loc("s.resetThresholds"), limitsBox);
    reset->setObjectName("s.resetThresholds");
    reset->setAccessibleName(reset->text());
    connect(reset, &QPushButton::clicked, this, &ModulesPane::resetThresholds);
    limitsLayout->addWidget(reset, 0, Qt::AlignLeft);
    layout->addWidget(limitsBox);
    layout->addStretch(1);

    // Comes after the list and the rows exist, since it fills them.
    refresh();
    connect(&settings_, &AppSettings::changed, this, &ModulesPane::refresh);
}

void ModulesPane::refresh()
{
    list_->showModules(settings_.order(), settings_.enabled());
    const Thresholds& thresholds = settings_.thresholds();
    // `.*` binds more loosely than `[]` and `.`, so this reads the field that `limits[i].field`
    // names: row 2 shows `diskWarn`.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->showFraction(thresholds.*limits[i].field);
}

// Switching off needs at least two enabled modules, so that one is left. A refusal stores nothing
// and brings no change signal, yet the click has already cleared the check mark; hence the direct
// `refresh`.
void ModulesPane::setModuleEnabled(Module module, bool on)
{
    std::set<Module> enabled = settings_.enabled();
    if (on)
        enabled.insert(module);
    else if (enabled.size() >= 2)
        enabled.erase(module);
    else {
        refresh(); // the refused switch shows on again
        return;
    }
    settings_.setEnabled(std::move(enabled));
}

// `destination` counts rows as they stood before the move. With A, B, C, sources {0} and
// destination 2, only B is left in front of that row, so A goes in at 1 and the order becomes B,
// A, C.
void ModulesPane::moveModules(const std::set<int>& sources, int destination)
{
    settings_.setOrder(movedModules(settings_.order(), sources, destination));
}

// Changes one field in a copy and stores the whole, so the other limits keep their values. The
// value is not checked against its range here.
void ModulesPane::setThreshold(double Thresholds::*field, double value)
{
    Thresholds thresholds = settings_.thresholds();
    thresholds.*field = value;
    settings_.setThresholds(thresholds);
}

// The defaults are those that `Thresholds` gives its own fields.
void ModulesPane::resetThresholds() { settings_.setThresholds(Thresholds{}); }

} // namespace orvane
