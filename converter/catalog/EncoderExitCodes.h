#pragma once
// The encoder's exit codes, which the converter reads. A code only tells why a run failed: a run
// has succeeded when the encoder said so with its finish message and its output checks out, since
// under Wine a killed program's code reads 0.
enum : int {
    ENCODER_EXIT_DONE = 0,
    ENCODER_EXIT_STOPPED = 1,
    ENCODER_EXIT_FAILED = 2,             // a bad command line, or the encoding failed
    ENCODER_EXIT_CANNOT_RUN = 3,         // ffmpeg cannot be run
    ENCODER_EXIT_DISK_FULL = 4,          // no space left where the output goes
    ENCODER_EXIT_OUTPUT_NOT_WRITABLE = 5,  // the output's folder cannot be written
    ENCODER_EXIT_SOURCE_UNREADABLE = 6,  // not one frame could be read from the input
};
