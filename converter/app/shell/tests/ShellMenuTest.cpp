/*
 * Runs the shell menu registrar end to end: the library is copied beside the program, registered,
 * then unregistered, and the registration count is read back after each step. A library that
 * cannot be found gives -1 from both RegisterDll and Register.
 */
#include "ConvTestSupport.h"
#include "ShellMenuRegistrar.h"
#include "SysHelpers.h"

#include <gtest/gtest.h>

namespace {

// regsvr32 runs on its own; give it time.
int RegisteredWithin(int expected, DWORD milliseconds)
{
    int found = IsShellMenuRegistered();
    // Polls every 100 ms until the count matches or the time runs out, then returns the last count
    // seen so the caller can compare it.
    for (DWORD waited = 0; found != expected && waited < milliseconds; waited += 100) {
        Sleep(100);
        found = IsShellMenuRegistered();
    }
    return found;
}

TEST(ShellMenu, RegistersThroughRegsvr32AndRemovesTheKeys)
{
    // The library beside the program, as installed.
    const CString library = GetAppFolder() + L"\\Pellmot.dll";
    CString built = CString::FromUtf8(SUITE_PROGRAM_DIR);
    // The build directory is given with forward slashes, so they are turned round and the path is
    // reached under drive Z:.
    built.Replace(L'/', L'\\');
    ASSERT_TRUE(CopyFileW(L"Z:" + built + L"\\Pellmot.dll", library, FALSE));

    CShellMenuRegistrar registrar;
    UnregisterShellMenu();
    EXPECT_EQ(IsShellMenuRegistered(), 0);
    ASSERT_EQ(registrar.Register(true), 0);
    EXPECT_EQ(RegisteredWithin(2, 20000), 2);
    EXPECT_EQ(registrar.Register(false), 0);
    EXPECT_EQ(IsShellMenuRegistered(), 0);
    EXPECT_EQ(UnregisterShellMenu(), 0);
    DeleteFileW(library);
}

TEST(ShellMenu, MissingLibraryIsNotRegistered)
{
    CShellMenuRegistrar registrar;
    registrar.m_library = L"NoSuchLibrary.dll";
    EXPECT_EQ(registrar.RegisterDll(), -1);
    EXPECT_EQ(registrar.Register(true), -1);
}

} // namespace
