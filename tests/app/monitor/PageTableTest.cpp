// The sidebar and the pages it opens, both built from the page table.
#include "app/monitor/MonitorSidebar.h"

#include "app/text/TextChoicesScope.h"
#include "PageTest.h"

#include <gtest/gtest.h>

#include <iterator>

namespace orvane {
namespace {

class PageTableTest : public test::PageTest {};

// Row by row, the sidebar's section and name and the page it opens; a module's row number is
// also where the sidebar keeps its dot.
TEST_F(PageTableTest, EachSidebarRowOpensItsOwnPage)
{
    test::TextChoicesScope english(test::english());
    struct Row {
        MonSection section;
        QString name;
        const char* page;
    };
    const Row rows[] = {
        {MonSection::of(Module::cpu), "Processor", "orvane::CPUDetail"},
        {MonSection::of(Module::memory), "Memory", "orvane::MemoryDetail"},
        {MonSection::of(Module::disk), "Disk", "orvane::DiskDetail"},
        {MonSection::of(Module::battery), "Battery", "orvane::BatteryDetail"},
        {MonSection::of(Module::network), "Network", "orvane::NetworkDetail"},
        {MonSection::of(Module::sensors), "Sensors", "orvane::SensorsDetail"},
        {MonSection::history(), "History", "orvane::HistoryDetail"},
    };
    MonitorSidebar sidebar(*bench.settings);
    ASSERT_EQ(sidebar.count(), int(std::size(rows)));
    for (int i = 0; i < sidebar.count(); ++i) {
        const Row& expected = rows[i];
        SCOPED_TRACE(expected.name.toStdString());
        EXPECT_EQ(sidebar.item(i)->text(), expected.name);
        sidebar.setCurrentRow(i);
        ASSERT_EQ(sidebar.selected(), expected.section);
        EXPECT_STREQ(open(expected.section).metaObject()->className(), expected.page);
    }
    EXPECT_STREQ(open(std::nullopt).metaObject()->className(), "orvane::CPUDetail") << "nothing selected";
}

} // namespace
} // namespace orvane
