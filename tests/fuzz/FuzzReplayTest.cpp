// Feeds every file of fuzz/corpus/<Name> (the seeds) and fuzz/crashers/<Name>
// (inputs that once made a target fail) to the entry function of fuzz target
// <Name>, the same function the libFuzzer program calls. Under the asan preset
// the sanitizers watch each replay as they do while fuzzing.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TReplayInput
{
    std::string target;
    fuzzsupport::FuzzEntry entry;
    fs::path path;
    std::string testName;
};

// Shown in test names and messages instead of the record's bytes.
void PrintTo(const TReplayInput& input, std::ostream* out)
{
    *out << input.path.string();
}

fs::path InputFolder(const char* kind, const std::string& target)
{
    return fs::path(VANTRIX_SOURCE_DIR) / "fuzz" / kind / target;
}

std::vector<TReplayInput> CollectInputs(const char* kind)
{
    std::vector<TReplayInput> inputs;
    std::set<std::string> names;
    for (const fuzzsupport::TFuzzTarget& target : fuzzsupport::FuzzTargets()) {
        const fs::path folder = InputFolder(kind, target.name);
        if (!fs::is_directory(folder)) {
            continue;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::string name = target.name + "_" + file.filename().string();
            for (char& c : name) {
                const bool alnum =
                    (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                c = alnum ? c : '_';
            }
            while (!names.insert(name).second) {
                name += "_";
            }
            inputs.push_back({target.name, target.entry, file, name});
        }
    }
    return inputs;
}

std::string TestName(const testing::TestParamInfo<TReplayInput>& info)
{
    return info.param.testName;
}

class FuzzReplayTest : public testing::TestWithParam<TReplayInput>
{};

TEST_P(FuzzReplayTest, RunsCleanly)
{
    const TReplayInput& input = GetParam();
    std::ifstream file(input.path, std::ios::binary);
    ASSERT_TRUE(file) << input.path;
    const std::vector<char> content((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    // A buffer of exactly the input's size, as the fuzzer passes it, so that a
    // read past the end is caught.
    std::unique_ptr<uint8_t[]> data(new uint8_t[content.size()]);
    std::copy(content.begin(), content.end(), data.get());
    EXPECT_EQ(0, input.entry(data.get(), content.size())) << input.path;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FuzzReplayTest, testing::ValuesIn(CollectInputs("corpus")),
                         TestName);
INSTANTIATE_TEST_SUITE_P(Kept, FuzzReplayTest, testing::ValuesIn(CollectInputs("crashers")),
                         TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzReplayTest);

// Every target starts fuzzing from seeds of its own.
TEST(FuzzTargets, EachHasSeeds)
{
    ASSERT_FALSE(fuzzsupport::FuzzTargets().empty());
    for (const fuzzsupport::TFuzzTarget& target : fuzzsupport::FuzzTargets()) {
        const fs::path folder = InputFolder("corpus", target.name);
        EXPECT_TRUE(fs::is_directory(folder) && !fs::is_empty(folder)) << folder;
    }
}

} // namespace
