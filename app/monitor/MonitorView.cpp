#include "app/monitor/MonitorView.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorSidebar.h"
#include "app/monitor/MonitorWindow.h"
#include "app/settings/AppSettings.h"
#include "app/widgets/FocusRing.h"
#include "app/widgets/Signature.h"
#include "app/widgets/TabOrder.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int sidebarMinimum = 170;
constexpr int sidebarIdeal = 190;

} // namespace

MonitorView::MonitorView(MonitorNav& nav, const PageContext& context, QWidget* parent)
    : QWidget(parent), nav_(nav), context_(context)
{
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("sidebarColumn"));
    side->setMinimumWidth(sidebarMinimum);
    sidebar_ = new MonitorSidebar(context.settings, side);
    auto* signature = new Signature(side);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    sideLayout->addWidget(sidebar_, 1);
    sideLayout->addWidget(signature);
    signature->setContentsMargins(8, 8, 8, 8);

    detail_ = new QScrollArea(this);
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setWidgetResizable(true);
    detail_->setFrameShape(QFrame::NoFrame);
    detail_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar keeps its room on pages that fit too, so the cards do not move sideways
    // from one page to the next.
    detail_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A Tab stop for scrolling a page without controls by the keyboard; frameless, it shows its
    // focus by a ring of its own.
    new FocusRing(*detail_);
    auto* holder = new QWidget(detail_);
    pageColumn_ = new QVBoxLayout(holder);
    pageColumn_->setContentsMargins(0, 0, 0, 0);
    pageColumn_->addStretch(1);
    detail_->setWidget(holder);

    auto* split = new QSplitter(this);
    split->addWidget(side);
    split->addWidget(detail_);
    split->setCollapsible(0, false);
    split->setCollapsible(1, false);
    // The page column never scrolls sideways: the divider stops where the page is as narrow as
    // in the smallest window with the narrowest sidebar, which the pages are laid out to fit.
    detail_->setMinimumWidth(MonitorWindow::minimum.width() - sidebarMinimum - split->handleWidth());
    split->setStretchFactor(1, 1);
    split->setSizes({sidebarIdeal, 10000});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    connect(sidebar_, &MonitorSidebar::selectionMade, &nav_, &MonitorNav::setSel);
    connect(&nav_, &MonitorNav::selChanged, this, &MonitorView::showSelection);
    showSelection();
}

MonitorView::~MonitorView() = default;

void MonitorView::setLive(bool live)
{
    if (live == live_)
        return;
    live_ = live;
    if (page_)
        page_->setLive(live);
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    if (!live)
        return;
    connections_.push_back(connect(&context_.feed, &MonitorFeed::changed, this, &MonitorView::refresh));
    connections_.push_back(connect(&context_.settings, &AppSettings::changed, this, &MonitorView::refresh));
    refresh();
}

void MonitorView::refresh()
{
    sidebar_->refresh(context_.feed.health());
    if (page_)
        page_->refresh();
}

// Pages make controls as readings need them; Tab takes them where they show, not in the order
// they were made.
bool MonitorView::focusNextPrevChild(bool next)
{
    tabInLayoutOrder(*this);
    return QWidget::focusNextPrevChild(next);
}

// A new selection makes its page afresh; everything else updates the page in place.
void MonitorView::showSelection()
{
    sidebar_->select(nav_.sel());
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    page_ = makePage(nav_.sel(), context_, detail_->widget()).release();
    pageColumn_->insertWidget(0, page_);
    page_->refresh();
    page_->show();
    page_->setLive(live_);
    detail_->verticalScrollBar()->setValue(0);
}

} // namespace orvane
