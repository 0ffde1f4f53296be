#pragma once

#include "app/monitor/MonSection.h"

#include <QObject>

#include <optional>

namespace orvane {

// The monitor window's navigation state: the selected page, the processor page at first,
// none once the user clears the sidebar's selection.
class MonitorNav : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<MonSection>& sel() const { return sel_; }
    void setSel(std::optional<MonSection> sel);

signals:
    void selChanged();

private:
    std::optional<MonSection> sel_ = MonSection::of(Module::cpu);
};

} // namespace orvane
