#pragma once
// Where a sibling run's time goes, for the converter's benchmark: when the environment names a
// log file ("MODULES_TIMES_LOG"), each run of the encoder or the probe adds one line to it at its
// end: the program, what it did, and the moments it noted, in milliseconds of the system clock
// (so that runs of several processes, and the benchmark's own clock, line up). Without that
// variable nothing is noted or written.
#include <windows.h>

#include <string>

class CRunTimes {
public:
    // Notes the start: the moment the program's own code begins.
    explicit CRunTimes(const char* program);
    CRunTimes(const CRunTimes&) = delete;
    CRunTimes& operator=(const CRunTimes&) = delete;
    // Notes the end and writes the line.
    ~CRunTimes();

    // What the run did ("encode", "grab", "probe"...), shown after the program's name.
    void SetRole(const std::string& role) { m_role = role; }
    // A moment of the run, by name ("ffmpeg-start", "finish-sent"...).
    void Mark(const char* name);

private:
    static double NowMs();

    std::string m_line;   // empty when nothing is noted
    std::string m_role;
    std::wstring m_log;
};
