/*
 * Turns a CEncodeOptions into an ffmpeg-style encoder command line. Arguments follow a fixed
 * order: the program, input-side options, the inputs, stream maps, timing and format, video
 * arguments and filter chain, audio arguments and filter, the verbatim extra options, then -y and
 * the output. Most options are written only when set, meaning a positive value or a non-empty
 * string. The options are passed by non-const reference because the same-quality flags write 0
 * into the quality fields while the line is built. FormatCallbackItems builds the callback tail
 * separately.
 */
#include "EncoderCommandLine.h"

#include <algorithm>
#include <cstdint>

#include "MediaFormatting.h"

namespace {

// Encoder times: hours always shown, with milliseconds (5500 ms is 0:00:05.500).
CString FormatTime(int milliseconds)
{
    return FormatDuration(milliseconds, false, true, true);
}

void AddVideoArguments(CCommandLineBuilder& line, CEncodeOptions& o)
{
    // The early return also skips the same-quality rewrite and every other video argument.
    if (o.m_videoFlags & ENCODE_NO_STREAM) {
        line.Append(L"-vn");
        return;
    }
    if (!o.m_videoCodec.IsEmpty())
        line.AppendFormat(L"-vcodec", L"%s", o.m_videoCodec.GetString());
    if (o.m_width > 0 && o.m_height > 0)
        line.AppendFormat(L"-s", L"%dx%d", o.m_width, o.m_height);
    if (o.m_aspectNum > 0 && o.m_aspectDen > 0)
        line.AppendFormat(L"-aspect", L"%d:%d", o.m_aspectNum, o.m_aspectDen);
    if (o.m_rateNum > 0 && o.m_rateDen > 0)
        line.AppendFormat(L"-r", L"%d/%d", o.m_rateNum, o.m_rateDen);
    if (o.m_videoBitRate > 0)
        line.AppendFormat(L"-b:v", L"%d", o.m_videoBitRate);
    // Writes back into the caller's options, so the change outlives this call.
    if (o.m_videoFlags & ENCODE_SAME_QUALITY)
        o.m_videoQuality = 0;
    if (o.m_videoQuality >= 0)
        line.AppendFormat(L"-q:v", L"%d", o.m_videoQuality);
    if (o.m_frameCount > 0)
        line.AppendFormat(L"-vframes", L"%d", o.m_frameCount);
    if (!o.m_videoPreset.IsEmpty()) {
        line.Append(L"-vpre");
        line.AppendQuoted(o.m_videoPreset);
    }
}

// "-s" alone would stretch the picture to the frame's shape: it is fitted into the frame with
// bars instead, whichever way it is turned. The frame itself stays as given, since codecs, discs
// and devices take only some sizes (H.263 and DV refuse others). The box is the frame as it is
// shown, at its display aspect (an even width), so that the scale to the stored size and the
// aspect bring the picture back to its own proportions.
CString FitIntoFrame(const CEncodeOptions& o)
{
    int boxWidth = o.m_width;
    if (o.m_aspectNum > 0 && o.m_aspectDen > 0) {
        // Rounds height times aspect to the nearest pair of pixels, in 64 bits so the product
        // cannot overflow. Example: height 480 at 16:9 gives (7680 + 9) / 18 = 427 pairs, so the
        // box width is 854. The clamp keeps at least one pair, and the doubled width stays within
        // int.
        const int64_t pairs = (int64_t(o.m_height) * o.m_aspectNum + o.m_aspectDen) / (2 * int64_t(o.m_aspectDen));
        boxWidth = static_cast<int>(std::clamp<int64_t>(pairs, 1, INT32_MAX / 2) * 2);
    }
    CString fit;
    // The scale keeps the picture inside the box with even sides, the pad centres it (-1:-1) in a
    // box-sized frame, and setsar=1 marks the pixels square.
    fit.Format(L"scale=%d:%d:force_original_aspect_ratio=decrease:force_divisible_by=2,pad=%d:%d:-1:-1,setsar=1",
               boxWidth, o.m_height, boxWidth, o.m_height);
    return fit;
}

CString VideoFilterChain(const CEncodeOptions& o)
{
    CString chain;
    auto add = [&chain](const wchar_t* part) {
        if (!chain.IsEmpty())
            chain += L',';
        chain += part;
    };
    // A crop is written only when all four values are positive, so a crop starting at the left or
    // top edge adds no filter.
    if (o.m_cropX > 0 && o.m_cropY > 0 && o.m_cropWidth > 0 && o.m_cropHeight > 0) {
        CString crop;
        crop.Format(L"crop=%d:%d:%d:%d", o.m_cropWidth, o.m_cropHeight, o.m_cropX, o.m_cropY);
        add(crop);
    }
    // transpose=1 turns the picture 90 degrees clockwise and transpose=2 turns it 90 degrees
    // counter-clockwise. 180 is done as two counter-clockwise turns, and any other value adds
    // nothing.
    switch (o.m_rotation) {
    case 90: add(L"transpose=1"); break;
    case 180: add(L"transpose=2,transpose=2"); break;
    case 270: add(L"transpose=2"); break;
    default: break;
    }
    // The flips come after the rotation, so they act on the turned picture.
    if (o.m_hflip)
        add(L"hflip");
    if (o.m_vflip)
        add(L"vflip");
    if (o.m_grey)
        add(L"hue=s=0");
    if (o.m_negate)
        add(L"negate");
    // Last, so that the bars stay black whatever was done to the picture.
    if (o.m_width > 0 && o.m_height > 0)
        add(FitIntoFrame(o));
    return chain;
}

void AddAudioArguments(CCommandLineBuilder& line, CEncodeOptions& o)
{
    // The early return skips the same-quality rewrite and every other audio argument.
    if (o.m_audioFlags & ENCODE_NO_STREAM) {
        line.Append(L"-an");
        return;
    }
    if (!o.m_audioCodec.IsEmpty())
        line.AppendFormat(L"-acodec", L"%s", o.m_audioCodec.GetString());
    if (o.m_channels > 0)
        line.AppendFormat(L"-ac", L"%d", o.m_channels);
    if (o.m_sampleRate > 0)
        line.AppendFormat(L"-ar", L"%d", o.m_sampleRate);
    if (o.m_audioBitRate > 0)
        line.AppendFormat(L"-b:a", L"%d", o.m_audioBitRate);
    if (o.m_volume != 256)
        line.AppendFormat(L"-vol", L"%d", o.m_volume);
    // Like the video side, this writes back into the caller's options.
    if (o.m_audioFlags & ENCODE_SAME_QUALITY)
        o.m_audioQuality = 0;
    if (o.m_audioQuality >= 0)
        line.AppendFormat(L"-q:a", L"%d", o.m_audioQuality);
    if (!o.m_audioPreset.IsEmpty()) {
        line.Append(L"-apre");
        line.AppendQuoted(o.m_audioPreset);
    }
}

} // namespace

