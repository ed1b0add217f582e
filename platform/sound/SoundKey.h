#pragma once

namespace platform {

// The sound library authenticates with a key file in the user's configuration
// folder, and stores a new one there when it finds none. The game writes no
// file, so in that case the key is drawn afresh on every run instead, from the
// system's random source. To be called before any thread reads the environment.
void keepNewSoundKeyInMemory();

} // namespace platform
