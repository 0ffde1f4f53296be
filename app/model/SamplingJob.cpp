/*
 * Builds one tick's snapshot out of fresh measurements and values carried over from the previous
 * one. The processor is sampled on each call, the other modules when they are enabled or the
 * detailed view is on, and sensors, processes and traffic when the tick marked them due. Lists
 * that were not due stay empty optionals, so the receiver can keep its old ones.
 */
#include "app/model/SamplingJob.h"

#include "core/sampling/ProcessSampler.h"

namespace orvane {

namespace {

bool measured(const SamplingInputs& inputs, Module module) { return inputs.detailed || inputs.enabled.contains(module); }

} // namespace

SamplingResult sampleAll(Samplers& samplers, const SamplingInputs& inputs, const sys::Clock& clock)
{
    const Snapshot& previous = inputs.previous;
    SamplingResult result{Snapshot(clock), std::nullopt, std::nullopt, inputs.interval};
    Snapshot& snap = result.snapshot;

    snap.cpu = samplers.cpu.sample();
    snap.memory = measured(inputs, Module::memory) ? samplers.mem.sample() : previous.memory;
    snap.disk = measured(inputs, Module::disk) ? samplers.disk.sample() : previous.disk;
    snap.battery = measured(inputs, Module::battery) ? samplers.bat.sample() : previous.battery;
    snap.network = measured(inputs, Module::network) ? samplers.net.sample() : previous.network;

    if (inputs.sensorsDue) {
        snap.sensors = samplers.sens().sample(inputs.detailed);
    } else {
        snap.sensors = previous.sensors;
        // The thermal state is fresh even when the other sensor values are carried over.
        snap.sensors.thermal = samplers.thermal.thermalState();
    }

    snap.topApp = previous.topApp;
    if (inputs.processesDue) {
        auto grouped = groupByApp(samplers.proc.sample());
        // When no process comes out on top, the previous top app stays.
        if (const auto top = topCPU(grouped, 1); !top.empty())
            snap.topApp = top.front();
        result.apps = std::move(grouped);
    }

    if (inputs.trafficDue)
        result.appTraffic = samplers.traffic.sample();
    return result;
}

} // namespace orvane
