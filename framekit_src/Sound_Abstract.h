#pragma once

// A loaded sound that can be played on demand.
class Sound_Abstract {
public:
    // Starts the sound (a playing sound restarts); with wait, returns once it has stopped.
    virtual void play(bool wait) = 0;
    // Moves the sound's source along the x axis: true one unit right, false back to the origin.
    virtual void setSourceOffset(bool flag) = 0;
    // Playing or paused.
    virtual bool isPlaying() = 0;
    virtual ~Sound_Abstract() = default;
};
