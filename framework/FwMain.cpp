// The entry of the framework's GUI programs: the one application object runs the program.
#include <cstdio>

#include "CWinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    CWinApp* app = FwGetApp();
    const int code = app ? app->Main(instance, commandLine, showCommand) : -1;
    // The runtime's teardown after this can wait for ever under Wine: a static destructor deletes a
    // key of the threads library and waits for a lock that a thread of the system's, ended
    // meanwhile, left taken (seen after long playlists). Nothing is left to do by then: the
    // program has written its settings and files, and its destructors only give back memory.
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    return code;
}
