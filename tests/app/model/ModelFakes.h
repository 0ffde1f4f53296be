#pragma once

#include "app/model/Notifier.h"
#include "app/model/ProcessRunner.h"
#include "core/linux/Nl80211.h"
#include "support/EventLoop.h"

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
class CannedRunner final : public ProcessRunner {
public:
    std::optional<std::string> run(const std::string&, const std::vector<std::string>&) override
    {
        ++runs;
        return output;
    }
    std::optional<std::string> output;
    int runs = 0;
};

} // namespace orvane::test
