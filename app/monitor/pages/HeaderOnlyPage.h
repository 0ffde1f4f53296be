#pragma once

#include "app/monitor/MonitorPage.h"
#include "core/health/Module.h"

namespace orvane {

class Header;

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

} // namespace orvane
