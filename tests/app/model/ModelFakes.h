#pragma once

#include "app/model/Notifier.h"
#include "app/model/TalvexModel.h"
#include "core/linux/Nl80211.h"
#include "core/linux/ProcessRunner.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

// Grants every request and records what happened, in order.
class RecordingNotifier final : public Notifier {
public:
    void requestPermission(std::function<void(bool)> completion) override
    {
        if (onRequest)
            onRequest();
        completion(true);
    }
    void post(const QString& title, const QString& body, bool) override { posted.push_back(title + "|" + body); }

    std::function<void()> onRequest;
    std::vector<QString> posted;
};

class FakeNl80211 final : public sys::Nl80211 {
public:
    std::optional<std::string> ssid(const std::string& interface) override
    {
        const auto found = networks.find(interface);
        return found == networks.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<std::string, std::string> networks;
};

// Answers every run with the same output.
class CannedRunner final : public sys::ProcessRunner {
public:
    std::optional<std::string> run(const std::string&, const std::vector<std::string>&) override
    {
        ++runs;
        return output;
    }
    std::optional<std::string> output;
    int runs = 0;
};

// A model on the laptop fixture with its history in `historyDir`, latency and address
// targets on loopback that nobody answers, no traffic helper, no buses, and the fakes given.
inline ModelOptions loopbackModelOptions(const QTemporaryDir& historyDir, Notifier& notifier, sys::ProcessRunner& runner,
                                         sys::Nl80211& nl80211,
                                         const sys::Clock& clock = sys::SystemClock::instance())
{
    ModelOptions options;
    options.historyFolder = historyDir.path().toStdString();
    options.clock = &clock;
    options.root = fixtureRoot("laptop-intel-hybrid");
    options.latencyTarget = {"127.0.0.1", 9, std::chrono::seconds(1)};
    options.publicAddressUrl = QUrl("http://127.0.0.1:9/");
    options.trafficTool = historyDir.filePath("no-helper").toStdString();
    options.notifier = &notifier;
    options.trafficRunner = &runner;
    options.nl80211 = &nl80211;
    options.hasAppIdentity = [] { return true; };
    options.watchBuses = false;
    return options;
}

} // namespace orvane::test
