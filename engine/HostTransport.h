#pragma once

namespace kestrum
{

// The host transport as seen at the start of the current block.
struct HostTransport
{
    bool syncToDaw = false;
    bool isPlaying = false;
    bool isLooping = false;
    double ppqPosition = 0.0;
    bool ppqValid = false;
    double quarterNotesPerSample = 0.0;
    double loopStartPpq = 0.0;
    double loopEndPpq = 0.0;
    bool loopValid = false;
};

} // namespace kestrum
