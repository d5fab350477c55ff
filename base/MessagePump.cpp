/*
 * Rate-limits polling of the one installed pump: PumpMessages reaches it only once nextPoll has
 * passed, and installing a pump resets that time.
 */
#include "base/MessagePump.h"

namespace {

using Clock = std::chrono::steady_clock;

constinit MessagePump* installed = nullptr;
Clock::duration pollInterval = kPumpInterval;
Clock::time_point nextPoll{};

} // namespace

void SetMessagePump(MessagePump* pump, Clock::duration interval) {
    installed = pump;
    pollInterval = interval;
    nextPoll = Clock::time_point{};
}

MessagePump* InstalledMessagePump() {
    return installed;
}

Clock::duration InstalledPumpInterval() {
    return pollInterval;
}

bool PumpMessages() {
    if (installed == nullptr)
        return false;
    const Clock::time_point now = Clock::now();
    if (now < nextPoll)
        return false;
    // Set before Pump runs, so a PumpMessages call nested inside it returns false until the
    // interval has passed.
    nextPoll = now + pollInterval;
    return installed->Pump();
}
