#pragma once
// What the encoder and the probe need to know of a GIF source: its picture size, its frames and
// how long each shows. Read by the image library's own block reading, without decoding any
// picture, so that the probe, the encoder and the converter's list all find the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct CGifTiming {
    int m_width = 0;
    int m_height = 0;
    int m_aspect = 0;  // the screen's pixel aspect byte: 0 none, else (m_aspect + 15) / 64
    // The frames the image library shows (one for the tiles of a still).
    int m_frames = 0;
    // Hundredths of a second per frame whose data is whole, as web browsers play them (and ffmpeg
    // reads them, leaving out a frame the file ends inside): a delay of 0 or 1 (a frame without a
    // delay too) shows for 10, every other as written.
    std::vector<int> m_delays;
    // The file ends inside a block: it was cut short.
    bool m_endsEarly = false;
};

// Below this many hundredths a delay is played at kGifDefaultDelay.
constexpr int kGifMinDelay = 2;
constexpr int kGifDefaultDelay = 10;

// True when the bytes are a GIF whose screen has a size and which shows at least one frame, as
// the image library decodes those; a file cut short keeps the frames before the cut.
bool ReadGifTiming(const uint8_t* data, size_t size, CGifTiming& timing);

// The same from an open file, read from its start; only a file that begins as a GIF is read on,
// so the input of a frame grab may be a video of any length.
bool ReadGifTimingFile(FILE* file, CGifTiming& timing);

// ffmpeg reads a GIF only when it says version 87a or 89a, where the image library (and with it
// the converter and the probe) takes any "GIF8". True for the first bytes of a file the library
// takes and ffmpeg would refuse: the encoder hands ffmpeg such a file as a copy that says 89a.
bool IsGifFfmpegRefuses(const void* head, size_t size);
constexpr char kFfmpegGifSignature[] = "GIF89a";
constexpr size_t kFfmpegGifSignatureBytes = sizeof kFfmpegGifSignature - 1;
