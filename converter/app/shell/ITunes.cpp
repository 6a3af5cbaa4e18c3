/*
 * Reaches iTunes through late-bound COM automation. AddToLibrary starts COM for the thread,
 * creates the application object, reads its LibraryPlaylist property and calls AddFile on it once
 * per path, then may tell iTunes to quit. ComScope and ComPtr tie the start and end of COM, and
 * each interface's release, to scope; their declaration order makes the object go before COM ends.
 * Installation is judged from registry keys and a running copy from its main window, and whether
 * iTunes ran before the call decides whether it may be closed afterwards.
 */
#include "ITunes.h"

#include <ole2.h>
#include <oleauto.h>

#include "COleMessageFilter.h"

const wchar_t kITunesUnavailableText[] = L"iTunes is not installed on this computer, or it could not be started.";

namespace {

const wchar_t kITunesKey[] = L"Software\\Apple Computer, Inc.\\iTunes";
// iTunes' published automation server and its application interface.
const CLSID kITunesAppClass = {0xDC0C2640, 0x1415, 0x4644, {0x87, 0x5C, 0x6F, 0x4D, 0x76, 0x98, 0x39, 0xBA}};
const IID kITunesAppInterface = {0x9DD6680B, 0x3EDC, 0x40DB, {0xA7, 0x71, 0xE6, 0xFE, 0x48, 0x32, 0xE3, 0x4A}};

const wchar_t kITunesServerKey[] = L"CLSID\\{DC0C2640-1415-4644-875C-6F4D769839BA}\\LocalServer32";

// Only whether the key opens for reading matters; it is closed straight away.
bool KeyOpens(HKEY root, const wchar_t* path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// A COM pointer released when it goes, always before COM itself is.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { Reset(); }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Resetting first releases any object already held, so passing Out() to a creating call does
    // not leak it.
    T** Out()
    {
        Reset();
        return &m_p;
    }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

// COM for the calling thread, ended only when this call started it; the thread's message filter
// (when it has one) shows no busy dialogs meanwhile.
class ComScope {
public:
    ComScope()
    {
        // S_FALSE, returned when the thread already has COM in this model, also counts as success
        // and needs its own CoUninitialize. A failed call, such as on a thread in another model,
        // must not be balanced.
        HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_started = SUCCEEDED(result);
        // The filter's current settings are kept so the destructor can restore them after both
        // dialogs are turned off.
        if (COleMessageFilter* filter = FwOleGetMessageFilter()) {
            m_filter = filter;
            m_busy = filter->IsBusyDialogEnabled();
            m_notResponding = filter->IsNotRespondingDialogEnabled();
            filter->EnableBusyDialog(FALSE);
            filter->EnableNotRespondingDialog(FALSE);
        }
    }
    ~ComScope()
    {
        if (m_filter) {
            m_filter->EnableBusyDialog(m_busy);
            m_filter->EnableNotRespondingDialog(m_notResponding);
        }
        if (m_started)
            ::CoUninitialize();
    }

private:
    bool m_started = false;
    COleMessageFilter* m_filter = nullptr;
    BOOL m_busy = TRUE;
    BOOL m_notResponding = TRUE;
};

// One call by name through the automation interface; `result` may be null.
HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD kind, VARIANT* args, UINT argCount, VARIANT* result)
{
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // The member is looked up by name on every call rather than through a fixed dispatch id.
    HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(found))
        return found;
    // There are no named arguments. IDispatch takes `args` in reverse order, which matters only
    // once more than one argument is passed.
    DISPPARAMS params{args, nullptr, argCount, 0};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr);
}

// The add-file method of the library playlist; its operation status is released at once.
bool AddOne(IDispatch* library, const CString& path)
{
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = ::SysAllocString(path);
    if (!arg.bstrVal)
        return false;
    VARIANT status;
    ::VariantInit(&status);
    // Whatever AddFile returns in `status` is released right after the call, and clearing `arg`
    // frees the BSTR.
    HRESULT added = Invoke(library, L"AddFile", DISPATCH_METHOD, &arg, 1, &status);
    ::VariantClear(&status);
    ::VariantClear(&arg);
    return SUCCEEDED(added);
}

int AddToLibrary(const CStringArray& paths, BOOL quitIfStarted)
{
    // This is checked before COM is asked for the object, since creating the object may start
    // iTunes and its window would then be found.
    const bool wasRunning = FindITunesWindow() != nullptr;
    ComScope com;
    // `app` is declared after `com`, so it is released before ComScope ends COM, even on the early
    // return.
    ComPtr<IDispatch> app;
    // Without its server registered there is nothing to start: no need to ask COM to try.
    if (!KeyOpens(HKEY_CLASSES_ROOT, kITunesServerKey) ||
        FAILED(::CoCreateInstance(kITunesAppClass, nullptr, CLSCTX_LOCAL_SERVER, kITunesAppInterface,
                                  reinterpret_cast<void**>(app.Out()))) ||
        !app)
        return -1;

    // One failed add marks the whole call as -1, but the remaining paths are still tried.
    int result = 0;
    VARIANT library;
    ::VariantInit(&library);
    if (SUCCEEDED(Invoke(app.Get(), L"LibraryPlaylist", DISPATCH_PROPERTYGET, nullptr, 0, &library)) &&
        library.vt == VT_DISPATCH && library.pdispVal) {
        for (int i = 0; i < paths.GetSize(); i++) {
            if (!AddOne(library.pdispVal, paths[i]))
                result = -1;
        }
    } else {
        result = -1;
    }
    ::VariantClear(&library);
    // Quit goes only to an iTunes this call started, and only when asked; its result is ignored.
    if (quitIfStarted && !wasRunning)
        Invoke(app.Get(), L"Quit", DISPATCH_METHOD, nullptr, 0, nullptr);
    app.Reset();
    return result;
}

} // namespace

// The machine-wide key is tried first, then the user's.
bool IsITunesInstalled() { return KeyOpens(HKEY_LOCAL_MACHINE, kITunesKey) || KeyOpens(HKEY_CURRENT_USER, kITunesKey); }

// Both the window class and the title must be "iTunes".
HWND FindITunesWindow() { return ::FindWindowW(L"iTunes", L"iTunes"); }

int AddFileToITunes(const CString& path, BOOL quitIfStarted)
{
    // The single path is wrapped in an array so both adds share AddToLibrary.
    CStringArray paths;
    paths.Add(path);
    return AddToLibrary(paths, quitIfStarted);
}

int AddFilesToITunes(const CStringArray& paths, BOOL quitIfStarted) { return AddToLibrary(paths, quitIfStarted); }
