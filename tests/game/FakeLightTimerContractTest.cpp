/*
 * Runs the shared light timer rules against the fake timer, with 100 virtual milliseconds as the
 * unit, so an interval of 1.5 units is 150.
 */
#include "FakeLightTimer.h"
#include "contract/LightTimerContract.h"

namespace {

struct FakeTimerHarness {
    static constexpr int unit = 100;
    fakes::FakeLightTimer fake;
    game::LightTimer& timer() { return fake; }
    void elapse(int ms) { fake.advance(ms); }
    int ticks() const { return fake.ticks; }
    static bool keptTime() { return true; } // virtual time is never late
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, LightTimerContract, FakeTimerHarness);
