#pragma once

#include "app/monitor/MonitorPage.h"
#include "core/health/Module.h"

namespace orvane {

class Header;
class TitleRow;

// A module page that shows only its header: the page of a module whose details the window
// does not show yet.
class HeaderOnlyPage final : public MonitorPage {
    Q_OBJECT

public:
    HeaderOnlyPage(Module module, const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    Module module_;
    Header* header_;
};

// The history page's title row alone, until the page has its charts.
class HistoryTitlePage final : public MonitorPage {
    Q_OBJECT

public:
    explicit HistoryTitlePage(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    TitleRow* title_;
};

} // namespace orvane
