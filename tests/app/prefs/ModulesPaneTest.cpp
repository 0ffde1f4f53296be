/*
 * Checks how modules are ordered and switched and how the warning limits step, on two levels:
 * movedModules and steppedPercent are called directly with tables of values, then a ModulesPane on
 * fake stores is driven through its list items, keys and buttons. The fixture builds the pane in
 * its constructor, so tests change the settings under a live pane and compare what it shows with
 * what is stored. Modules are looked up by value because their rows move, while limits go by a
 * fixed row index, from cpuWarn at 0 to batteryBad at 5. Save counts run from the start of a test
 * unless it clears the writes.
 */
#include "app/prefs/ModulesPane.h"

#include "app/prefs/ModuleList.h"
#include "app/prefs/PrefsFixture.h"
#include "app/prefs/ThresholdRow.h"
#include "app/text/Localization.h"
#include "app/widgets/KV.h"
#include "support/WidgetInput.h"

#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include <limits>
#include <optional>

namespace orvane {
namespace {

using enum Module;
using Order = std::vector<Module>;
// Both the input of the move table and the order the pane shows on fresh settings.
const Order defaultOrder{cpu, memory, disk, battery, network, sensors};

TEST(MovedModules, MovesABlockInFrontOfTheDestinationOrToTheEnd)
{
    const struct {
        std::set<int> sources;
        // Counted in the list as it was before the move, so 6 means the end. With {1} and 4,
        // memory goes in front of network, which stood at 4, and ends up at index 3 because its
        // own old place has closed.
        int destination;
        Order expected;
    } cases[] = {
        {{5}, 0, {sensors, cpu, memory, disk, battery, network}}, // the last row dragged to the top
        {{0}, 6, {memory, disk, battery, network, sensors, cpu}}, // the first row dragged to the end
        {{1}, 4, {cpu, disk, battery, memory, network, sensors}},
        {{2}, 2, defaultOrder},                                   // dropped on itself
        {{2}, 3, defaultOrder},                                   // in front of its neighbour: where it was
        {{1, 3}, 0, {memory, battery, cpu, disk, network, sensors}},
        {{0, 1}, 6, {disk, battery, network, sensors, cpu, memory}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movedModules(defaultOrder, c.sources, c.destination), c.expected) << c.destination;
}

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(SteppedPercent, StepsOnWholePercentsInsideTheRange)
{
    // The numbers are the lowest percent, the highest percent and the step.
    const ThresholdLimit cpuWarn{&Thresholds::cpuWarn, "s.cpuWarn", 50, 95, 5};
    const ThresholdLimit batteryBad{&Thresholds::batteryBad, "s.batBad", 3, 30, 1};
    // The fraction is rounded to a whole percent, stepped, then held in the range: 0.823 becomes
    // 82 and then 87, while 0.4 becomes 40, then 45, and is raised to 50. A value above the range
    // steps first too, so 0.99 gives 94 and not 95. NaN gives the lowest percent in both
    // directions. Converting 1e300, an infinity or NaN to int is undefined in C++, so such values
    // have to be caught before any conversion.
    const struct {
        double fraction;
        int direction;
        const ThresholdLimit& limit;
        int expected;
    } cases[] = {
        {0.8, +1, cpuWarn, 85},  {0.8, -1, cpuWarn, 75},       {0.95, +1, cpuWarn, 95}, {0.5, -1, cpuWarn, 50},
        {0.4, +1, cpuWarn, 50},  {0.99, -1, cpuWarn, 94},      {0.03, -1, batteryBad, 3}, {0.3, +1, batteryBad, 30},
        {0.823, +1, cpuWarn, 87}, {std::nan(""), +1, cpuWarn, 50},
        // Far outside the range: from above every step comes back to the highest, from below to the lowest.
        {1e300, +1, batteryBad, 30},  {1e300, -1, batteryBad, 30},  {-1e300, +1, batteryBad, 3}, {-1e300, -1, batteryBad, 3},
        {infinity, +1, cpuWarn, 95},  {-infinity, -1, cpuWarn, 50}, {std::nan(""), -1, batteryBad, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steppedPercent(c.fraction, c.direction, c.limit), c.expected) << c.fraction << " " << c.direction;
}

class ModulesPaneTest : public test::PrefsTest {
protected:
    ModulesPaneTest() : pane(*settings) {}

    Order shownOrder() const
    {
        Order order;
        // Read from the list widget and not from the settings, so a list that has fallen out of
        // step with the stored order is noticed.
        for (int row = 0; row < pane.list().count(); ++row)
            order.push_back(pane.list().moduleAt(row));
        return order;
    }
    QListWidgetItem& rowOf(Module module) const
    {
        for (int row = 0; row < pane.list().count(); ++row)
            if (pane.list().moduleAt(row) == module)
                return *pane.list().item(row);
        // A short stored order leaves some modules without a row; googletest reports the exception
        // as a failure of the test.
        throw std::runtime_error("no such row");
    }
    void toggle(Module module)
    {
        QListWidgetItem& item = rowOf(module);
        // Changing the item's check state makes the list emit itemChanged, as a click on the
        // switch does.
        item.setCheckState(item.checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    ThresholdRow& row(int i) const { return *pane.thresholdRows()[std::size_t(i)]; }

    // A member of the derived class, so it is built after the base has made the settings and
    // destroyed before they are.
    ModulesPane pane;
};

TEST_F(ModulesPaneTest, SwitchingModulesOffStopsAtTheLastOne)
{
    for (Module module : {cpu, memory, disk, battery, network})
        toggle(module);
    EXPECT_EQ(settings->enabled(), std::set<Module>{sensors});
    EXPECT_EQ(saves(), 5u);
    // The sixth switch is refused: the set stays as it was, the row gets its mark back and the
    // save count does not move.
    toggle(sensors);
    EXPECT_EQ(settings->enabled(), std::set<Module>{sensors});
    EXPECT_EQ(rowOf(sensors).checkState(), Qt::Checked) << "the last switch stays on";
    EXPECT_EQ(saves(), 5u);
}

TEST_F(ModulesPaneTest, AnEmptyStoredSetShowsEveryModuleOffAndOneSwitchOnMakesItTheOnlyOne)
{
    // The pane never lets its user empty the set, but the settings accept an empty one, so the
    // pane has to be able to show it.
    settings->setEnabled({});
    for (Module module : defaultOrder)
        EXPECT_EQ(rowOf(module).checkState(), Qt::Unchecked);
    toggle(disk);
    EXPECT_EQ(settings->enabled(), std::set<Module>{disk});
}

TEST_F(ModulesPaneTest, RowsFollowTheStoredOrderAlsoAShortOneFromElsewhere)
{
    EXPECT_EQ(shownOrder(), defaultOrder);
    EXPECT_EQ(pane.list().item(0)->text(), loc("m.cpu"));
    EXPECT_FALSE(pane.list().item(0)->icon().isNull());
    cloud->changeElsewhere("order", std::vector<StoredValue>{std::string("sensors"), std::string("cpu")});
    EXPECT_EQ(shownOrder(), defaultOrder) << "the cloud is applied only with sync on";
    settings->setSync(true);
    cloud->changeElsewhere("order", std::vector<StoredValue>{std::string("sensors"), std::string("cpu")});
    // The short order is shown as it is, with two rows; the four modules it leaves out are not
    // appended.
    EXPECT_EQ(shownOrder(), (Order{sensors, cpu}));
}

TEST_F(ModulesPaneTest, AltArrowsMoveTheCurrentRowWhichStaysCurrent)
{
    pane.list().setCurrentRow(2); // disk
    test::press(pane.list(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(settings->order(), (Order{cpu, disk, memory, battery, network, sensors}));
    EXPECT_EQ(pane.list().currentRow(), 1);
    test::press(pane.list(), Qt::Key_Down, Qt::AltModifier);
    // The second press works only if the current row has followed disk: from row 1 it goes to 2
    // and then to 3. Had the selection stayed on row 1, this press would move another module.
    test::press(pane.list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(settings->order(), (Order{cpu, memory, battery, disk, network, sensors}));
    EXPECT_EQ(shownOrder(), settings->order());
    EXPECT_EQ(saves(), 3u);
    pane.list().setCurrentRow(0);
    test::press(pane.list(), Qt::Key_Up, Qt::AltModifier); // already at the top
    EXPECT_EQ(saves(), 3u);
}

TEST_F(ModulesPaneTest, ADropPlacesTheRowByTheHalfOfTheRowItLandsOn)
{
    pane.resize(480, 600);
    // Row rectangles are meaningful once the list has been given a size and laid out.
    pane.show();
    ModuleList& list = pane.list();
    const QRect first = list.visualItemRect(list.item(0));
    const QRect third = list.visualItemRect(list.item(2));
    EXPECT_EQ(list.destinationAt(first.topLeft() + QPoint(4, 1)), 0);
    // The lower half of row 2 means the gap after it, which is destination 3; the upper half of
    // row 0 means the gap before it, 0. These are the destinations movedModules takes.
    EXPECT_EQ(list.destinationAt(third.bottomLeft() + QPoint(4, -1)), 3);
    EXPECT_EQ(list.destinationAt(QPoint(4, list.viewport()->height() - 2)), 6) << "below the last row";
    pane.moveModules({5}, list.destinationAt(first.topLeft() + QPoint(4, 1)));
    EXPECT_EQ(settings->order(), (Order{sensors, cpu, memory, disk, battery, network}));
}

TEST_F(ModulesPaneTest, EachLimitStepsToBothEndsAndStoresWholePercents)
{
    const struct {
        double Thresholds::*field;
        int lowest;
        int highest;
        const char* key;
    } limits[] = {{&Thresholds::cpuWarn, 50, 95, "s.cpuWarn"},       {&Thresholds::cpuBad, 60, 100, "s.cpuBad"},
                  {&Thresholds::diskWarn, 70, 97, "s.diskWarn"},     {&Thresholds::diskBad, 80, 99, "s.diskBad"},
                  {&Thresholds::batteryWarn, 5, 50, "s.batWarn"},    {&Thresholds::batteryBad, 3, 30, "s.batBad"}};
    // The table must keep the order of the pane's rows, since row(i) is matched with limits[i] by
    // index; the key check catches a mismatch.
    for (int i = 0; i < 6; ++i) {
        const auto& limit = limits[i];
        EXPECT_EQ(row(i).kv().key(), loc(limit.key));
        // The loop ends because the button is disabled at the end of the range, so it also proves
        // that repeated steps get there.
        while (row(i).up().isEnabled())
            row(i).up().click();
        // Exact comparison works because a whole percent divided by 100.0 gives the same double on
        // both sides.
        EXPECT_EQ(settings->thresholds().*limit.field, limit.highest / 100.0) << limit.key;
        EXPECT_EQ(row(i).kv().value(), QString::number(limit.highest) + " %");
        while (row(i).down().isEnabled())
            row(i).down().click();
        EXPECT_EQ(settings->thresholds().*limit.field, limit.lowest / 100.0) << limit.key;
        EXPECT_TRUE(row(i).up().isEnabled());
    }
    EXPECT_EQ(settings->thresholds().cpuWarnSec, 30) << "durations have no control";
}

TEST_F(ModulesPaneTest, OneStepFromEightyIsExactlyEightyFive)
{
    row(0).up().click();
    // Adding 0.05 to 0.8 in doubles gives 0.8500000000000001, which is not equal to 0.85. The step
    // therefore has to be made on whole percents, 80 + 5, and divided afterwards.
    EXPECT_EQ(settings->thresholds().cpuWarn, 0.85);
    EXPECT_EQ(row(0).kv().value(), "85 %");
    EXPECT_EQ(local->writes, std::vector<std::string>{"thresholds"});
}

TEST_F(ModulesPaneTest, LimitsStayUnrelatedAndAnOutOfRangeValueKeepsItsOwnPercentage)
{
    Thresholds odd;
    odd.cpuWarn = 0.99; // above cpuBad and above its own row
    odd.batteryBad = 0.4;
    settings->setThresholds(odd);
    local->writes.clear();
    EXPECT_EQ(row(0).kv().value(), "99 %");
    EXPECT_FALSE(row(0).up().isEnabled());
    EXPECT_TRUE(row(0).down().isEnabled());
    EXPECT_EQ(row(5).kv().value(), "40 %");
    EXPECT_EQ(saves(), 0u);
    row(0).down().click();
    EXPECT_EQ(settings->thresholds().cpuWarn, 0.94);
    // Stepping one limit must not pull another back into its range, although all of them are saved
    // together under one key.
    EXPECT_EQ(settings->thresholds().batteryBad, 0.4);
}

TEST_F(ModulesPaneTest, AnOddStoredLimitShowsWhatItCanAndItsButtonsStepBackIntoTheRange)
{
    // The batteryBad row runs from 3 to 30 percent in steps of 1. A stored 0.4 steps down to 39
    // and is held at 30, and 0.01 steps up to 2 and is raised to 3. Beyond an end, the button
    // leading further away is disabled. NaN lies on neither side, so both buttons work and both
    // save the lowest percent.
    const struct {
        double stored;
        const char* shown;
        std::optional<double> up; // what "+" saves; none when it is disabled
        std::optional<double> down;
    } cases[] = {
        {0.1, "10 %", 0.11, 0.09},
        {0.4, "40 %", std::nullopt, 0.3},  // above the range, as a synced file may bring it
        {0.01, "1 %", 0.03, std::nullopt}, // below it
        {1e300, "—", std::nullopt, 0.3},
        {infinity, "—", std::nullopt, 0.3},
        {-1e300, "—", 0.03, std::nullopt},
        {-infinity, "—", 0.03, std::nullopt},
        {std::nan(""), "—", 0.03, 0.03}, // no side to come back from
    };
    ThresholdRow& batteryBad = row(5);
    for (const auto& c : cases) {
        // The value is stored anew for each button, because the click on the first one has already
        // replaced it.
        for (const auto& [button, saved] : {std::pair{&batteryBad.up(), c.up}, std::pair{&batteryBad.down(), c.down}}) {
            Thresholds stored;
            stored.batteryBad = c.stored;
            settings->setThresholds(stored);
            EXPECT_EQ(batteryBad.kv().value(), QString::fromUtf8(c.shown)) << c.stored;
            EXPECT_EQ(button->isEnabled(), saved.has_value()) << c.stored << " " << button->text().toStdString();
            // A disabled button ignores click(), so there is no saved value to compare.
            if (!saved)
                continue;
            button->click();
            EXPECT_EQ(settings->thresholds().batteryBad, *saved) << c.stored << " " << button->text().toStdString();
        }
    }
}

TEST_F(ModulesPaneTest, ResetPutsEveryLimitBack)
{
    Thresholds changed;
    changed.cpuWarn = 0.6;
    // The reset covers the durations too, though they have no row of their own; comparing with
    // Thresholds{} below checks them.
    changed.cpuWarnSec = 5;
    changed.diskBad = 0.8;
    settings->setThresholds(changed);
    pane.findChild<QPushButton*>("s.resetThresholds")->click();
    EXPECT_EQ(settings->thresholds(), Thresholds{});
    QStringList values;
    for (int i = 0; i < 6; ++i)
        values << row(i).kv().value();
    EXPECT_EQ(values, (QStringList{"80 %", "95 %", "90 %", "97 %", "20 %", "10 %"}));
}

class ModulesInBothLanguages : public test::PrefsInBothLanguages {};

TEST_P(ModulesInBothLanguages, SectionsAndStepButtonsAreNamed)
{
    ModulesPane pane(*settings);
    const auto boxes = pane.findChildren<QGroupBox*>();
    // Stops the test before the indexing below if a box is missing.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->title(), GetParam() == Lang::ru ? "Показывать · Порядок" : "Show · Order");
    EXPECT_EQ(boxes[1]->title(), loc("s.thresholds"));
    for (QToolButton* button : pane.findChildren<QToolButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty());
    // The limit's name is put into the phrase, so that the buttons of different rows can be told
    // apart by name.
    EXPECT_EQ(pane.thresholdRows()[0]->down().accessibleName(), loc("s.stepDown", {loc("s.cpuWarn")}));
}

INSTANTIATE_TEST_SUITE_P(Languages, ModulesInBothLanguages, testing::Values(Lang::en, Lang::ru), test::languageName);

} // namespace
} // namespace orvane
