#pragma once
// Per-thread wrappers for handles the framework did not create (windows, menus, contexts met
// through FromHandle). They never own their handle and live until the thread's next idle time.
#include <map>
#include <memory>

// The thread's map is reached through a plain pointer and left to the process at the thread's
// end: mingw's runtime ran a thread_local map's destructor late at a thread's end and crashed in it.
template <class Wrapper, class Handle>
std::map<Handle, std::unique_ptr<Wrapper>>& FwTempObjects()
{
    thread_local std::map<Handle, std::unique_ptr<Wrapper>>* objects = nullptr;
    if (!objects)
        objects = new std::map<Handle, std::unique_ptr<Wrapper>>;
    return *objects;
}

// The wrapper of `handle`, made by `make` the first time.
template <class Wrapper, class Handle, class Make>
Wrapper* FwTempObject(Handle handle, Make make)
{
    auto& slot = FwTempObjects<Wrapper, Handle>()[handle];
    if (!slot)
        slot.reset(make(handle));
    return slot.get();
}
