/*
 * Keeps the built-in video and audio codec entries in constant tables and, given an id, builds a
 * new codec info object from the matching row. Each row refers to its choice lists (sizes, frame
 * rates, bit rates, aspects, channels, sample rates) by pointer and count into the arrays above
 * it. The two Build functions copy those lists into vectors, so the result owns its data and can
 * be changed without touching the tables. Some video rows carry a hook that, given the options of
 * a run, may set the aspect or the entry's extra encoder arguments. An unknown or null id yields
 * null.
 */
#include "BuiltinCodecs.h"

#include <algorithm>
#include <iterator>

namespace {

// A borrowed view of a constant array, as its first element and its length. It owns nothing, so it
// may only point at arrays that live for the whole program, as every table in this file does.
template <typename T>
struct List {
    const T* values;
    int count;
    // Copies the range into a new vector, so the codec info built from it never refers back into
    // the tables.
    std::vector<T> ToVector() const { return std::vector<T>(values, values + count); }
};

// Taking the array by reference lets the compiler deduce N as its true length, so a list can't be
// given a wrong count: L(S1) yields {S1, 3} and L(A3) yields {A3, 1}.
template <typename T, int N>
constexpr List<T> L(const T (&values)[N])
{
    return {values, N};
}

// Audio bit rates, bit/s.
const int32_t A1[] = {0, 16000, 32000, 48000, 56000, 64000, 96000, 112000, 128000, 160000, 192000, 224000,
                      256000, 320000, 384000, 448000, 512000, 640000};
// Offered only by AC_ac3.DVD, whose default 192000 is one of these values; unlike A1, this list
// does not start with 0.
const int32_t A2[] = {32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000,
                      256000, 320000, 384000, 448000, 512000, 640000, 768000};
// The lone 0 is the only bit rate of the ADPCM and PCM rows that use this list, and it is their
// default too.
const int32_t A3[] = {0};
const int32_t A4[] = {0, 8000, 16000, 20000, 24000, 28000, 32000, 40000, 48000, 56000, 64000, 80000, 96000,
                      112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000, 448000, 512000, 640000};
const int32_t A5[] = {8000, 16000, 20000, 24000, 32000, 40000, 48000, 64000, 96000, 128000, 160000, 192000,
                      224000, 256000};
const int32_t A6[] = {8000, 16000, 20000, 24000, 28000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000,
                      128000, 160000, 192000, 224000, 256000, 320000};
const int32_t A7[] = {0, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000,
                      256000, 320000};
const int32_t A8[] = {32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000,
                      256000, 320000};
const int32_t A9[] = {0, 16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000,
                      192000, 224000, 256000, 320000, 512000};
// Used only by AC_libopencore_amrnb, whose default 6700 is one of these values and whose flags are
// 0.
const int32_t A10[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
// Used only by AC_libvo_amrwbenc, whose default 15850 is one of these values and whose flags are
// also 0.
const int32_t A11[] = {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850};
const int32_t A12[] = {0, 16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000,
                       192000, 224000, 256000, 320000, 384000, 448000, 512000, 640000};
const int32_t A13[] = {0, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000,
                       224000, 256000, 320000, 512000};

// Channel counts.
const int32_t C1[] = {0, 1, 2, 6};
const int32_t C2[] = {0, 1, 2};
// One channel only: the two AMR rows use this list and default to 1.
const int32_t C3[] = {1};
// Used only by AC_pcm_s16le.dv, which defaults to 2 channels.
const int32_t C4[] = {1, 2};

// Sample rates, Hz.
const int32_t R1[] = {0, 8000, 16000, 22050, 24000, 32000, 44100, 48000, 54000, 72000, 96000};
// The two DVD audio rows, AC_ac3.DVD and AC_mp2.DVD, draw from this list and both default to
// 48000.
const int32_t R2[] = {32000, 44100, 48000};
const int32_t R3[] = {0, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 54000, 72000, 96000};
const int32_t R4[] = {0, 6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
const int32_t R5[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
const int32_t R6[] = {0, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
const int32_t R7[] = {11025, 22050, 44100};
// A single rate: AC_libopencore_amrnb offers only 8000 and defaults to it. R9 does the same at
// 16000 for the wide-band row.
const int32_t R8[] = {8000};
const int32_t R9[] = {16000};
const int32_t R10[] = {0, 16000, 22050, 24000, 32000, 44100, 48000};
// The single rates of AC_mp2.VCD (44100 here) and AC_pcm_s16le.dv (48000 in R12), each also that
// row's default.
const int32_t R11[] = {44100};
const int32_t R12[] = {48000};
const int32_t R13[] = {0, 8000, 16000, 22050, 32000, 44100, 48000};

// Frame rates, numerator / denominator.
const CIntPair F1[] = {{25, 1}, {30000, 1001}};
// Used only by VC_flv. Each pair reads as numerator over denominator, so {24000, 1001} is about
// 23.976 frames a second and {30000, 1001} about 29.97.
const CIntPair F2[] = {{0, 0}, {10, 1}, {11, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
                       {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
// Only the {0, 0} pair: this is the frame-rate list of VC_gif, which also has {0, 0} as its
// default.
const CIntPair F3[] = {{0, 0}};
const CIntPair F4[] = {{0, 0}, {8, 1}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
                       {30000, 1001}, {30, 1}};
// Used only by VC_h263p. {125, 10} is 12.5 frames a second, kept unreduced, and {12000, 1001} is
// about 11.99.
const CIntPair F5[] = {{0, 0}, {12000, 1001}, {125, 10}, {15000, 1001}, {15, 1}, {24000, 1001}, {25, 1},
                       {30000, 1001}, {30, 1}};
// Unlike most frame-rate lists, this one has no {0, 0}. VC_huffyuv and VC_rawvideo use it, and
// both default to {25, 1}.
const CIntPair F6[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}};
const CIntPair F7[] = {{0, 0}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
                       {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
const CIntPair F8[] = {{0, 0}, {8, 1}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
                       {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
const CIntPair F9[] = {{0, 0}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
const CIntPair F10[] = {{0, 0}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
                        {30000, 1001}, {30, 1}};
// Used only by VC_mjpeg; {625, 100} is 6.25 and {75, 10} is 7.5 frames a second.
const CIntPair F11[] = {{0, 0}, {6000, 1001}, {625, 100}, {75, 10}, {10, 1}, {12000, 1001}, {125, 10},
                        {15000, 1001}, {15, 1}, {24000, 1001}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
const CIntPair F12[] = {{0, 0}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
                        {30, 1}, {50, 1}, {60, 1}};

// Sizes, width x height.
const CIntPair S1[] = {{480, 320}, {720, 480}, {720, 576}};
const CIntPair S2[] = {{0, 0}, {128, 96}, {176, 144}, {240, 160}, {320, 240}, {352, 240}, {480, 272},
                       {352, 288}, {384, 288}, {480, 320}, {480, 368}, {512, 384}, {640, 480}, {704, 480},
                       {720, 480}, {704, 576}, {720, 576}, {768, 576}, {1280, 720}, {1920, 1080}};
const CIntPair S3[] = {{0, 0}, {128, 96}, {176, 144}, {240, 160}, {320, 240}, {352, 240}, {480, 272},
                       {352, 288}, {384, 288}, {480, 320}, {480, 368}, {512, 384}, {640, 480}, {704, 480},
                       {720, 480}, {960, 540}, {704, 576}, {720, 576}, {768, 576}, {1024, 576}, {960, 720},
                       {1280, 720}, {1440, 1080}, {1920, 1080}};
const CIntPair S4[] = {{0, 0}, {96, 80}, {128, 96}, {176, 144}, {220, 176}, {240, 192}, {320, 240}, {352, 288},
                       {480, 320}, {704, 576}, {1408, 1152}};
const CIntPair S5[] = {{0, 0}, {96, 80}, {128, 96}, {160, 120}, {176, 144}, {220, 176}, {240, 192}, {288, 224},
                       {320, 240}, {352, 288}, {480, 320}, {480, 368}, {704, 576}, {1408, 1152}};
const CIntPair S6[] = {{0, 0}, {128, 96}, {160, 128}, {176, 144}, {240, 176}, {240, 192}, {320, 176},
                       {320, 240}, {352, 240}, {352, 288}, {368, 208}, {384, 288}, {416, 176}, {480, 272},
                       {480, 320}, {560, 304}, {608, 336}, {624, 352}, {640, 368}, {640, 480}, {704, 480},
                       {704, 576}, {720, 480}, {720, 576}, {768, 576}, {800, 720}, {960, 528}, {960, 720},
                       {1280, 800}, {1440, 1024}, {1920, 1088}};
// Offered only by VC_libtheora.
const CIntPair S7[] = {{0, 0}, {768, 576}};
const CIntPair S8[] = {{0, 0}, {176, 144}, {320, 240}, {352, 240}, {400, 240}, {352, 288}, {480, 320},
                       {544, 320}, {640, 480}, {720, 480}, {800, 480}, {854, 480}, {704, 576}, {720, 576},
                       {1280, 720}, {1920, 1080}};
const CIntPair S9[] = {{0, 0}, {320, 240}, {240, 260}, {480, 320}, {480, 360}, {640, 480}, {720, 480},
                       {720, 576}, {1024, 600}, {1280, 720}, {1920, 1080}};
// Used by the two .ts rows, whose flags lack Z. VC_libx264.ts defaults to 1280x720 and
// VC_mpeg2video.ts to 1920x1080.
const CIntPair S10[] = {{960, 540}, {1024, 576}, {960, 720}, {1280, 720}, {1440, 1080}, {1920, 1080}};
const CIntPair S11[] = {{0, 0}, {320, 240}, {480, 320}, {720, 480}, {720, 576}, {800, 480}, {854, 480},
                        {1280, 720}};
const CIntPair S12[] = {{0, 0}, {128, 96}, {176, 144}, {240, 176}, {240, 192}, {320, 176}, {320, 240},
                        {352, 240}, {352, 288}, {368, 208}, {384, 288}, {416, 176}, {480, 272}, {480, 320},
                        {560, 304}, {608, 336}, {624, 352}, {640, 368}, {640, 480}, {704, 480}, {704, 576},
                        {720, 480}, {720, 576}, {768, 576}, {960, 528}, {960, 720}, {1280, 720}};
// The frames of VC_mpeg1video.VCD; 352x240 and 352x288 also appear in kVideoCdFrames, but 480x320
// does not, so that frame gets no 4:3 from MpegVideoOptions.
const CIntPair S13[] = {{352, 240}, {352, 288}, {480, 320}};
// The frames of VC_mpeg2video.SVCD, both also in kVideoCdFrames.
const CIntPair S14[] = {{480, 480}, {480, 576}};

// Video bit rates, bit/s.
const int32_t V1[] = {0};
const int32_t V2[] = {96000, 128000, 256000, 320000, 384000, 512000, 640000, 768000, 900000, 1000000, 1500000,
                      2000000, 2500000, 3000000, 3500000, 4000000, 5000000, 6000000, 8000000, 10000000, 20000000};
const int32_t V3[] = {0, 64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000,
                      768000, 800000, 900000, 1000000, 1200000, 1500000, 2000000};
const int32_t V4[] = {64000, 96000, 128000, 192000, 256000, 320000, 384000, 448000, 512000, 640000, 768000,
                      900000, 1000000, 1200000, 1500000};
const int32_t V5[] = {64000, 96000, 128000, 192000, 256000, 320000, 384000, 448000, 512000, 640000, 768000,
                      1000000, 1200000, 1500000};
const int32_t V6[] = {0, 64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000,
                      768000, 800000, 1000000, 1200000, 1500000, 2500000};
const int32_t V7[] = {64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000,
                      768000, 1000000, 1200000, 1500000, 1800000, 2000000, 2200000, 2500000, 2800000, 3000000,
                      3500000, 4000000, 5000000, 6000000, 8000000, 10000000, 20000000};
const int32_t V8[] = {96000, 128000, 256000, 512000, 640000, 768000, 1200000};
const int32_t V9[] = {0, 64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 572000,
                      640000, 768000, 800000, 900000, 1000000, 1200000, 1500000, 1800000, 2000000, 2200000,
                      2500000, 2800000, 3000000, 3500000, 4000000, 4500000, 4800000, 5000000, 6000000, 7000000,
                      8000000, 9000000, 10000000, 12000000, 15000000, 18000000, 20000000};
const int32_t V10[] = {64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000,
                       768000, 1000000, 1200000, 1500000};
const int32_t V11[] = {320000, 384000, 448000, 450000, 512000, 600000, 640000, 768000, 800000, 1000000, 1200000,
                       1500000, 1700000, 1800000, 2000000, 2500000, 3000000, 3500000, 4000000, 4500000, 5000000,
                       5500000, 6000000};
const int32_t V12[] = {128000, 192000, 256000, 320000, 384000, 400000, 448000, 460000, 500000, 512000, 640000,
                       700000, 768000, 800000, 900000, 1000000, 1200000, 1500000, 1800000, 2000000, 2500000,
                       3000000, 3500000, 4000000, 4500000, 5000000, 6000000, 9000000, 12000000};
const int32_t V13[] = {3000000, 4000000, 5000000, 6000000, 7000000, 8000000, 9000000, 10000000, 12000000,
                       15000000, 18000000, 20000000};
const int32_t V14[] = {768000, 1000000, 1200000, 1500000, 1800000, 2000000, 2500000, 3000000, 3500000, 4000000,
                       4500000, 5000000, 6000000, 7000000, 8000000};
const int32_t V15[] = {64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000,
                       768000, 900000, 1000000, 1200000, 1500000};
const int32_t V16[] = {512000, 800000, 1200000, 1500000, 2500000};
const int32_t V17[] = {0, 320000, 384000, 448000, 512000, 640000, 768000, 1000000, 1200000, 1500000, 1600000,
                       1800000, 2000000, 2200000, 2500000, 2800000, 3000000, 3500000, 4000000, 5000000, 6000000,
                       8000000};
// A single bit rate for VC_mpeg1video.VCD, which is its default too; V21 does the same for the
// SVCD row with 2415000.
const int32_t V18[] = {1150000};
const int32_t V19[] = {0, 384000, 448000, 512000, 640000, 768000, 1000000, 1200000, 1500000, 1600000, 1800000,
                       2000000, 2200000, 2500000, 2800000, 3000000, 3500000, 4000000, 5000000, 6000000, 8000000,
                       9000000, 9800000, 10000000, 12000000, 15000000, 18000000, 20000000, 30000000};
const int32_t V20[] = {2500000, 3000000, 3500000, 4000000, 5000000, 5500000, 6000000, 6500000, 7000000, 8000000,
                       9000000, 10000000};
const int32_t V21[] = {2415000};
const int32_t V22[] = {3000000, 4000000, 5000000, 6000000, 7000000, 8000000, 9000000, 10000000, 12000000,
                       15000000, 16000000, 18000000, 20000000};
const int32_t V23[] = {1500000, 1800000, 2000000, 2500000, 3000000, 3500000, 4000000, 4500000, 5000000, 6000000,
                       7000000, 8000000};
const int32_t V24[] = {0, 64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000,
                       768000, 800000, 900000, 1000000, 1200000, 1500000, 1800000, 2000000, 2200000, 2500000,
                       2800000, 3000000, 3500000, 4000000, 5000000, 6000000, 8000000, 10000000, 12000000,
                       15000000, 18000000, 21000000};
const int32_t V25[] = {96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 512000, 640000, 768000,
                       1000000, 1200000, 1500000, 1800000, 2000000, 2200000, 2500000, 2800000, 3000000, 3500000,
                       4000000};
const int32_t V26[] = {0, 96000, 128000, 160000, 192000, 256000, 319000, 320000, 384000, 448000, 512000, 640000,
                       768000, 900000, 976000, 1000000, 1200000, 1500000, 1800000, 1953000, 2000000, 2200000,
                       2500000, 2800000, 3000000, 3500000, 4000000, 4687000, 5000000, 6000000, 7000000, 8000000,
                       9000000, 10000000, 12000000, 15000000, 18000000, 20000000, 24000000, 27000000, 30000000};

// Aspect choices of the two WMV entries.
const CIntPair WMV_ASPECTS[] = {{0, 0}, {4, 3}, {16, 9}};

// Disc players and DV show a frame at 4:3 unless told 16:9, whatever its pixels: the aspect says
// so when none is asked for, so that the stream is marked as they show it and a picture fitted
// into the frame is fitted into its true shape.
void ShowAtFourThree(CEncodeOptions& options)
{
    // A zero or negative term on either side counts as unset, so {0, 0}, {16, 0} and {-1, 3} all
    // become 4:3, while an asked-for 16:9 is kept.
    if (options.m_aspectNum <= 0 || options.m_aspectDen <= 0) {
        options.m_aspectNum = 4;
        options.m_aspectDen = 3;
    }
}

// DV at 720x480 needs the 4:1:1 pixel layout; any other DV run carries nothing extra.
int DvVideoOptions(CVideoCodecInfo& entry, CEncodeOptions& options, const CMediaStreamInfo*)
{
    // The test needs exactly 720 and 480; any other frame, 720x576 say, gets an empty string. The
    // entry's extra options are overwritten on each call, so an earlier run's value never lingers.
    entry.m_extraOptions = options.m_width == 720 && options.m_height == 480 ? L"-pix_fmt yuv411p" : L"";
    // Runs whatever the frame size, so a DV run always leaves with a positive aspect.
    ShowAtFourThree(options);
    return 1;
}

// The DVD, SVCD and VCD entries write for disc players.
int DiscVideoOptions(CVideoCodecInfo&, CEncodeOptions& options, const CMediaStreamInfo*)
{
    // Leaves the entry's extra options as the table set them, which is empty for the three disc
    // rows.
    ShowAtFourThree(options);
    return 1;
}

// MPEG-1 and MPEG-2 at the frame of a video CD or a super video CD are for those discs' players.
const CIntPair kVideoCdFrames[] = {{352, 240}, {352, 288}, {480, 480}, {480, 576}};

// Frames are matched by CIntPair equality on the width and height pair. A 352x288 run with no
// aspect gets 4:3, while 640x480 or 720x576 keep whatever aspect they had, unset included.
int MpegVideoOptions(CVideoCodecInfo&, CEncodeOptions& options, const CMediaStreamInfo*)
{
    const CIntPair frame{options.m_width, options.m_height};
    if (std::find(std::begin(kVideoCdFrames), std::end(kVideoCdFrames), frame) != std::end(kVideoCdFrames))
        ShowAtFourThree(options);
    return 1;
}

// Xvid gets the picture's own aspect when none is asked for.
int XvidOptions(CVideoCodecInfo&, CEncodeOptions& options, const CMediaStreamInfo*)
{
    // Here only a zero term counts as unset, unlike in ShowAtFourThree, and both dimensions must
    // be positive. A 640x360 run with no aspect gets 640:360, left unreduced; a 0x0 run keeps its
    // unset aspect.
    if ((options.m_aspectNum == 0 || options.m_aspectDen == 0) && options.m_width > 0 && options.m_height > 0) {
        options.m_aspectNum = options.m_width;
        options.m_aspectDen = options.m_height;
    }
    return 1;
}

// DivX is MPEG-4 Part 2 under DivX's own tag, which AVI carries; MP4 names that codec by a tag of
// its own and refuses any other.
int DivxOptions(CVideoCodecInfo& entry, CEncodeOptions& options, const CMediaStreamInfo*)
{
    // Compares the container name exactly with "avi". For any other format, "mp4" included, the
    // extra options are emptied, so a value left on the same entry by an earlier avi run is
    // cleared.
    entry.m_extraOptions = options.m_format == L"avi" ? L"-vtag DX50" : L"";
    return 1;
}

// Short aliases so that table rows stay on one line; a row's flags are an OR of them, as in Z | F
// | B | T. The rows with flags 0 are the three disc video rows, the two AMR rows and AC_wmav2.
enum : uint32_t {
    Z = VIDEO_ANY_SIZE,
    F = VIDEO_ANY_FRAME_RATE,
    B = VIDEO_ANY_BIT_RATE,
    T = CODEC_THREADS,
    AC = AUDIO_ANY_CHANNELS,
    AS = AUDIO_ANY_SAMPLE_RATE,
    AB = AUDIO_ANY_BIT_RATE,
};

// One row of the video table. Lists are borrowed views and strings are literals, so rows stay
// constant for the program's life. Each default sits beside the list it goes with, and hook may be
// null.
struct VideoEntry {
    const wchar_t* id;
    const wchar_t* name;
    const wchar_t* codec;
    uint32_t flags;
    List<CIntPair> sizes;
    CIntPair defaultSize;
    List<CIntPair> rates;
    CIntPair defaultRate;
    List<int32_t> bitRates;
    int32_t defaultBitRate;
    List<CIntPair> aspects;
    const wchar_t* extraOptions;
    // Copied into the built entry as is. The hooks here take that entry, the run's options and a
    // stream info pointer they ignore, and each returns 1.
    CVideoCodecInfo::OptionsHook hook;
};

// Audio rows have no aspects, extra options or hook; their lists are channels, sample rates and
// bit rates.
struct AudioEntry {
    const wchar_t* id;
    const wchar_t* name;
    const wchar_t* codec;
    uint32_t flags;
    List<int32_t> channels;
    int32_t defaultChannels;
    List<int32_t> sampleRates;
    int32_t defaultSampleRate;
    List<int32_t> bitRates;
    int32_t defaultBitRate;
};

// The empty list: its null pointer and zero count give an empty range, so ToVector returns an
// empty vector. Every video row except VC_wmv1 and VC_wmv2 passes it for aspects.
constexpr List<CIntPair> NONE = {nullptr, 0};

// Rows are matched by exact id and the first match wins, so each id here differs from the rest. A
// suffix after the dot separates variants of one codec: VC_h263.3g2 and VC_h263.3gp both name h263
// but offer different bit-rate lists, V4 and V5.
const VideoEntry kVideoEntries[] = {
    {L"VC_dvvideo", L"DV (Digital Video)", L"dvvideo", B, L(S1), {720, 576}, L(F1), {30000, 1001}, L(V1), 0, NONE, L"", DvVideoOptions},
    {L"VC_flv", L"FLV", L"flv", Z | F | B, L(S2), {0, 0}, L(F2), {0, 0}, L(V2), 512000, NONE, L"", nullptr},
    {L"VC_gif", L"GIF", L"", Z, L(S3), {0, 0}, L(F3), {0, 0}, L(V1), 0, NONE, L"", nullptr},
    {L"VC_h263", L"H.263", L"h263", Z | F | B, L(S4), {0, 0}, L(F4), {0, 0}, L(V3), 0, NONE, L"", nullptr},
    {L"VC_h263.3g2", L"H.263", L"h263", Z | F | B, L(S5), {352, 288}, L(F4), {15, 1}, L(V4), 448000, NONE, L"", nullptr},
    {L"VC_h263.3gp", L"H.263", L"h263", Z | F | B, L(S5), {352, 288}, L(F4), {15, 1}, L(V5), 448000, NONE, L"", nullptr},
    {L"VC_h263p", L"H.263+", L"h263p", Z | F | B, L(S4), {0, 0}, L(F5), {0, 0}, L(V6), 0, NONE, L"", nullptr},
    {L"VC_huffyuv", L"HuffYUV", L"huffyuv", Z | F | B, L(S6), {352, 288}, L(F6), {25, 1}, L(V7), 1150000, NONE, L"", nullptr},
    {L"VC_libtheora", L"THEORA", L"libtheora", Z | F | B, L(S7), {0, 0}, L(F7), {0, 0}, L(V8), 768000, NONE, L"", nullptr},
    {L"VC_libvpx", L"VP8", L"libvpx", Z | F | B | T, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_libvpx_vp9", L"VP9", L"libvpx-vp9", Z | F | B | T, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_libx264", L"H.264", L"libx264", Z | F | B | T, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_libx264.3g2", L"H.264", L"libx264", Z | F | B | T, L(S5), {320, 240}, L(F4), {15, 1}, L(V4), 448000, NONE, L"", nullptr},
    {L"VC_libx264.3gp", L"H.264", L"libx264", Z | F | B | T, L(S5), {320, 240}, L(F4), {15, 1}, L(V10), 448000, NONE, L"", nullptr},
    {L"VC_libx264.Android", L"H.264", L"libx264", Z | F | B | T, L(S8), {0, 0}, L(F8), {0, 0}, L(V11), 800000, NONE, L"", nullptr},
    {L"VC_libx264.Apple", L"H.264", L"libx264", Z | F | B | T, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_libx264.BlackBerry", L"H.264", L"libx264", Z | F | B | T, L(S9), {480, 320}, L(F4), {25, 1}, L(V12), 700000, NONE, L"", nullptr},
    {L"VC_libx264.ts", L"H.264", L"libx264", B | T, L(S10), {1280, 720}, L(F9), {0, 0}, L(V13), 10000000, NONE, L"", nullptr},
    {L"VC_libx264.web", L"H.264 for web", L"libx264", Z | F | B | T, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"-movflags +faststart", nullptr},
    {L"VC_libx264.WindowsPhone", L"H.264", L"libx264", Z | F | B | T, L(S11), {800, 480}, L(F10), {30000, 1001}, L(V14), 2000000, NONE, L"", nullptr},
    {L"VC_libx265", L"H.265", L"libx265", Z | F | B | T, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_libxvid", L"Xvid", L"libxvid", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", XvidOptions},
    {L"VC_libxvid.3g2", L"Xvid", L"libxvid", Z | F | B, L(S5), {320, 240}, L(F4), {15, 1}, L(V15), 448000, NONE, L"", XvidOptions},
    {L"VC_libxvid.3gp", L"Xvid", L"libxvid", Z | F | B, L(S5), {320, 240}, L(F4), {15, 1}, L(V10), 448000, NONE, L"", XvidOptions},
    {L"VC_mjpeg", L"M-JPEG", L"mjpeg", Z | F | B, L(S12), {320, 240}, L(F11), {25, 1}, L(V16), 1200000, NONE, L"", nullptr},
    {L"VC_mpeg1video", L"MPEG1", L"mpeg1video", Z | F | B, L(S3), {0, 0}, L(F12), {0, 0}, L(V17), 0, NONE, L"", MpegVideoOptions},
    {L"VC_mpeg1video.VCD", L"MPEG1", L"mpeg1video", 0, L(S13), {352, 240}, L(F1), {30000, 1001}, L(V18), 1150000, NONE, L"", DiscVideoOptions},
    {L"VC_mpeg2video", L"MPEG2", L"mpeg2video", Z | F | B, L(S3), {0, 0}, L(F12), {0, 0}, L(V19), 0, NONE, L"", MpegVideoOptions},
    {L"VC_mpeg2video.DVD", L"MPEG2", L"mpeg2video", 0, L(S1), {720, 480}, L(F1), {30000, 1001}, L(V20), 5000000, NONE, L"", DiscVideoOptions},
    {L"VC_mpeg2video.SVCD", L"MPEG2", L"mpeg2video", 0, L(S14), {480, 480}, L(F1), {30000, 1001}, L(V21), 2415000, NONE, L"", DiscVideoOptions},
    {L"VC_mpeg2video.ts", L"MPEG2", L"mpeg2video", B, L(S10), {1920, 1080}, L(F9), {0, 0}, L(V22), 12000000, NONE, L"", nullptr},
    {L"VC_mpeg4", L"MPEG-4", L"mpeg4", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_mpeg4.3g2", L"MPEG-4", L"mpeg4", Z | F | B, L(S5), {320, 240}, L(F4), {15, 1}, L(V15), 448000, NONE, L"", nullptr},
    {L"VC_mpeg4.3gp", L"MPEG-4", L"mpeg4", Z | F | B, L(S5), {320, 240}, L(F4), {15, 1}, L(V5), 448000, NONE, L"", nullptr},
    {L"VC_mpeg4.Android", L"MPEG-4", L"mpeg4", Z | F | B, L(S8), {0, 0}, L(F8), {0, 0}, L(V11), 1000000, NONE, L"", nullptr},
    {L"VC_mpeg4.Apple", L"MPEG-4", L"mpeg4", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", nullptr},
    {L"VC_mpeg4.divx", L"DivX", L"mpeg4", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V9), 0, NONE, L"", DivxOptions},
    {L"VC_mpeg4.BlackBerry", L"MPEG-4", L"mpeg4", Z | F | B, L(S9), {320, 240}, L(F4), {15, 1}, L(V12), 640000, NONE, L"", nullptr},
    {L"VC_mpeg4.WindowsPhone", L"MPEG-4", L"mpeg4", Z | F | B, L(S11), {800, 480}, L(F10), {30000, 1001}, L(V23), 2500000, NONE, L"", nullptr},
    {L"VC_msmpeg4", L"MS MPEG-4", L"msmpeg4", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V24), 0, NONE, L"", nullptr},
    {L"VC_msmpeg4v1", L"MS MPEG-4 V1", L"msmpeg4v1", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V24), 0, NONE, L"", nullptr},
    {L"VC_msmpeg4v2", L"MS MPEG-4 V2", L"msmpeg4v2", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V24), 0, NONE, L"", nullptr},
    {L"VC_rawvideo", L"Raw Video", L"rawvideo", Z | F | B, L(S6), {352, 288}, L(F6), {25, 1}, L(V25), 1150000, NONE, L"", nullptr},
    {L"VC_wmv1", L"WMV1", L"wmv1", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V26), 0, L(WMV_ASPECTS), L"", nullptr},
    {L"VC_wmv2", L"WMV2", L"wmv2", Z | F | B, L(S3), {0, 0}, L(F8), {0, 0}, L(V26), 0, L(WMV_ASPECTS), L"", nullptr},
};

const AudioEntry kAudioEntries[] = {
    {L"AC_ac3", L"AC3", L"ac3", AC | AS | AB, L(C1), 0, L(R1), 0, L(A1), 0},
    {L"AC_ac3.DVD", L"AC3", L"ac3", AC | AS | AB, L(C1), 2, L(R2), 48000, L(A2), 192000},
    {L"AC_adpcm_ima_wav", L"ADPCM IMA", L"adpcm_ima_wav", AC | AS | AB, L(C1), 0, L(R3), 0, L(A3), 0},
    {L"AC_adpcm_ms", L"ADPCM Microsoft", L"adpcm_ms", AC | AS | AB, L(C1), 0, L(R3), 0, L(A3), 0},
    {L"AC_libfdk_aac", L"AAC", L"libfdk_aac", AC | AS | AB, L(C1), 0, L(R4), 0, L(A4), 0},
    {L"AC_libfdk_aac.3g2", L"AAC", L"libfdk_aac", AC | AS | AB, L(C2), 0, L(R5), 44100, L(A5), 96000},
    {L"AC_libfdk_aac.3gp", L"AAC", L"libfdk_aac", AC | AS | AB, L(C2), 0, L(R5), 44100, L(A6), 96000},
    {L"AC_libfdk_aac.Android", L"AAC", L"libfdk_aac", AC | AS | AB, L(C2), 0, L(R6), 0, L(A7), 0},
    {L"AC_libfdk_aac.Apple", L"AAC", L"libfdk_aac", AC | AS | AB, L(C1), 0, L(R4), 0, L(A4), 0},
    {L"AC_libfdk_aac.BlackBerry", L"AAC", L"libfdk_aac", AC | AS | AB, L(C2), 0, L(R5), 44100, L(A8), 128000},
    {L"AC_libfdk_aac.WindowsPhone", L"AAC", L"libfdk_aac", AC | AS | AB, L(C2), 0, L(R5), 44100, L(A8), 128000},
    {L"AC_libmp3lame", L"MP3", L"libmp3lame", AC | AS | AB, L(C2), 0, L(R6), 0, L(A9), 0},
    {L"AC_libmp3lame.flv", L"MP3", L"libmp3lame", AC | AS | AB, L(C2), 0, L(R7), 44100, L(A8), 128000},
    {L"AC_libopencore_amrnb", L"AMR Narrow-Band", L"libopencore_amrnb", 0, L(C3), 1, L(R8), 8000, L(A10), 6700},
    {L"AC_libvo_amrwbenc", L"AMR Wide-Band", L"libvo_amrwbenc", 0, L(C3), 1, L(R9), 16000, L(A11), 15850},
    {L"AC_libvorbis", L"VORBIS", L"libvorbis", AC | AS | AB, L(C2), 0, L(R6), 0, L(A9), 0},
    {L"AC_mp2", L"MP2", L"mp2", AC | AS | AB, L(C2), 0, L(R10), 0, L(A12), 0},
    {L"AC_mp2.DVD", L"MP2", L"mp2", AC | AS | AB, L(C2), 2, L(R2), 48000, L(A12), 192000},
    {L"AC_mp2.VCD", L"MP2", L"mp2", AC | AS | AB, L(C2), 2, L(R11), 44100, L(A12), 0},
    {L"AC_pcm_alaw", L"PCM A-law", L"pcm_alaw", AC | AS | AB, L(C1), 0, L(R3), 0, L(A3), 0},
    {L"AC_pcm_mulaw", L"PCM mu-law", L"pcm_mulaw", AC | AS | AB, L(C1), 0, L(R3), 0, L(A3), 0},
    {L"AC_pcm_s16le", L"PCM s16le", L"pcm_s16le", AC | AS | AB, L(C1), 0, L(R3), 0, L(A3), 0},
    {L"AC_pcm_s16le.dv", L"PCM s16le", L"pcm_s16le", AC | AS | AB, L(C4), 2, L(R12), 48000, L(A3), 0},
    {L"AC_wmav1", L"WMAV1", L"wmav1", AC | AS | AB, L(C2), 0, L(R13), 0, L(A13), 0},
    {L"AC_wmav2", L"WMAV2", L"wmav2", 0, L(C2), 0, L(R13), 0, L(A13), 0},
};

// A linear scan; N comes from the array type, so the loop covers every row. A null id is tested on
// each row and never matches, so it falls through to nullptr. For L"VC_gif" the third video row is
// returned.
template <typename Entry, size_t N>
const Entry* FindEntry(const Entry (&entries)[N], const wchar_t* id)
{
    for (const Entry& entry : entries) {
        if (id && CString(entry.id).Compare(id) == 0)
            return &entry;
    }
    return nullptr;
}

// Fills the fields that both row types share; the bit-rate list is copied into its own vector.
template <typename Entry>
void FillCommonFields(CCodecInfo& codec, const Entry& e)
{
    codec.m_id = e.id;
    codec.m_flags = e.flags;
    codec.m_name = e.name;
    codec.m_codecName = e.codec;
    codec.m_bitRates = e.bitRates.ToVector();
    codec.m_defaultBitRate = e.defaultBitRate;
}

} // namespace

// Returns a new object the caller owns, or null for an unknown or null id. The hook is copied as a
// plain function pointer, so when it runs it writes into this object's fields, never into the
// table.
std::unique_ptr<CVideoCodecInfo> BuildVideoCodecEntry(const wchar_t* id)
{
    const VideoEntry* e = FindEntry(kVideoEntries, id);
    if (!e)
        return nullptr;
    auto entry = std::make_unique<CVideoCodecInfo>();
    FillCommonFields(*entry, *e);
    entry->m_sizes = e->sizes.ToVector();
    entry->m_defaultSize = e->defaultSize;
    entry->m_aspects = e->aspects.ToVector();
    entry->m_frameRates = e->rates.ToVector();
    entry->m_defaultFrameRate = e->defaultRate;
    // The table's starting value, which only VC_libx264.web sets to a non-empty string; the DV and
    // divx hooks overwrite it on every run.
    entry->m_extraOptions = e->extraOptions;
    entry->m_optionsHook = e->hook;
    return entry;
}

// Same contract as BuildVideoCodecEntry: null for an unknown or null id, otherwise a new object
// with every list copied from the row.
std::unique_ptr<CAudioCodecInfo> BuildAudioCodecEntry(const wchar_t* id)
{
    const AudioEntry* e = FindEntry(kAudioEntries, id);
    if (!e)
        return nullptr;
    auto entry = std::make_unique<CAudioCodecInfo>();
    FillCommonFields(*entry, *e);
    entry->m_channels = e->channels.ToVector();
    entry->m_defaultChannels = e->defaultChannels;
    entry->m_sampleRates = e->sampleRates.ToVector();
    entry->m_defaultSampleRate = e->defaultSampleRate;
    return entry;
}
