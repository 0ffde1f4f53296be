/*
 * Sets up the column shared by the pages and picks the page to build from the table.
 */
#include "app/monitor/MonitorPage.h"

#include "app/monitor/PageTable.h"

#include <QVBoxLayout>

namespace orvane {

MonitorPage::MonitorPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(16);
}

std::unique_ptr<MonitorPage> makePage(std::optional<MonSection> section, const PageContext& context, QWidget* parent)
{
    // No selection falls back to the processor page, so a row is looked up either way.
    return pageRow(section.value_or(MonSection::of(Module::cpu))).make(context, parent);
}

} // namespace orvane
