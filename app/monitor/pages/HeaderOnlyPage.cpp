/*
 * Puts a single header for one module on the page and, on each refresh, hands it that module's
 * latest verdict from the feed.
 */
#include "app/monitor/pages/HeaderOnlyPage.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/blocks/Header.h"

#include <QVBoxLayout>

namespace orvane {

HeaderOnlyPage::HeaderOnlyPage(Module module, const PageContext& context, QWidget* parent)
    : MonitorPage(context, parent), module_(module)
{
    header_ = new Header(module, context.settings, context.actions, this);
    column().addWidget(header_);
}

void HeaderOnlyPage::refresh() { header_->refresh(context().feed.verdict(module_)); }

} // namespace orvane
