/*
 * Checks on a single thread how CueSlot hands over sound cues: post() returns an id and whether a
 * wake is needed, take() fetches the newest cue, and settle() succeeds once for a cue that has not
 * been replaced.
 */
#include "platform/sound/CueSlot.h"

#include <gtest/gtest.h>

namespace {

TEST(CueSlot, AHeldUpSoundThreadFindsOnlyTheNewestCueAndIsWokenOnce) {
    platform::CueSlot slot;
    const auto first = slot.post("./hupe.wav", "/tmp/hupe.wav");
    const auto second = slot.post("./crash.wav", "/tmp/crash.wav");
    EXPECT_TRUE(first.wake);
    EXPECT_FALSE(second.wake);

    const auto request = slot.take();
    EXPECT_EQ(request.id, second.id);
    EXPECT_EQ(request.cue, "./crash.wav");
    EXPECT_EQ(request.file, "/tmp/crash.wav");
    EXPECT_TRUE(request.open);
    EXPECT_FALSE(slot.settle(first.id)); // replaced: neither played nor stood in for

    // The take() above emptied the slot, so this post needs a wake again.
    EXPECT_TRUE(slot.post("./bremse.wav", "/tmp/bremse.wav").wake);
}

TEST(CueSlot, ACueIsEitherPlayedOrGivenUpNeverBoth) {
    platform::CueSlot slot;
    const auto posted = slot.post("./bremse.wav", "/tmp/bremse.wav");
    EXPECT_TRUE(slot.settle(posted.id));
    EXPECT_FALSE(slot.settle(posted.id));
    EXPECT_FALSE(slot.take().open); // given up before the sound thread came to it
}

TEST(CueSlot, NothingIsOpenBeforeTheFirstCue) {
    platform::CueSlot slot;
    EXPECT_FALSE(slot.take().open);
    // Id 0 must not pass for a posted cue.
    EXPECT_FALSE(slot.settle(0));
}

} // namespace
