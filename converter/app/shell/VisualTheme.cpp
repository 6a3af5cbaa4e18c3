/*
 * Keeps one function-local static state holding the loaded library and one slot per entry point;
 * each wrapper resolves its slot once through GetUxThemeProc and then calls through it. A failed
 * load is tried only once, after which every slot gets its do-nothing fallback, while a loaded
 * library lacking an entry point leaves that slot null, which the callers turn into -1 or E_FAIL.
 * ResetUxThemeLibrary frees the library and clears all slots so the next use loads again.
 */
#include "VisualTheme.h"

namespace {

using OpenThemeDataProc = HTHEME(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataProc = HRESULT(WINAPI*)(HTHEME);
using DrawThemeBackgroundProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using ThemeQueryProc = BOOL(WINAPI*)();

HTHEME WINAPI NoOpenThemeData(HWND, LPCWSTR) { return nullptr; }
HRESULT WINAPI NoCloseThemeData(HTHEME) { return E_FAIL; }
HRESULT WINAPI NoDrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return E_FAIL; }
BOOL WINAPI NoThemeQuery() { return FALSE; }

// An entry point looked up once; the answer (fallback or null included) is kept.
struct CachedProc {
    const char* name;
    FARPROC proc = nullptr;
    bool resolved = false;
};

// These index procs, so their order must match the names in UxThemeState's initializer.
enum { OPEN, CLOSE, DRAW, ACTIVE, THEMED, PROC_COUNT };

// The first use is on the window thread; nothing here is locked.
struct UxThemeState {
    const wchar_t* libraryName = L"UxTheme.dll";
    HMODULE library = nullptr;
    bool tried = false;
    // Counts load tries since the last reset; tried keeps this to one per reset.
    int attempts = 0;
    CachedProc procs[PROC_COUNT] = {{"OpenThemeData"}, {"CloseThemeData"}, {"DrawThemeBackground"}, {"IsThemeActive"}, {"IsAppThemed"}};

    ~UxThemeState()
    {
        if (library)
            ::FreeLibrary(library);
    }
};

UxThemeState& State()
{
    // Built on the first call and destroyed at program exit, which is when the library gets freed.
    static UxThemeState state;
    return state;
}

template <class Fn>
Fn Resolve(int index, Fn fallback)
{
    CachedProc& slot = State().procs[index];
    if (!slot.resolved) {
        // The fallback goes in as a plain function pointer and comes back cast to Fn, so each
        // fallback's signature must match its real entry point.
        slot.proc = GetUxThemeProc(slot.name, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fallback)));
        slot.resolved = true;
    }
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(slot.proc));
}

int Query(int index)
{
    ThemeQueryProc query = Resolve(index, &NoThemeQuery);
    // The fallback answers FALSE, so -1 comes only from a loaded library that lacks the query.
    return query ? query() : -1;
}

} // namespace

FARPROC GetUxThemeProc(const char* name, FARPROC fallback)
{
    UxThemeState& state = State();
    if (!state.tried) {
        state.tried = true;
        state.attempts++;
        state.library = ::LoadLibraryW(state.libraryName);
    }
    // GetProcAddress gives null for a missing name, so a loaded library never yields the fallback.
    if (!state.library)
        return fallback;
    return ::GetProcAddress(state.library, name);
}

void ResetUxThemeLibrary(const wchar_t* libraryName)
{
    UxThemeState& state = State();
    if (state.library)
        ::FreeLibrary(state.library);
    state.library = nullptr;
    state.tried = false;
    state.attempts = 0;
    state.libraryName = libraryName;
    for (CachedProc& slot : state.procs) {
        slot.proc = nullptr;
        slot.resolved = false;
    }
}

int UxThemeLoadAttempts() { return State().attempts; }

CVisualTheme::CVisualTheme(HWND window, const wchar_t* classList) { Open(window, classList); }

CVisualTheme::~CVisualTheme() { Close(); }

BOOL CVisualTheme::Open(HWND window, const wchar_t* classList)
{
    Close();
    OpenThemeDataProc open = Resolve(OPEN, &NoOpenThemeData);
    m_hTheme = open ? open(window, classList) : nullptr;
    return m_hTheme != nullptr;
}

HRESULT CVisualTheme::Close()
{
    if (!m_hTheme)
        return 0;
    CloseThemeDataProc close = Resolve(CLOSE, &NoCloseThemeData);
    HRESULT result = close ? close(m_hTheme) : E_FAIL;
    // Cleared even when closing fails, since Open and the destructor both go through here.
    m_hTheme = nullptr;
    return result;
}

HRESULT CVisualTheme::DrawBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    DrawThemeBackgroundProc draw = Resolve(DRAW, &NoDrawThemeBackground);
    if (!draw)
        return -1;
    return draw(m_hTheme, dc, part, state, rect, clip);
}

int CVisualTheme::IsThemeActive() { return Query(ACTIVE); }

int CVisualTheme::IsAppThemed() { return Query(THEMED); }

bool IsVisualThemeActive() { return CVisualTheme::IsThemeActive() > 0 && CVisualTheme::IsAppThemed() > 0; }
