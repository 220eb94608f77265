// The loader of interceptor plug-ins: loads counted, symbols found, every load
// released once.
#include "common/Library.h"

#include "LibraryView.h"

#include <gtest/gtest.h>

namespace {

using CallsFunction = const char* (*)();

TEST(Library, AnUnloadedLibraryHasNothing)
{
    CLibrary library;
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(nullptr, library.GetFunction("VANTRIX_CreateRasterJobFactory"));
    EXPECT_FALSE(library.Free());
    EXPECT_FALSE(library.IsLoaded());
}

TEST(Library, AMissingFileIsNotLoadedAndSaysWhy)
{
    CLibraryView library;
    EXPECT_FALSE(library.Load("/nonexistent/vantrix_plugin.so"));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(std::string::npos, library.LastError().find("/nonexistent/vantrix_plugin.so"))
        << library.LastError();
}

TEST(Library, FindsTheExportedFunctionsOnly)
{
    CLibraryView library;
    ASSERT_TRUE(library.Load(VANTRIX_TEST_PLUGIN)) << library.LastError();
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_NE(nullptr, library.GetFunction("VANTRIX_CreateRasterJobFactory"));
    EXPECT_NE(nullptr, library.GetFunction("VANTRIX_DestroyRasterJobFactory"));
    EXPECT_EQ(nullptr, library.GetFunction("VANTRIX_NoSuchEntry"));
    // Internal names of the plug-in stay hidden.
    EXPECT_EQ(nullptr, library.GetFunction("_ZN12_GLOBAL__N_110CPluginJobD0Ev"));

    CLibraryView createOnly;
    ASSERT_TRUE(createOnly.Load(VANTRIX_TEST_PLUGIN_CREATE_ONLY)) << createOnly.LastError();
    EXPECT_NE(nullptr, createOnly.GetFunction("VANTRIX_CreateRasterJobFactory"));
    EXPECT_EQ(nullptr, createOnly.GetFunction("VANTRIX_DestroyRasterJobFactory"));
}

// A second load only counts; each load is freed once, and the object stays in
// memory while another holder has it loaded.
TEST(Library, LoadsAreCountedAndFreedOneByOne)
{
    CLibrary holder;
    ASSERT_TRUE(holder.Load(VANTRIX_TEST_PLUGIN));
    auto calls = reinterpret_cast<CallsFunction>(holder.GetFunction("TestPlugin_Calls"));
    ASSERT_NE(nullptr, calls);

    CLibrary library;
    ASSERT_TRUE(library.Load(VANTRIX_TEST_PLUGIN));
    ASSERT_TRUE(library.Load(VANTRIX_TEST_PLUGIN));
    EXPECT_EQ(reinterpret_cast<void*>(calls), library.GetFunction("TestPlugin_Calls"));
    EXPECT_TRUE(library.Free());
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_TRUE(library.Free());
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_FALSE(library.Free());
    // The holder's load is untouched: its functions still run.
    EXPECT_NE(nullptr, calls());
}

} // namespace
