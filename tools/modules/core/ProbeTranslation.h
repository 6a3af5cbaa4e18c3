#pragma once
// Turns ffprobe's XML description (-show_format -show_streams -count_packets) into the probe's
// "MediaInfo" document: file facts, streams and tags, times in microseconds.
//
// Type of the file: 1 when it has a picture stream, 2 when it has only sound, else 0; its Flags
// have bit 0 for picture and bit 1 for sound. Stream types: 1 video, 2 audio, 3 subtitles,
// 4 data, 5 attachment, 0 anything else; stream Flags: bit 0 the default stream, bit 1 an
// attached picture (cover art).
#include <string>

#include "GifTiming.h"

// false when the text is not an ffprobe document with a "format" element. The packets, when
// given (ffprobe's XML of -show_entries packet=stream_index,pts_time,dts_time,duration_time,size),
// measure each stream instead of what the container says of it: frames, times and bit rates.
bool TranslateProbeXml(const std::string& ffprobeXml, std::string& mediaInfoXml,
                       const std::string& packetsXml = std::string());

// True when the document's container states no duration, or one that ffprobe only estimates
// (MPEG program and transport streams, bare MPEG video): such a file is measured by its packets.
bool NeedsPacketTimes(const std::string& ffprobeXml);

// The "MediaInfo" document of a GIF file of `size` bytes, from its own blocks: its frames as the
// image library shows them, and for those that are whole what ffprobe reads of them (their delays
// as web browsers play them), with the mean frame rate.
std::string DescribeGif(const CGifTiming& timing, long long size);

// "12.345678" seconds as microseconds; 0 when it is no time ("N/A", empty).
long long SecondsToMicroseconds(const char* text);
