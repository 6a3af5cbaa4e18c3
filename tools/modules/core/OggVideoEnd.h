#pragma once
// The end of an Ogg Theora video. Theora writes a frame that repeats the one before as an empty
// packet, which players show as the picture held, but ffmpeg loses such packets after the last
// page with data: a GIF's long last frame, repeated at a constant rate, would end after its first
// repeat. The missing repeats are added back as empty packets on pages of their own.
#include <cstdint>
#include <cstdio>

enum class OggVideoEnd {
    ENDS_AFTER,  // the stream ends after at least the frames asked for
    AS_IT_WAS,   // it could not be made to, and the file is as it was
    DAMAGED,     // a write failed and the file could not be brought back: it is no whole video
};

// Makes the Theora stream of the Ogg file open for reading and writing end after `frames`
// frames, adding the missing ones as repeats of the last picture; a stream that is that long
// already is left as it is. The new pages go first, and the old end is unmarked last, so that a
// failed write is undone by cutting the file back to its length and marking its end again.
OggVideoEnd EndOggVideoAfter(FILE* file, int64_t frames);

// The Ogg page checksum of the bytes (a page with its own checksum field zeroed).
uint32_t OggPageChecksum(const uint8_t* data, size_t size);
