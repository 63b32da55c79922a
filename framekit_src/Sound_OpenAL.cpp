#include "Sound_OpenAL.h"

#include "FailureReport.h"
#include "Platform.h"

#include <AL/al.h>
#include <AL/alut.h>

Sound_OpenAL* Sound_OpenAL::create(const std::string& path) {
    ALuint source = 0;
    alGenSources(1, &source);
    alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
    ALuint buffer = alutCreateBufferFromFile(path.c_str());
    if (buffer == 0)
        ASSERT_MSG(false, path + ": " + alutGetErrorString(alutGetError()));
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return new Sound_OpenAL(buffer, source);
}

Sound_OpenAL::~Sound_OpenAL() {
    // The source still holds the buffer: detach it so the buffer can go first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteBuffers(1, &buffer);
    alDeleteSources(1, &source);
}

int Sound_OpenAL::sourceState() const {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void Sound_OpenAL::play(bool wait) {
    alSourcePlay(source);
    if (!wait)
        return;
    // Ends on AL_STOPPED; a source that never started (AL_INITIAL) must not hang the caller.
    int state;
    do {
        state = sourceState();
        platform::sleepMilliseconds(10);
    } while (state == AL_PLAYING || state == AL_PAUSED);
}

void Sound_OpenAL::setSourceOffset(bool flag) {
    alSource3f(source, AL_POSITION, flag ? 1.f : 0.f, 0.f, 0.f);
}

bool Sound_OpenAL::isPlaying() {
    int state = sourceState();
    return state != AL_STOPPED && state != AL_INITIAL;
}
