#pragma once
// The message pump of long operations (finding patches, scan-drawing, rendering).
//
// They run on the program's one thread and call PumpMessages between steps, so that the
// render window and the painting of every window stay alive and the user can stop them with
// Esc. The window code installs the real pump; without one nothing is pumped and nothing
// aborts, which is how the core runs headless.

#include <chrono>

class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Takes the waiting messages off the queue; true when an Esc key-down was among them.
    virtual bool Pump() = 0;
};

// Polling the queue costs far more than a step of the loops that call it.
inline constexpr std::chrono::milliseconds kPumpInterval{5};

// Null puts back the silent default. The caller keeps the pump alive while installed. The
// next PumpMessages polls at once.
void SetMessagePump(MessagePump* pump,
                    std::chrono::steady_clock::duration interval = kPumpInterval);

// The pump installed and its interval, for one that stands in for it a while to put back.
MessagePump* InstalledMessagePump();
std::chrono::steady_clock::duration InstalledPumpInterval();

// True when the user pressed Esc. Polls the installed pump at most once an interval and
// answers false in between.
bool PumpMessages();
