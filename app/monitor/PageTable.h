#pragma once

#include "app/monitor/MonSection.h"

#include <memory>
#include <span>
#include <string>

class QWidget;

namespace orvane {

class MonitorPage;
struct PageContext;

// One row of the monitor window's sidebar and the page it opens.
struct PageRow {
    MonSection section;
    std::string symbol;   // a module's is the symbol every view shows for it
    const char* titleKey; // the row's name, looked up in the interface language
    std::unique_ptr<MonitorPage> (*make)(const PageContext& context, QWidget* parent);
};

// Every page of the monitor window in the sidebar's order: the six modules in their fixed
// order, then History. The sidebar's rows and the page of each section are built from it, so
// a new page is one row here beside its own files.
std::span<const PageRow> pageTable();

// The row of a section; the processor's for a section the table does not hold.
const PageRow& pageRow(MonSection section);

} // namespace orvane
