/*
 * Exercises the reference-counted handle variant_t: its typed reads, and the sharing of one value
 * object between copies. The tests look past the public reads with SharedObject, which gives the
 * object's address, and Shares, which gives its count. Copying a handle adds a share, while
 * assigning a plain value moves only that handle to another object. A share is given back when its
 * handle is destroyed or reassigned.
 */
#include "model/Variant.h"

#include "VariantView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

TEST(Variant, EmptyHandleReadsFalseAndZero)
{
    const variant_t empty;
    EXPECT_EQ(SharedObject(empty), nullptr);
    EXPECT_FALSE(empty.GetBool());
    EXPECT_FALSE(empty.GetBoolRef());
    EXPECT_EQ(empty.GetUInt(), 0u);

    const variant_t copy = empty;
    EXPECT_EQ(SharedObject(copy), nullptr);
}

TEST(Variant, ReadsOfTheWrongTypeGiveTheDefaults)
{
    variant_t flag;
    flag = true;
    EXPECT_TRUE(flag.GetBool());
    EXPECT_TRUE(flag.GetBoolRef());
    EXPECT_EQ(flag.GetUInt(), 0u);

    // Reads go by the stored type and do not convert: a stored 1 still reads as false.
    variant_t number;
    number = 1u;
    EXPECT_EQ(number.GetUInt(), 1u);
    EXPECT_FALSE(number.GetBool());
    EXPECT_FALSE(number.GetBoolRef());

    // Every wrong-type or empty read refers to the same process-wide false.
    const variant_t empty;
    EXPECT_EQ(&number.GetBoolRef(), &empty.GetBoolRef());
    EXPECT_NE(&flag.GetBoolRef(), &empty.GetBoolRef());
}

TEST(Variant, CopiesShareOneValueObject)
{
    variant_t original;
    original = 17u;
    EXPECT_EQ(Shares(original), 1u);
    {
        // The inner scope bounds both extra handles, so the count goes 1, 2, 3 and back to 1 when
        // they are destroyed.
        const variant_t copy = original;
        EXPECT_EQ(SharedObject(copy), SharedObject(original));
        EXPECT_EQ(Shares(original), 2u);

        variant_t assigned;
        assigned = original;
        EXPECT_EQ(SharedObject(assigned), SharedObject(original));
        EXPECT_EQ(Shares(original), 3u);
    }
    EXPECT_EQ(Shares(original), 1u);
}

TEST(Variant, AssigningAValueLeavesCopiesWithTheOldOne)
{
    variant_t original;
    original = false;
    variant_t copy = original;

    // Assignment must not write into the shared object, or copy would turn true as well. Each
    // handle ends up as the sole owner of its own object.
    original = true;
    EXPECT_TRUE(original.GetBool());
    EXPECT_FALSE(copy.GetBool());
    EXPECT_NE(SharedObject(original), SharedObject(copy));
    EXPECT_EQ(Shares(original), 1u);
    EXPECT_EQ(Shares(copy), 1u);

    original = 5u; // a number replaces the flag
    EXPECT_EQ(original.GetUInt(), 5u);
    EXPECT_FALSE(original.GetBool());
}

TEST(Variant, CopyOutlivesItsSource)
{
    auto* source = new variant_t;
    *source = 42u;
    const variant_t copy = *source;
    delete source;
    EXPECT_EQ(copy.GetUInt(), 42u);
    EXPECT_EQ(Shares(copy), 1u);
    // The value object goes with the copy; the leak checker sees it freed.
}

TEST(Variant, SelfAssignmentKeepsTheValue)
{
    variant_t only;
    only = true;
    const auto* object = SharedObject(only);
    // The alias makes source and target the same handle. Its count is 1, so an assignment that
    // released the old object before taking a new share would destroy the value it is about to
    // keep.
    variant_t& alias = only;
    only = alias;
    EXPECT_EQ(SharedObject(only), object);
    EXPECT_EQ(Shares(only), 1u);
    EXPECT_TRUE(only.GetBool());

    variant_t empty;
    variant_t& emptyAlias = empty;
    empty = emptyAlias;
    EXPECT_EQ(SharedObject(empty), nullptr);
}

TEST(Variant, AssigningAnEmptyHandleReleasesTheValue)
{
    variant_t value;
    value = 3u;
    variant_t keeper = value;
    // The count drops from 2 to 1 here, so keeper still reads 3.
    value = variant_t();
    EXPECT_EQ(SharedObject(value), nullptr);
    EXPECT_EQ(value.GetUInt(), 0u);
    EXPECT_EQ(Shares(keeper), 1u);
    EXPECT_EQ(keeper.GetUInt(), 3u);
}

TEST(Variant, SwitchMapCopiesShareTheirValues)
{
    std::map<std::string, variant_t> switches;
    switches["FormFeedEndPage"] = true;
    switches["NullSequenceToExitRasterRow"] = 600u;

    const std::map<std::string, variant_t> copy = switches;
    for (const auto& entry : switches) {
        EXPECT_EQ(SharedObject(copy.at(entry.first)), SharedObject(entry.second)) << entry.first;
        EXPECT_EQ(Shares(entry.second), 2u) << entry.first;
    }
    // Clearing drops each count from 2 to 1, leaving the copied map as sole owner of the values.
    switches.clear();
    EXPECT_TRUE(copy.at("FormFeedEndPage").GetBool());
    EXPECT_EQ(copy.at("NullSequenceToExitRasterRow").GetUInt(), 600u);
}

TEST(Variant, ReleaseOfNullDoesNothing)
{
    // There is nothing to compare: the test passes if the call returns.
    variant_t::Release(nullptr);
}

} // namespace
