#pragma once

#include "app/monitor/MonitorPage.h"
#include "app/monitor/blocks/Card.h"
#include "app/widgets/KV.h"
#include "MonitorFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orvane::test {

// A page made from a fixed feed, with ways to read what it shows.
class PageTest : public ::testing::Test {
protected:
    MonitorPage& open(std::optional<MonSection> section)
    {
        page = makePage(section, bench.context());
        page->resize(680, 900);
        page->refresh();
        return *page;
    }
    void republish() { page->refresh(); }

    // The value of the visible row with this key; "<none>" when no such row shows.
    QString row(const QString& key) const
    {
        for (const KV* kv : page->findChildren<KV*>())
            if (kv->isVisibleTo(page.get()) && kv->key() == key)
                return kv->value();
        return QStringLiteral("<none>");
    }
    QStringList cardTitles() const
    {
        QStringList titles;
        for (const Card* card : page->findChildren<Card*>())
            if (card->isVisibleTo(page.get()))
                titles << card->title();
        return titles;
    }
    template <typename T>
    T* shown(const QString& name = {}) const
    {
        T* widget = page->findChild<T*>(name);
        return widget && widget->isVisibleTo(page.get()) ? widget : nullptr;
    }

    PageBench bench;
    std::unique_ptr<MonitorPage> page;
};

} // namespace orvane::test
