#pragma once

#include "platform/time/ServerTimeBase.h"

#include <cstdint>
#include <optional>

// A press, the stamp its display server put on it, and whether that stamp is believed.
struct StampCase {
    const char* what;
    double offset;     // the stamps' clock minus the steady clock
    double pressedAt;  // steady
    double receivedAt; // steady, when the handler got the event
    std::optional<std::uint32_t> stampOverride;
    platform::StampRefusal refusal;
};