void AddEncoderArguments(CCommandLineBuilder& line, const CString& program, CEncodeOptions& o)
{
    // The input rate, threads and buffer size are written before the first -i, so the rate there
    // applies to reading that input.
    line.Append(program, CCommandLineBuilder::QUOTE_PROGRAM);
    if ((o.m_flags & ENCODE_THREADS) && o.m_threadCount > 0)
        line.AppendFormat(L"-threads", L"%d", o.m_threadCount);
    if (o.m_bufferSize > 0)
        line.AppendFormat(L"-bufsize", L"%d", o.m_bufferSize);
    if (o.m_inputRateNum > 0 && o.m_inputRateDen > 0)
        line.AppendFormat(L"-r", L"%d/%d", o.m_inputRateNum, o.m_inputRateDen);
    if (!o.m_input.IsEmpty()) {
        line.Append(L"-i");
        line.AppendQuoted(o.m_input);
    }
    if (!o.m_input2.IsEmpty()) {
        // The offset is written just before the second -i, so it shifts only that input.
        if (o.m_input2Offset > 0)
            line.AppendFormat(L"-itsoffset", L"%s", FormatTime(o.m_input2Offset).GetString());
        line.Append(L"-i");
        line.AppendQuoted(o.m_input2);
    }
    // Both maps are written together, and only when all four values are set; otherwise the encoder
    // picks its own streams.
    if (o.m_map1Input >= 0 && o.m_map1Stream >= 0 && o.m_map2Input >= 0 && o.m_map2Stream >= 0) {
        line.AppendFormat(L"-map", L"%d:%d", o.m_map1Input, o.m_map1Stream);
        line.AppendFormat(L"-map", L"%d:%d", o.m_map2Input, o.m_map2Stream);
    }
    // Start and duration are written after the inputs, in the time form of FormatTime.
    if (o.m_startTime > 0)
        line.AppendFormat(L"-ss", L"%s", FormatTime(o.m_startTime).GetString());
    if (o.m_duration > 0)
        line.AppendFormat(L"-t", L"%s", FormatTime(o.m_duration).GetString());
    if (o.m_sizeLimit > 0)
        line.AppendFormat(L"-fs", L"%I64d", static_cast<long long>(o.m_sizeLimit));
    if (!o.m_target.IsEmpty())
        line.AppendFormat(L"-target", L"%s", o.m_target.GetString());
    if (!o.m_format.IsEmpty())
        line.AppendFormat(L"-f", L"%s", o.m_format.GetString());
    if (o.m_loopCount >= 0)
        line.AppendFormat(L"-loop", L"%d", o.m_loopCount);

    AddVideoArguments(line, o);
    const CString videoFilters = VideoFilterChain(o);
    if (!videoFilters.IsEmpty()) {
        line.Append(L"-vf");
        line.AppendQuoted(videoFilters);
    }

    AddAudioArguments(line, o);
    if (o.m_volumePercent != 100) {
        CString volume;
        // A percentage becomes a factor: 150 gives volume=1.50.
        volume.Format(L"volume=%.2f", o.m_volumePercent * 0.01);
        line.Append(L"-af");
        line.AppendQuoted(volume);
    }

    // Extra options are written as given, after the generated ones, so on the line they follow any
    // generated argument they repeat.
    line.Append(o.m_extraOptions, CCommandLineBuilder::VERBATIM);
    line.Append(L"-y");
    if (!o.m_output.IsEmpty())
        line.AppendQuoted(o.m_output);
}

CString BuildEncoderCommandLine(const CString& program, CEncodeOptions& options)
{
    CCommandLineBuilder line;
    AddEncoderArguments(line, program, options);
    return line.GetText();
}

// Builds a tail with its own leading spaces for appending to a command line. The window item is
// left out when the window is 0, and the context is always written: window 0 with context 7 gives
// " -context 7".
CString FormatCallbackItems(int64_t callbackWindow, int64_t context)
{
    CString tail;
    if (callbackWindow != 0)
        tail.Format(L" -callbackwindow %I64d", static_cast<long long>(callbackWindow));
    tail.AppendFormat(L" -context %I64d", static_cast<long long>(context));
    return tail;
}
